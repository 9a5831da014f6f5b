// zafirek2-report: reads the score files of a class and writes the class
// report as text, CSV or HTML. Kept apart from main so tests can run it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zafirek {

inline constexpr int kReportAllRead = 0;
inline constexpr int kReportSomeSkipped = 1;  // also: none found, an output not written
inline constexpr int kReportUsageError = 2;

// `args` without the program name. Text goes to `out`, one line per skipped
// file and every failure to `err`; the exit status is returned.
int runReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zafirek
