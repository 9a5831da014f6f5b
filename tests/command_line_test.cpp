// The program's two arguments, --help (or -h) and --version, and every
// misuse, named before the usage.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zafirek::test {
namespace {

// Passes argument lists to the command line reader and checks the outcome it returns, without
// starting the program. A helper puts a program path in front as the zeroth argument, and each
// test then looks at the run flag, the exit status and the two texts. An answered request has its
// text on standard output, a misuse on standard error, and the other text stays empty. The usage
// ends with the about text, so the two constants change together.
constexpr std::string_view kAbout = "About the program.\n";
const std::string kUsage = "Usage: zafirek2 [-h | --help | --version]\nAbout the program.\n";

CommandLineOutcome readArguments(std::vector<const char*> arguments) {
    // The count includes this path, so {"--help"} is read with a count of 2; unlike the array
    // given to main, no null pointer follows the last argument.
    arguments.insert(arguments.begin(), "/usr/games/zafirek2");
    return readCommandLine(static_cast<int>(arguments.size()), arguments.data(), "zafirek2", kAbout,
                           "1.2.3");
}

TEST(CommandLine, NoArgumentRunsTheLesson) {
    const CommandLineOutcome outcome = readArguments({});
    EXPECT_TRUE(outcome.run);
    EXPECT_EQ("", outcome.stdoutText);
    EXPECT_EQ("", outcome.stderrText);
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
    for (const char* asked : {"--help", "-h"}) {
        const CommandLineOutcome help = readArguments({asked});
        SCOPED_TRACE(asked);
        EXPECT_FALSE(help.run);
        EXPECT_EQ(0, help.exitCode);
        EXPECT_EQ(kUsage, help.stdoutText);
        EXPECT_EQ("", help.stderrText);
    }

    const CommandLineOutcome version = readArguments({"--version"});
    EXPECT_FALSE(version.run);
    EXPECT_EQ(0, version.exitCode);
    EXPECT_EQ("zafirek2 (ZAFIREK-2) 1.2.3\n", version.stdoutText);
    EXPECT_EQ("", version.stderrText);
}

TEST(CommandLine, AnythingElseNamesTheWrongArgumentThenTheUsageWithStatusTwo) {
    struct Misuse {
        std::vector<const char*> arguments;
        std::string firstLine;
    };
    // A leading dash makes an unknown option, even a lone "-", while an empty or plain word is an
    // unexpected argument. A valid option followed by anything is a misuse too, and then the
    // second argument is named.
    const std::vector<Misuse> misuses = {
        {{"-H"}, "zafirek2: unknown option '-H'"},
        {{"--HELP"}, "zafirek2: unknown option '--HELP'"},
        {{"--help="}, "zafirek2: unknown option '--help='"},
        {{"--versio"}, "zafirek2: unknown option '--versio'"},
        {{"-"}, "zafirek2: unknown option '-'"},
        {{""}, "zafirek2: unexpected argument ''"},
        {{"OPA"}, "zafirek2: unexpected argument 'OPA'"},
        {{"OPA", "--help"}, "zafirek2: unexpected argument 'OPA'"},
        {{"--help", "--version"}, "zafirek2: unexpected argument '--version' after --help"},
        {{"--version", "x"}, "zafirek2: unexpected argument 'x' after --version"},
        {{"-h", ""}, "zafirek2: unexpected argument '' after -h"},
        // A control character typed or pasted cannot act on the terminal.
        {{"a\x1b[2Jb\t"}, "zafirek2: unexpected argument 'a?[2Jb?'"},
    };
    for (const Misuse& misuse : misuses) {
        const CommandLineOutcome outcome = readArguments(misuse.arguments);
        SCOPED_TRACE(misuse.firstLine);
        EXPECT_FALSE(outcome.run);
        EXPECT_EQ(2, outcome.exitCode);
        EXPECT_EQ("", outcome.stdoutText);
        EXPECT_EQ(misuse.firstLine + "\n" + kUsage, outcome.stderrText);
    }
}

}  // namespace
}  // namespace zafirek::test
