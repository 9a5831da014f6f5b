// Fuzz target: any bytes given to the score file reader, and whatever it
// reads rendered in every form. Nothing may crash, hang or read out of bounds,
// and a file the reader takes must come through the report unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "report/class_report.h"
#include "report/score_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const zafirek::ScoreFileReading reading = zafirek::readScoreFile(bytes);
    if (!reading.ok) {
        if (reading.reason.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const zafirek::ScoreFileRecord& record = reading.record;
    // A lesson nobody logged in to has no verbs; any other has its scores.
    if (!record.loggedIn() && !record.verbs.empty()) std::abort();
    if (record.loggedIn() && record.saves.empty()) std::abort();
    if (record.verbs.size() > zafirek::listedVerbs().size()) std::abort();
    for (std::size_t i = 0; i < record.verbs.size(); ++i) {
        if (record.verbs[i].wordNumber != static_cast<int>(i) + 1) std::abort();
    }
    zafirek::ClassReport report(true);
    report.add("fuzz", record);
    report.finish();
    if (report.students().size() + report.emptyLessons().size() != 1) std::abort();
    if (record.loggedIn() && report.detail(report.students()[0]).size() != record.verbs.size())
        std::abort();
    (void)zafirek::renderText(report);
    (void)zafirek::renderStudentsCsv(report);
    (void)zafirek::renderVerbsCsv(report);
    (void)zafirek::renderSectionsCsv(report);
    zafirek::renderAnswersCsv(report, [](std::string_view) {});
    (void)zafirek::renderHtml(report);
    return 0;
}
