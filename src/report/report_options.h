// What the teacher asked zafirek2-report to do: the options and paths on its
// command line, or why they make no sense.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zafirek {

inline constexpr std::string_view kReportProgram = "zafirek2-report";
// In the teacher's language.
std::string_view reportUsage();
inline constexpr std::string_view kStandardOutput = "-";

struct ReportOptions {
    std::optional<std::string> csvPrefix;
    std::optional<std::string> htmlFile;
    std::vector<std::string> paths;  // "." when none was given
    bool help = false;
    bool version = false;
};

struct ReportUsageError {
    std::string message;
};

// `args` without the program name; throws ReportUsageError.
ReportOptions parseReportOptions(const std::vector<std::string>& args);

}  // namespace zafirek
