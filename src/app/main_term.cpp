// The program in a text terminal, whatever display there is.
#include <cstdio>
#include <memory>
#include <string>

#include "app/session.h"
#include "console/console.h"
#include "platform/terminal/terminal_platform.h"

int main() {
    std::string whyNot;
    std::unique_ptr<zafirek::Platform> platform = zafirek::openTerminalPlatform(whyNot);
    if (!platform) {
        std::fprintf(stderr, "%s\n(%s)\n",
                     zafirek::errorReportText(5, static_cast<int>(zafirek::FailSite::EnterGraphicsMode)).c_str(),
                     whyNot.c_str());
        return 1;
    }
    return zafirek::runMain(*platform);
}
