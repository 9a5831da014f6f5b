// The class report's renderings from score files the real program wrote:
// CSV that no spreadsheet turns into formulas whatever it splits on, the
// averages and what to practise in every output, the chart's empty bars and
// the shares as whole percent.
#include "report/class_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "lesson_player.h"
#include "turkish_catalogue.h"

namespace zafirek {
namespace {

using test::LessonPlayer;

struct Student {
    std::string name;
    std::string section = "OPC";
    std::map<int, std::vector<int>> wrongSpelling;
    std::map<int, std::vector<std::string>> wrongAnswers;
    int stopAtWord = 3;
};

ClassReport reportOf(const std::vector<Student>& students) {
    ClassReport report(true);
    for (const Student& s : students) {
        LessonPlayer p;
        p.loginName = s.name;
        p.section = s.section;
        p.wrongSpelling = s.wrongSpelling;
        p.wrongAnswers = s.wrongAnswers;
        const int stop = s.stopAtWord;
        p.pressF10When = [stop](const LessonPlayer& q) {
            return stop == 0 ? q.rowStartsWith(2, "PLEASE CHOOSE HOW FAST")  // the speed menu
                             : q.state.wordNumber == stop;
        };
        p.play();
        const std::string bytes = p.scripted.fileBytes(p.scripted.fileNames().at(0));
        const ScoreFileReading reading = readScoreFile(bytes);
        EXPECT_TRUE(reading.ok) << reading.reason;
        report.add(s.name, reading.record);
    }
    report.finish();
    return report;
}

std::string allOf(void (*render)(const ClassReport&, const std::function<void(std::string_view)>&),
                  const ClassReport& report) {
    std::string out;
    render(report, [&out](std::string_view piece) { out += piece; });
    return out;
}

// A CSV file as a spreadsheet that honours quotes reads it with `separator`.
std::vector<std::vector<std::string>> parseCsv(std::string_view text, char separator) {
    std::vector<std::vector<std::string>> rows(1);
    std::string cell;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            rows.back().push_back(std::move(cell));
            cell.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.back().push_back(std::move(cell));
            cell.clear();
            rows.emplace_back();
            ++i;
        } else {
            cell += c;
        }
    }
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

// The same, by one that ignores quotes: every separator splits.
std::vector<std::string> naiveCells(std::string_view text, char separator) {
    std::vector<std::string> cells;
    std::string cell;
    for (const char c : text) {
        if (c == separator || c == '\r' || c == '\n') {
            cells.push_back(std::move(cell));
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells.push_back(cell);
    return cells;
}

// What a spreadsheet would take for a formula: = + - @ at the start, after
// blanks (and, for one that drops them, quotes).
bool startsAFormula(std::string_view cell) {
    if (cell.starts_with("\xEF\xBB\xBF")) cell.remove_prefix(3);
    while (!cell.empty() && (cell.front() == ' ' || cell.front() == '"')) cell.remove_prefix(1);
    if (cell.empty()) return false;
    if (cell.front() == '-' && cell.size() > 1 &&
        cell.find_first_not_of("0123456789", 1) == cell.npos) {
        return false;  // a negative score is a number
    }
    return std::string_view("=+-@").find(cell.front()) != std::string_view::npos;
}

TEST(ClassReportCsv, NoCellStartsAFormulaWithCommasOrSemicolons) {
    const ClassReport report = reportOf({
        {"EV;=1+1", "OPA", {}, {{1, {"X;=1+1;"}}, {2, {"A,+1", "=HYPERLINK(\"X\")"}}}},
        {"@SUM(1", "OPB", {}, {{1, {"  -2+3", "Q; @A"}}}},
        {"\"=A\",=B", "OPC", {{1, {1}}}, {{1, {"X\"; -1"}}}},
    });
    const std::string files[] = {renderStudentsCsv(report), renderVerbsCsv(report),
                                 allOf(renderAnswersCsv, report), renderSectionsCsv(report)};
    for (const std::string& csv : files) {
        SCOPED_TRACE(csv.substr(3, csv.find('\r') - 3));
        for (const char separator : {',', ';'}) {
            const std::vector<std::vector<std::string>> rows = parseCsv(csv, separator);
            ASSERT_GT(rows.size(), 1u);
            for (const auto& row : rows) {
                for (const std::string& cell : row) {
                    EXPECT_FALSE(startsAFormula(cell)) << separator << " [" << cell << "]";
                }
            }
            for (const std::string& cell : naiveCells(csv, separator)) {
                EXPECT_FALSE(startsAFormula(cell)) << separator << " naive [" << cell << "]";
            }
        }
        // With commas, as written: every row has the header's fields.
        const std::vector<std::vector<std::string>> rows = parseCsv(csv, ',');
        for (const auto& row : rows) EXPECT_EQ(rows[0].size(), row.size());
    }
    // The texts are kept, only marked as text.
    const std::string students = renderStudentsCsv(report);
    EXPECT_NE(std::string::npos, students.find(",\"EV;'=1+1\",OPA,")) << students;
    EXPECT_NE(std::string::npos, students.find(",'@SUM(1,OPB,")) << students;
    const std::string answers = allOf(renderAnswersCsv, report);
    EXPECT_NE(std::string::npos, answers.find(",\"X;'=1+1; | WRAPPED\",")) << answers;
}

// One date form in every output: YYYY-MM-DD in English, which every
// spreadsheet reads as a date, DD.MM.YYYY under the Turkish catalogue,
// whose CSV is split on semicolons.
TEST(ClassReportCsv, DatesAsTheLanguageWritesThemAndTheLongFileHasEveryAnswer) {
    const ClassReport report =
        reportOf({{"STUDENT1", "OPC", {{1, {1}}}, {{1, {"WRAPED"}}, {2, {""}}}, 3}});
    struct Case {
        bool turkish;
        const char* csvRow;
        const char* textRow;
        const char* htmlCell;
    };
    for (const Case& c : {Case{false, ",OPC,1996-03-15,10:42:07,", " OPC  1996-03-15 10:42:07 ",
                               ">1996-03-15 10:42:07<"},
                          Case{true, ";OPC;15.03.1996;10:42:07;", " OPC  15.03.1996 10:42:07 ",
                               ">15.03.1996 10:42:07<"}}) {
        std::optional<test::InTurkish> turkish;
        if (c.turkish) turkish.emplace();
        const std::string students = renderStudentsCsv(report);
        EXPECT_NE(std::string::npos, students.find(c.csvRow)) << students;
        EXPECT_NE(std::string::npos, renderText(report).find(c.textRow)) << renderText(report);
        EXPECT_NE(std::string::npos, renderHtml(report).find(c.htmlCell));
    }
    const std::string answers = allOf(renderAnswersCsv, report);
    EXPECT_TRUE(
        answers.starts_with("\xEF\xBB\xBF"
                            "file,name,section,word,verb,completed,spelling_picks,"))
        << answers;
    EXPECT_NE(std::string::npos,
              answers.find("\r\nSTUDENT1,STUDENT1,OPC,1,WRAP,yes,\"ED wrong, OTHER right\",2,0,"
                           "T right,1,1,WRAPED | WRAPPED,2,0\r\n"))
        << answers;
    EXPECT_NE(std::string::npos, answers.find(",2,ARRIVE,yes,D right,1,1,D right,1,1,"
                                              "(empty) | ARRIVED,2,0\r\n"))
        << answers;
    EXPECT_NE(std::string::npos, answers.find(",3,PLAN,no,,0,,,0,,,0,\r\n")) << answers;
}

// Shares are whole percent rounded down: 2 of 3 is 66 %, never 67 %, and only
// all is 100 %.
TEST(ClassReport, SharesAreTruncatedToWholePercent) {
    const struct {
        int part, whole, percent;
    } cases[] = {{2, 3, 66},  {1, 3, 33}, {199, 200, 99}, {1, 200, 0},
                 {3, 3, 100}, {0, 0, 0},  {5, 8, 62}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.percent, percentOf(c.part, c.whole)) << c.part << " of " << c.whole;
    }
    // Word 1 spelling wrong at first, stopped at word 2: 2 of 3 right at first.
    const ClassReport report = reportOf({{"STUDENT1", "OPC", {{1, {1}}}, {}, 2}});
    ASSERT_EQ(2, report.students()[0].firstTryRight);
    ASSERT_EQ(3, report.students()[0].questionsAnswered);
    EXPECT_NE(std::string::npos, renderText(report).find("  2/3  66%\n")) << renderText(report);
    EXPECT_NE(std::string::npos, renderStudentsCsv(report).find(",2,3,66,0,100,100,WRAP\r\n"))
        << renderStudentsCsv(report);
    EXPECT_NE(std::string::npos, renderHtml(report).find(">66% (2 of 3)<"));
}

// What a teacher looks for first, in each output: averages per section and
// for the class, the question the class found hardest, and each student's
// verbs to practise; a student who answered nothing is left out, and so said.
TEST(ClassReport, AveragesHardestQuestionAndVerbsToPractiseInEveryOutput) {
    const ClassReport report = reportOf({
        {"AYSE", "OPA", {}, {{1, {"WRAPED"}}, {2, {"ARIVED"}}}, 4},
        {"CEM", "OPA", {{2, {1}}}, {}, 4},
        {"DENIZ", "OPB", {}, {{1, {"X"}}}, 3},
        {"EMRE", "OPB", {}, {}, 0},  // stopped at the speed menu
    });
    const std::vector<GroupSummary> sections = report.sectionSummaries();
    ASSERT_EQ(2u, sections.size());
    EXPECT_EQ(2, sections[0].answered);
    EXPECT_EQ(2, sections[1].students);
    EXPECT_EQ(1, sections[1].answered);
    Question hardest = Question::Spelling;
    ASSERT_TRUE(report.classSummary().hardestQuestion(hardest));
    EXPECT_EQ(Question::Typed, hardest);  // 5 of 8 typed forms right at the first try
    EXPECT_EQ(1, report.answeredNothing());

    const std::string text = renderText(report);
    EXPECT_NE(std::string::npos,
              text.find("Section   Students  Avg score  Avg verbs  First try  Hardest question\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("\nOPA              2        ")) << text;
    EXPECT_NE(std::string::npos, text.find("\nClass            4 ")) << text;
    EXPECT_NE(std::string::npos,
              text.find("The class found the typed form question hardest: 62% right at the "
                        "first try.\n"))
        << text;
    EXPECT_NE(std::string::npos,
              text.find("1 student stopped before the first answer, left out of the averages.\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("\nAYSE     OPA  WRAP, ARRIVE\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\nCEM      OPA  ARRIVE\n")) << text;

    const std::string csv = renderSectionsCsv(report);
    EXPECT_NE(std::string::npos, csv.find("\r\nOPA,2,2,0,")) << csv;
    EXPECT_NE(std::string::npos, csv.find("\r\nOPB,2,1,1,")) << csv;
    EXPECT_NE(std::string::npos, csv.find(",typed form\r\n")) << csv;
    EXPECT_NE(std::string::npos, csv.find("\r\n(whole class),4,3,1,")) << csv;
    EXPECT_NE(std::string::npos, renderStudentsCsv(report).find(",\"WRAP, ARRIVE\"\r\n"));

    const std::string html = renderHtml(report);
    EXPECT_NE(std::string::npos, html.find("<table id=\"averages\">"));
    EXPECT_NE(std::string::npos, html.find("<tr class=\"class\"><td><b>Class</b><td class=n>4"));
    EXPECT_NE(std::string::npos, html.find("\"practise\":[\"1 2\",\"2\",\"1\",\"\"]"));
    EXPECT_NE(std::string::npos, html.find("1 student stopped before the first answer"));
}

// A verb nobody got right at the first try still has a bar, told apart from
// a verb nobody reached.
TEST(ClassReportHtml, AZeroBarIsVisibleAndNotANobodyBar) {
    const ClassReport report =
        reportOf({{"AYSE", "OPA", {{1, {1}}}, {}, 2}, {"CEM", "OPA", {{1, {2}}}, {}, 2}});
    const std::string html = renderHtml(report);
    const std::size_t zero = html.find("<rect class=\"bar zero\" data-word=\"1\"");
    ASSERT_NE(std::string::npos, zero) << "the spelling of word 1";
    const std::size_t height = html.find("height=\"", zero);
    EXPECT_GT(std::stoi(html.substr(height + 8)), 0);
    const std::size_t none = html.find("<rect class=\"none\" data-word=\"3\"");
    ASSERT_NE(std::string::npos, none);
    EXPECT_NE(std::string::npos, html.find("<title>3 PLAN: nobody reached it</title>", none));
    EXPECT_NE(std::string::npos, html.find("<title>1 WRAP: 0 of 2 (0%)</title>", zero));
    // Every bar is named under it, not only numbered.
    const std::size_t chart = html.find("<figure id=\"chart-typed\">");
    ASSERT_NE(std::string::npos, chart);
    for (const char* verb : {">WRAP</text>", ">ARRIVE</text>", ">PLAN</text>"}) {
        EXPECT_NE(std::string::npos, html.find(verb, chart)) << verb;
    }
}

// "Hardest" ranks only verbs that enough of the class answered: a third of
// those who answered anything, and at least 3 (all of a smaller class).
TEST(ClassReport, HardestVerbsOnlyWhereEnoughStudentsAnswered) {
    // EMRE alone reaches word 3 and misses its spelling; the others stop at word 2.
    const Student emre{"EMRE", "OPA", {{3, {1}}}, {}, 4};
    const struct {
        std::vector<Student> students;
        int needed;
        bool word3Ranked;
    } cases[] = {
        {{emre}, 1, true},
        {{emre, {"AYSE", "OPA", {}, {}, 2}}, 2, false},
        {{emre, {"AYSE", "OPA", {}, {}, 2}, {"CEM", "OPA", {}, {}, 2}, {"DENIZ", "OPA", {}, {}, 2}},
         3,
         false},
    };
    for (const auto& c : cases) {
        const ClassReport report = reportOf(c.students);
        SCOPED_TRACE(c.students.size());
        EXPECT_EQ(c.needed, report.studentsToRank());
        const std::vector<int> words = report.hardestVerbs(Question::Spelling, 10);
        EXPECT_EQ(c.word3Ranked, std::find(words.begin(), words.end(), 3) != words.end());
        if (!c.word3Ranked) {
            EXPECT_NE(std::string::npos,
                      renderText(report).find(
                          "  none: no verb that needed more than one try was answered by " +
                          std::to_string(c.needed) + " students.\n"))
                << renderText(report);
        }
    }
}

// Under the Turkish catalogue every output is Turkish: its texts, its
// separator and decimal comma, and the page's language.
TEST(ClassReport, TurkishInEveryOutput) {
    const ClassReport report = reportOf({
        {"AYSE", "OPA", {}, {{1, {"WRAPED"}}, {2, {"ARIVED"}}}, 4},
        {"CEM", "OPA", {{2, {1}}}, {}, 3},
    });
    const test::InTurkish turkish;
    const std::string text = renderText(report);
    for (const char* words : {"Sınıf raporu: 2 öğrenci\n", "\nAd       Şube Tarih      Saat ",
                              "Çalışılacak fiiller", "\nSınıf            2 "}) {
        EXPECT_NE(std::string::npos, text.find(words)) << words << "\n" << text;
    }
    EXPECT_EQ(std::string::npos, text.find("Class")) << text;
    const std::string csv = renderStudentsCsv(report);
    EXPECT_TRUE(
        csv.starts_with("\xEF\xBB\xBF"
                        "dosya;ad;şube;tarih;saat;"))
        << csv;
    const std::vector<std::vector<std::string>> rows = parseCsv(csv, ';');
    ASSERT_EQ(3U, rows.size());
    for (const auto& row : rows) EXPECT_EQ(rows[0].size(), row.size());
    EXPECT_NE(std::string::npos, csv.find(";\"WRAP, ARRIVE\"\r\n")) << csv;
    EXPECT_NE(std::string::npos, renderSectionsCsv(report).find("(bütün sınıf);2;2;0;"));
    const std::string html = renderHtml(report);
    for (const char* words :
         {"<html lang=\"tr\">", "<title>ZAFIREK-2 sınıf raporu</title>", "<td class=n>%",
          "\"score\":\"puan {1}\"", "Sınıf tablosunu yazdır"}) {
        EXPECT_NE(std::string::npos, html.find(words)) << words;
    }
    // One decimal, with a comma.
    const std::size_t averages = html.find("<table id=\"averages\">");
    ASSERT_NE(std::string::npos, averages);
    const std::string table = html.substr(averages, html.find("</table>", averages) - averages);
    EXPECT_TRUE(std::regex_search(table, std::regex("<td class=n>[0-9]+,[0-9]<td class=n>")))
        << table;
}

}  // namespace
}  // namespace zafirek
