// The program's two arguments, --help and --version, and every misuse.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zafirek::test {
namespace {

constexpr std::string_view kAbout = "About the program.\n";
const std::string kUsage = "Usage: zafirek2 [--help | --version]\nAbout the program.\n";

CommandLineOutcome readArguments(std::vector<const char*> arguments) {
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
    const CommandLineOutcome help = readArguments({"--help"});
    EXPECT_FALSE(help.run);
    EXPECT_EQ(0, help.exitCode);
    EXPECT_EQ(kUsage, help.stdoutText);
    EXPECT_EQ("", help.stderrText);

    const CommandLineOutcome version = readArguments({"--version"});
    EXPECT_FALSE(version.run);
    EXPECT_EQ(0, version.exitCode);
    EXPECT_EQ("zafirek2 (ZAFIREK-2) 1.2.3\n", version.stdoutText);
    EXPECT_EQ("", version.stderrText);
}

TEST(CommandLine, AnythingElseIsUsageOnStandardErrorWithStatusTwo) {
    const std::vector<std::vector<const char*>> misuses = {{"-h"},
                                                           {"--HELP"},
                                                           {"--help="},
                                                           {"--versio"},
                                                           {""},
                                                           {"-"},
                                                           {"OPA"},
                                                           {"--help", "--version"},
                                                           {"--version", "x"},
                                                           {"--help", ""}};
    for (const auto& arguments : misuses) {
        const CommandLineOutcome outcome = readArguments(arguments);
        SCOPED_TRACE(std::string(arguments[0]) + " and " + std::to_string(arguments.size() - 1) +
                     " more");
        EXPECT_FALSE(outcome.run);
        EXPECT_EQ(2, outcome.exitCode);
        EXPECT_EQ("", outcome.stdoutText);
        EXPECT_EQ(kUsage, outcome.stderrText);
    }
}

}  // namespace
}  // namespace zafirek::test
