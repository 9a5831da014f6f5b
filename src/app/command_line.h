// The two arguments every program of the set understands, --help (or -h)
// and --version; without arguments the program runs, anything else is a
// misuse, named on the first line of the answer.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "language/language.h"

namespace zafirek {

struct CommandLineOutcome {
    bool run = false;  // no arguments: start the lesson
    int exitCode = 0;  // otherwise end with this status
    std::string stdoutText;
    std::string stderrText;
};

// An argument as the message shows it: in quotes, with any control
// character as '?' so that it cannot act on the terminal.
inline std::string quotedArgument(std::string_view argument) {
    std::string text = "'";
    for (const char c : argument) {
        const auto byte = static_cast<unsigned char>(c);
        text += byte < 0x20 || byte == 0x7F ? '?' : c;
    }
    return text + "'";
}

// programName: the installed name; about: the lines after the usage line, in
// the teacher's language as the rest.
inline CommandLineOutcome readCommandLine(int argc, const char* const* argv,
                                          std::string_view programName, std::string_view about,
                                          std::string_view version) {
    CommandLineOutcome outcome;
    const std::string usage =
        fill(tr("Usage: {1} [-h | --help | --version]"), {programName}) + "\n" + std::string(about);
    if (argc <= 1) {
        outcome.run = true;
        return outcome;
    }
    const std::string_view first = argv[1];
    const bool help = first == "--help" || first == "-h";
    const bool known = help || first == "--version";
    if (known && argc == 2) {
        outcome.stdoutText =
            help ? usage : std::string(programName) + " (ZAFIREK-2) " + std::string(version) + "\n";
        return outcome;
    }
    std::string wrong;
    if (known) {
        wrong = fill(tr("unexpected argument {1} after {2}"), {quotedArgument(argv[2]), first});
    } else if (first.starts_with('-')) {
        wrong = fill(tr("unknown option {1}"), {quotedArgument(first)});
    } else {
        wrong = fill(tr("unexpected argument {1}"), {quotedArgument(first)});
    }
    outcome.exitCode = 2;
    outcome.stderrText = std::string(programName) + ": " + wrong + "\n" + usage;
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
