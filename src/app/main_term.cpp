// The program in a text terminal, whatever display there is.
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
#include "platform/terminal/terminal_platform.h"

int main(int argc, char** argv) {
    // Must come before tr below, or the help text would be fetched before the language is chosen.
    zafirek::useLocaleLanguage(argv[0]);
    const char* about = zafirek::tr(
        "A classroom drill of the past tense of 73 English verbs in a text terminal\n"
        "of at least 40 x 25 cells, whatever display there is.\n"
        "Score files are written into the current directory; F10 stops a lesson.\n"
        "  -h, --help  show this text\n"
        "  --version   show the version\n"
        "See zafirek2-term(1).\n");
    // --help is answered before the terminal is opened; two arguments or an unknown one give
    // status 2, and only a call without arguments passes this point.
    if (const std::optional<int> status =
            zafirek::answerCommandLine(argc, argv, "zafirek2-term", about, zafirek::kVersion)) {
        return *status;
    }

    // No window is tried here, so one reason is enough for the message. It goes to standard error
    // with status 1, as there is no platform to show it on.
    std::string whyNot;
    std::unique_ptr<zafirek::Platform> platform = zafirek::openTerminalPlatform(whyNot);
    if (!platform) {
        std::fprintf(
            stderr, "%s\n(%s)\n",
            zafirek::errorReportText(zafirek::kIllegalFunctionCall,
                                     static_cast<int>(zafirek::FailSite::EnterGraphicsMode))
                .c_str(),
            whyNot.c_str());
        return 1;
    }
    return zafirek::runMain(*platform, zafirek::keepReportInStateFolder);
}
