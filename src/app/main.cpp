// The program: a window where a display is available, the terminal otherwise.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/report_log.h"
#include "app/session.h"
#include "app/version.h"
#include "console/console.h"
#include "language/language.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/terminal/terminal_platform.h"

int main(int argc, char** argv) {
    // The language is set first, since the help text and the answers below are fetched through tr.
    zafirek::useLocaleLanguage(argv[0]);
    const char* about = zafirek::tr(
        "A classroom drill of the past tense of 73 English verbs, in a window where\n"
        "there is a display and in the text terminal otherwise (see zafirek2-term).\n"
        "Score files are written into the current directory; F10 stops a lesson.\n"
        "  -h, --help  show this text\n"
        "  --version   show the version\n"
        "See zafirek2(1).\n");
    // Answered before a display is opened, so --version prints and ends with 0 even where no
    // display works. An unknown option ends with 2; an empty result means there were no arguments
    // and the program goes on.
    if (const std::optional<int> status =
            zafirek::answerCommandLine(argc, argv, "zafirek2", about, zafirek::kVersion)) {
        return *status;
    }

    // Each attempt has its own string for its reason, so when both fail the message shows the
    // window's and the terminal's together. The terminal is tried only when the window gave
    // nothing.
    std::string noWindow;
    std::unique_ptr<zafirek::Platform> platform = zafirek::openSdlPlatform(noWindow);
    std::string noTerminal;
    if (!platform) platform = zafirek::openTerminalPlatform(noTerminal);
    if (!platform) {
        std::fprintf(
            stderr, "%s\n(%s; %s)\n",
            zafirek::errorReportText(zafirek::kIllegalFunctionCall,
                                     static_cast<int>(zafirek::FailSite::EnterGraphicsMode))
                .c_str(),
            noWindow.c_str(), noTerminal.c_str());
        return 1;
    }
    return zafirek::runMain(*platform, zafirek::keepReportInStateFolder);
}
