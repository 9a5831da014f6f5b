/*
 * Turns the command line into a ReportOptions in one pass from left to right, then checks what
 * only the whole line can show. A command line that makes no sense leaves as a ReportUsageError
 * with its message in the teacher's language, so a caller gets complete options or none. Paths and
 * output names are passed on as typed, without a look at the disk.
 */
#include "report/report_options.h"

#include "language/language.h"
#include "report/class_report.h"

namespace zafirek {

std::string_view reportUsage() {
    return tr(
        "usage: zafirek2-report [--csv PREFIX] [--html FILE|-] [FOLDER|FILE]...\n"
        "       zafirek2-report -h | --help | --version\n"
        "Reads the score files (!*.ZF2) in each FOLDER (default: the current folder)\n"
        "and each FILE named, and reports the class: as text on standard output, or\n"
        "as PREFIX-students.csv, -verbs.csv, -answers.csv and -sections.csv, or as\n"
        "one HTML page (- for standard output). No output may be a score file.\n"
        "See zafirek2-report(1).\n");
}

ReportOptions parseReportOptions(const std::vector<std::string>& args) {
    ReportOptions options;
    std::optional<std::string> firstOther;  // an argument besides --version
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument and a lone "-" count as paths, and so does whatever follows "--": in
        // "-- --csv" the second is a path.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            options.paths.push_back(arg);
            if (!firstOther) firstOther = arg;
            continue;
        }
        if (arg == "--version") {
            options.version = true;
            continue;
        }
        // Noted before the option is examined, so --help and even "--" clash with --version in
        // either order, while a repeated --version does not.
        if (!firstOther) firstOther = arg;
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        // Without "=" the value is the next argument, and `i` moves past it so that the loop does
        // not read it again. Only the "=" right after the name splits: "--html=a=b" gives "a=b".
        const auto value = [&](std::string_view name, std::optional<std::string>& slot) {
            if (slot) throw ReportUsageError{fill(tr("{1} given twice"), {name})};
            std::string text;
            if (arg.size() > name.size() && arg[name.size()] == '=') {
                text = arg.substr(name.size() + 1);
            } else if (i + 1 < args.size()) {
                // Taken whatever it begins with, which lets "--html -" through.
                text = args[++i];
            } else {
                throw ReportUsageError{fill(tr("{1} needs a value"), {name})};
            }
            if (text.empty()) throw ReportUsageError{fill(tr("{1} needs a value"), {name})};
            slot = text;
        };
        if (arg == "--csv" || arg.starts_with("--csv=")) {
            value("--csv", options.csvPrefix);
        } else if (arg == "--html" || arg.starts_with("--html=")) {
            value("--html", options.htmlFile);
        } else {
            throw ReportUsageError{fill(tr("unknown option {1}"), {fileNameText(arg)})};
        }
    }
    if (options.version && firstOther) {
        throw ReportUsageError{
            fill(tr("--version is given alone, not with {1}"), {fileNameText(*firstOther)})};
    }
    // A prefix never given compares unequal to "-", so it needs no test of its own.
    if (options.csvPrefix == kStandardOutput) {
        throw ReportUsageError{
            tr("--csv -: the CSV report is four files; give a PREFIX for their names")};
    }
    if (options.paths.empty()) options.paths.push_back(".");
    return options;
}

}  // namespace zafirek
