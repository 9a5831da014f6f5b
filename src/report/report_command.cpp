// zafirek2-report's command: what the teacher asked for, what it refuses
// before anything is read, the reading, and the writing of the outputs.
#include "report/report_command.h"

#include <exception>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "app/version.h"
#include "language/language.h"
#include "report/class_report.h"
#include "report/report_files.h"
#include "report/report_options.h"

namespace zafirek {
namespace {

// One output file: its name and how it is made from the finished report.
struct PlannedOutput {
    OutputFile file;
    std::function<void(const ClassReport&, const OutputWriter&)> render;
};

// The outputs the options ask for; text on standard output when none.
struct Plan {
    std::vector<PlannedOutput> files;
    bool htmlToStandardOutput = false;
    bool textToStandardOutput = false;
    bool needsDetail() const { return !files.empty() || htmlToStandardOutput; }
};

// A whole rendering in one piece.
auto whole(std::string (*render)(const ClassReport&)) {
    return
        [render](const ClassReport& report, const OutputWriter& write) { write(render(report)); };
}

Plan planOutputs(const ReportOptions& options) {
    Plan plan;
    if (options.csvPrefix) {
        // A prefix that names a folder ("DIR/") puts plain names inside it.
        const std::string& prefix = *options.csvPrefix;
        const std::string start = prefix.ends_with('/') ? prefix : prefix + "-";
        const auto csv = [&](std::string_view what, auto render) {
            plan.files.push_back(
                {{"--csv " + prefix, start + std::string(what) + ".csv", false, {}, {}}, render});
        };
        csv("students", [](const ClassReport& report, const OutputWriter& write) {
            renderStudentsCsv(report, write);
        });
        csv("verbs", whole(renderVerbsCsv));
        csv("answers", [](const ClassReport& report, const OutputWriter& write) {
            renderAnswersCsv(report, write);
        });
        csv("sections", whole(renderSectionsCsv));
    }
    plan.htmlToStandardOutput = options.htmlFile == kStandardOutput;
    if (options.htmlFile && !plan.htmlToStandardOutput) {
        plan.files.push_back({{"--html", *options.htmlFile, false, {}, {}},
                              [](const ClassReport& report, const OutputWriter& write) {
                                  renderHtml(report, write);
                              }});
    }
    plan.textToStandardOutput = plan.files.empty() && !plan.htmlToStandardOutput;
    return plan;
}

// Why the outputs may not be written, before anything is read: a score file,
// a link, a device, or two outputs that are one file.
std::optional<std::string> refusedOutputs(Plan& plan) {
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
        OutputFile& output = plan.files[i].file;
        if (const std::optional<std::string> why = refusedOutput(output)) {
            return output.option + ": " + fileNameText(output.path) + ": " + *why;
        }
        for (std::size_t j = 0; j < i; ++j) {
            const OutputFile& earlier = plan.files[j].file;
            if ((output.exists && earlier.exists && output.identity == earlier.identity) ||
                output.resolved == earlier.resolved) {
                return output.option + ": " + fileNameText(output.path) + ": " +
                       fill(tr("the same file as {1} of {2}"),
                            {fileNameText(earlier.path), earlier.option});
            }
        }
    }
    return std::nullopt;
}

// Why an output may not be written once the inputs are known: it is one.
std::optional<std::string> outputThatIsAnInput(const Plan& plan, const ScoreFileInputs& inputs) {
    for (const PlannedOutput& planned : plan.files) {
        const OutputFile& output = planned.file;
        bool input = output.exists && inputs.seen().contains(output.identity);
        for (const std::string& named : inputs.namedFiles()) {
            input = input || resolvedPath(named) == output.resolved;
        }
        if (input) {
            return output.option + ": " + fileNameText(output.path) + ": " +
                   tr("also a file to read; the report never replaces its input");
        }
    }
    return std::nullopt;
}

// Why there is no report to write, when there is none.
std::optional<std::string> nothingToReport(const ClassReport& report, int filesFound) {
    if (filesFound == 0) return std::string(tr("no score files found"));
    if (!report.students().empty() || !report.emptyLessons().empty()) return std::nullopt;
    return filesFound == 1
               ? std::string(tr("the one file found could not be read; no report written"))
               : fill(tr("none of the {1} files could be read; no report written"),
                      {std::to_string(filesFound)});
}

// Writes every output; false when one was not written.
bool writeOutputs(const Plan& plan, const ClassReport& report, const ScratchDetailStore* details,
                  std::ostream& out, std::ostream& err) {
    bool written = true;
    // The files made side by side (each on a few threads of its own), so
    // that the small ones are written while the answers CSV is; what they
    // say, in the order of the plan.
    std::vector<std::optional<std::string>> failures(plan.files.size());
    std::vector<std::exception_ptr> thrown(plan.files.size());
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < plan.files.size(); ++i) {
            threads.emplace_back([&, i] {
                try {
                    const PlannedOutput& planned = plan.files[i];
                    failures[i] = replaceOutput(planned.file.path, [&](const OutputWriter& write) {
                        planned.render(report, write);
                    });
                } catch (...) {
                    thrown[i] = std::current_exception();
                }
            });
        }
    }
    for (const std::exception_ptr& failure : thrown) {
        if (failure) std::rethrow_exception(failure);
    }
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
        const PlannedOutput& planned = plan.files[i];
        std::optional<std::string>& failure = failures[i];
        // A detail that could not be read back leaves the old file in place.
        if (!failure && details != nullptr && !details->failure().empty()) {
            failure = details->failure();
        }
        if (failure) {
            err << kReportProgram << ": "
                << fill(tr("cannot write {1}: {2}"), {fileNameText(planned.file.path), *failure})
                << '\n';
            written = false;
        }
    }
    if (plan.htmlToStandardOutput) {
        renderHtml(report, [&out](std::string_view piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        });
    } else if (plan.textToStandardOutput) {
        renderText(report, [&out](std::string_view piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        });
    }
    out.flush();
    // What went out while rows or verbs could not be read back is not the report.
    if ((plan.htmlToStandardOutput || plan.textToStandardOutput) && details != nullptr &&
        !details->failure().empty()) {
        err << kReportProgram << ": " << details->failure() << '\n';
        written = false;
    }
    return written && out;
}

}  // namespace

int runReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto refuse = [&](const std::string& message) {
        err << kReportProgram << ": " << message << '\n' << reportUsage();
        return kReportUsageError;
    };
    ReportOptions options;
    try {
        options = parseReportOptions(args);
    } catch (const ReportUsageError& error) {
        return refuse(error.message);
    }
    if (options.version) {
        out << kReportProgram << " (ZAFIREK-2) " << kVersion << '\n';
        return kReportAllRead;
    }
    if (options.help) {
        out << reportUsage();
        return kReportAllRead;
    }
    Plan plan = planOutputs(options);
    if (const std::optional<std::string> why = refusedOutputs(plan)) return refuse(*why);

    // A large class's rows, and the students' verbs for the outputs that
    // show them, in a temporary file; in memory where none can be made (a
    // full or read-only temporary folder), which only a very large class
    // would notice.
    auto details = std::make_unique<ScratchDetailStore>();
    if (!details->failure().empty()) details.reset();
    ClassReport report =
        details ? ClassReport(*details, plan.needsDetail()) : ClassReport(plan.needsDetail());
    // A large folder's names in a temporary file of their own, as they are
    // sorted and then read while the detail goes to the other.
    ScratchDetailStore scratchNames(ScratchDetailStore::Holds::FolderNames);
    MemoryDetailStore namesInMemory;
    const bool namesInScratch = scratchNames.failure().empty();
    DetailStore& names = namesInScratch ? static_cast<DetailStore&>(scratchNames) : namesInMemory;
    // What the reading says waits until the outputs are known to be no inputs.
    std::ostringstream readingMessages;
    ScoreFileInputs inputs(report, readingMessages, names);
    for (const PlannedOutput& planned : plan.files) {
        if (planned.file.exists) inputs.watch(planned.file.identity);
    }
    inputs.readPaths(options.paths);
    if (const std::optional<std::string> why = outputThatIsAnInput(plan, inputs)) {
        return refuse(*why);
    }
    // Names lost on the way would leave files out unsaid.
    if (namesInScratch && !scratchNames.failure().empty()) {
        err << kReportProgram << ": " << scratchNames.failure() << '\n';
        return kReportSomeSkipped;
    }
    err << readingMessages.str();
    report.finish();
    if (const std::optional<std::string> why = nothingToReport(report, inputs.filesFound())) {
        err << kReportProgram << ": " << *why << '\n';
        return kReportSomeSkipped;
    }
    if (!writeOutputs(plan, report, details.get(), out, err)) return kReportSomeSkipped;
    return report.skipped().empty() ? kReportAllRead : kReportSomeSkipped;
}

}  // namespace zafirek
