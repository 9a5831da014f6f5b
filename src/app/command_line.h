// The two arguments every program of the set understands, --help and
// --version; without arguments the program runs, anything else is a misuse.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace zafirek {

struct CommandLineOutcome {
    bool run = false;  // no arguments: start the lesson
    int exitCode = 0;  // otherwise end with this status
    std::string stdoutText;
    std::string stderrText;
};

// programName: the installed name; about: the lines after the usage line.
inline CommandLineOutcome readCommandLine(int argc, const char* const* argv,
                                          std::string_view programName, std::string_view about,
                                          std::string_view version) {
    CommandLineOutcome outcome;
    const std::string usage =
        "Usage: " + std::string(programName) + " [--help | --version]\n" + std::string(about);
    const std::string_view argument = argc == 2 ? argv[1] : "";
    if (argc <= 1) {
        outcome.run = true;
    } else if (argc == 2 && argument == "--help") {
        outcome.stdoutText = usage;
    } else if (argc == 2 && argument == "--version") {
        outcome.stdoutText =
            std::string(programName) + " (ZAFIREK-2) " + std::string(version) + "\n";
    } else {
        outcome.exitCode = 2;
        outcome.stderrText = usage;
    }
    return outcome;
}

// The same, answered on the standard streams: the status to end with, or
// nothing when the program is to run.
inline std::optional<int> answerCommandLine(int argc, const char* const* argv,
                                            std::string_view programName, std::string_view about,
                                            std::string_view version) {
    const CommandLineOutcome outcome = readCommandLine(argc, argv, programName, about, version);
    if (outcome.run) return std::nullopt;
    std::fputs(outcome.stdoutText.c_str(), stdout);
    std::fputs(outcome.stderrText.c_str(), stderr);
    return outcome.exitCode;
}

}  // namespace zafirek
