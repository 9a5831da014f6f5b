// The program: a window where a display is available, the terminal otherwise.
#include <cstdio>
#include <memory>
#include <string>

#include "app/session.h"
#include "console/console.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/terminal/terminal_platform.h"

int main() {
    std::string noWindow;
    std::unique_ptr<zafirek::Platform> platform = zafirek::openSdlPlatform(noWindow);
    std::string noTerminal;
    if (!platform) platform = zafirek::openTerminalPlatform(noTerminal);
    if (!platform) {
        std::fprintf(stderr, "%s\n(%s; %s)\n",
                     zafirek::errorReportText(5, static_cast<int>(zafirek::FailSite::EnterGraphicsMode)).c_str(),
                     noWindow.c_str(), noTerminal.c_str());
        return 1;
    }
    return zafirek::runMain(*platform);
}
