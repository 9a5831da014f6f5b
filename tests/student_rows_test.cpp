// A class too large for its rows to stay in memory: the rows go out in sorted
// runs and come back merged, and every output is the same as with all rows in
// memory; a row packed comes back whole.
#include "report/student_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lesson_player.h"
#include "report/report_files.h"

namespace zafirek {
namespace {

using test::LessonPlayer;

ScoreFileRecord playedRecord(const std::string& name, std::map<int, std::vector<int>> wrong,
                             int stopAtWord) {
    LessonPlayer p;
    p.loginName = name;
    p.section = "OPA";
    p.wrongSpelling = std::move(wrong);
    p.pressF10When = [stopAtWord](const LessonPlayer& q) {
        return q.state.wordNumber == stopAtWord;
    };
    p.play();
    const ScoreFileReading reading =
        readScoreFile(p.scripted.fileBytes(p.scripted.fileNames().at(0)));
    EXPECT_TRUE(reading.ok) << reading.reason;
    return reading.record;
}

std::string allOf(void (*render)(const ClassReport&, const ReportWriter&),
                  const ClassReport& report) {
    std::string out;
    render(report, [&out](std::string_view piece) { out += piece; });
    return out;
}

// Where two long outputs part, with a little of each: a whole diff of
// megabytes would be no help.
std::string whereTheyPart(const std::string& expected, const std::string& actual) {
    const auto at = static_cast<std::size_t>(
        std::mismatch(expected.begin(), expected.begin() + std::min(expected.size(), actual.size()),
                      actual.begin())
            .first -
        expected.begin());
    if (at == expected.size() && at == actual.size()) return "";
    return "at byte " + std::to_string(at) + ": expected \"" + expected.substr(at, 80) +
           "\", got \"" + actual.substr(at, 80) + "\"";
}

TEST(StudentRows, ALargeClassMergedFromRunsReportsAsOneSortedInMemory) {
    const std::vector<ScoreFileRecord> played{playedRecord("ALI", {{1, {2}}}, 3),
                                              playedRecord("ECE", {}, 5),
                                              playedRecord("CEM", {{2, {1, 3}}}, 2)};
    // Names whose order is not the reading order: Turkish letters after their
    // plain ones, case told apart only late, namesakes told apart by the file.
    const std::vector<std::string> names{
        "\x80"
        "ALI",
        "CALI",
        "cali",
        "\x9E"
        "EN",
        "SEN",
        "ZEYNEP",
        "AY\x9E"
        "E",
        "AYSE"};
    const std::vector<std::string> sections{"OPB", "OPA",
                                            "\x98"
                                            "PA",
                                            "IPA"};
    // The tool's temporary file (rows read back across what is written and
    // what still waits), and memory.
    ScratchDetailStore file;
    ASSERT_EQ("", file.failure());
    MemoryDetailStore memory;
    ClassReport spilled(file, true);
    ClassReport spilledToMemory(memory, true);
    ClassReport inMemory(true);
    const std::size_t count = 2 * ClassReport::kRowsInMemory + 123;
    for (std::size_t i = 0; i < count; ++i) {
        ScoreFileRecord record = played[i % played.size()];
        // Every 1000th row the same name, section and file, with another lesson.
        record.loginName = names[i % names.size()];
        record.section = sections[i % sections.size()];
        const std::string source =
            (i % 5 < 2 ? "B/" : "A/") + std::to_string(999 - i % 1000) + ".ZF2";
        spilled.add(source, record);
        spilledToMemory.add(source, record);
        inMemory.add(source, record);
    }
    spilled.finish();
    spilledToMemory.finish();
    inMemory.finish();
    ASSERT_EQ(count, spilled.students().size());
    EXPECT_EQ("", whereTheyPart(allOf(renderAnswersCsv, inMemory),
                                allOf(renderAnswersCsv, spilledToMemory)));

    EXPECT_EQ("", whereTheyPart(allOf(renderText, inMemory), allOf(renderText, spilled)))
        << "renderText";
    EXPECT_EQ("",
              whereTheyPart(allOf(renderStudentsCsv, inMemory), allOf(renderStudentsCsv, spilled)))
        << "renderStudentsCsv";
    EXPECT_EQ("",
              whereTheyPart(allOf(renderAnswersCsv, inMemory), allOf(renderAnswersCsv, spilled)))
        << "renderAnswersCsv";
    EXPECT_EQ("", whereTheyPart(allOf(renderHtml, inMemory), allOf(renderHtml, spilled)))
        << "renderHtml";
    EXPECT_EQ(inMemory.students()[count - 1].fileName, spilled.students()[count - 1].fileName);
    EXPECT_EQ("", file.failure());
}

TEST(StudentRows, APackedRowComesBackWholeAndCutBytesAreRefused) {
    StudentRow row;
    row.folder = 7;
    row.fileName = "!A" + std::string(40, 'X') + ".ZF2";  // longer than a short string
    row.loginName =
        "AY\x9E"
        "E";
    row.section = "";
    row.dateChars = {'1', '2', '-', '0', '1', '-', '2', '0', '2', '6'};
    row.timeChars = {'0', '9', ':', '0', '0', ':', '5', '9'};
    row.saves = 3;
    row.verbsCompleted = 70;
    row.questionReached = 71;
    row.stopped = true;
    row.score = -1234567890123LL;
    row.firstTryRight = 150;
    row.questionsAnswered = 210;
    row.byQuestion = {FirstTries{1, 2}, FirstTries{3, 4}, FirstTries{5, 6}};
    row.wrongAtFirst.set(0);
    row.wrongAtFirst.set(row.wrongAtFirst.size() - 1);
    row.wrongAtFirst.set(100);
    row.detailAt = 1ULL << 40;
    row.detailSize = 654321;
    std::string packed;
    packRow(row, packed);
    packRow(row, packed);

    std::string_view in = packed;
    for (int copy = 0; copy < 2; ++copy) {
        StudentRow back;
        ASSERT_TRUE(unpackRow(in, back));
        EXPECT_EQ(row.folder, back.folder);
        EXPECT_EQ(row.fileName, back.fileName);
        EXPECT_EQ(row.loginName, back.loginName);
        EXPECT_EQ(row.section, back.section);
        EXPECT_EQ(row.date(), back.date());
        EXPECT_EQ(row.time(), back.time());
        EXPECT_EQ(row.saves, back.saves);
        EXPECT_EQ(row.verbsCompleted, back.verbsCompleted);
        EXPECT_EQ(row.questionReached, back.questionReached);
        EXPECT_EQ(row.stopped, back.stopped);
        EXPECT_EQ(row.score, back.score);
        EXPECT_EQ(row.firstTryRight, back.firstTryRight);
        EXPECT_EQ(row.questionsAnswered, back.questionsAnswered);
        for (std::size_t q = 0; q < 3; ++q) {
            EXPECT_EQ(row.byQuestion[q].right, back.byQuestion[q].right);
            EXPECT_EQ(row.byQuestion[q].answered, back.byQuestion[q].answered);
        }
        EXPECT_EQ(row.wrongAtFirst, back.wrongAtFirst);
        EXPECT_EQ(row.detailAt, back.detailAt);
        EXPECT_EQ(row.detailSize, back.detailSize);
    }
    EXPECT_TRUE(in.empty());

    // A row cut anywhere is no row, and nothing of it is taken.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{3}, packed.size() / 2 - 1}) {
        std::string_view partial = std::string_view(packed).substr(0, cut);
        StudentRow back;
        EXPECT_FALSE(unpackRow(partial, back)) << cut;
        EXPECT_EQ(cut, partial.size());
    }
}

}  // namespace
}  // namespace zafirek
