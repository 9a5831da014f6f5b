// zafirek2-report from the outside: folders with good and broken files, the
// exit status, one line on standard error per skipped file, outputs that
// appear whole and nothing else written; and the three renderings.
#include "report/report_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "lesson_player.h"
#include "pc/utf8.h"
#include "report/class_report.h"
#include "report/report_files.h"

namespace zafirek {
namespace {

namespace fs = std::filesystem;
using test::LessonPlayer;

// A score file from a lesson the program played, by name and section.
std::string playedFile(const std::string& typedName, const std::string& section, int stopAtWord,
                       std::string* diskName = nullptr) {
    // Word 1 gets the wrong answer WRAPED and word 2 gets =1+1, before F10 is pressed at
    // stopAtWord. A stop at 3 gives "2/73 3 F10" in the text report: two words done, the third
    // begun. A stop at 74 is past the last of the 73 words, so the lesson runs to its end.
    LessonPlayer p;
    p.loginName = typedName;
    p.section = section;
    p.wrongAnswers[1] = {"WRAPED"};
    p.wrongAnswers[2] = {"=1+1"};
    p.pressF10When = [stopAtWord](const LessonPlayer& q) {
        return q.state.wordNumber == stopAtWord;
    };
    p.play();
    const std::vector<std::string> names = p.scripted.fileNames();
    // at() throws when the lesson wrote no file, so a broken lesson fails here and not later with
    // empty bytes.
    if (diskName) *diskName = names.at(0);
    return p.scripted.fileBytes(names.at(0));
}

// A new folder in /tmp for each test, with the report run inside the test process. run() replaces
// out_ and err_ on each call, so the checks after it see that call's output and nothing from
// earlier ones.
class ReportFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zafirek-report-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array
        // and dir_ is taken from it afterwards.
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        dir_ = pattern;
    }
    void TearDown() override {
        // The overloads that take an error code don't report failures by throwing, so a folder
        // that is already gone doesn't upset the teardown.
        std::error_code ignored;
        fs::permissions(dir_, fs::perms::owner_all, ignored);
        fs::remove_all(dir_, ignored);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void put(const std::string& name, const std::string& bytes) const {
        // The name may hold a subfolder, as in "one/!AAYSE.ZF2", but that folder must exist: a
        // failed open isn't noticed here.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> list;
        for (const auto& entry : fs::directory_iterator(dir_))
            list.push_back(entry.path().filename());
        // A directory is listed in no fixed order. Sorting by bytes lets tests compare with a
        // written-out list, where "!" comes before letters and capitals before small ones.
        // Subfolders appear by name and are not entered.
        std::sort(list.begin(), list.end());
        return list;
    }
    int run(const std::vector<std::string>& args) {
        std::ostringstream out;
        std::ostringstream err;
        // Calls the report's entry function with streams of its own, so its status, standard
        // output and standard error can be checked apart without starting a program.
        const int status = runReport(args, out, err);
        out_ = out.str();
        err_ = err.str();
        return status;
    }
    std::vector<std::string> errLines() const {
        std::vector<std::string> lines;
        std::istringstream in(err_);
        // The line break that ends the last message adds no empty line, and an empty err_ gives an
        // empty list. Tests therefore ASSERT that the list isn't empty before they use [0], or use
        // at(0).
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path dir_;
    std::string out_;
    std::string err_;
};

TEST_F(ReportFolder, EveryFileReadGivesStatusZeroAndTheTextReport) {
    std::string disk;
    // The literal is split after \x9E because a hex escape takes all hex digits that follow, and E
    // is one. The byte 0x9E comes out as Ş in the report, and as a plain S in the name of the file
    // on disk.
    put("!AAYSE.ZF2", playedFile("AY\x9E"
                                 "E",
                                 "OPA", 3, &disk));
    EXPECT_EQ("!AAYSE.ZF2", disk);
    // Small letters in the file name must not hide it: the report below counts two students, while
    // notes.txt adds neither a student nor a message.
    put("!bmehme.zf2", playedFile("MEHMET", "OPB", 74));
    put("notes.txt", "not a score file, not named like one");
    EXPECT_EQ(kReportAllRead, run({dir_.string()}));
    EXPECT_EQ("", err_);
    EXPECT_NE(std::string::npos, out_.find("Class report: 2 students\n")) << out_;
    EXPECT_NE(std::string::npos, out_.find("AYŞE     OPA  1996-03-15 10:42:07  2/73 3 F10"))
        << out_;
    EXPECT_NE(std::string::npos, out_.find("MEHMET   OPB  1996-03-15 10:42:07 73/73 end")) << out_;
    // Both students met word 2 and both first typed =1+1. That makes 2 of 2, 100%, and the form
    // counted twice.
    EXPECT_NE(std::string::npos, out_.find("   2 ARRIVE       2 of 2   100%  =1+1 x2")) << out_;
    // Every line fits an 80-column terminal.
    std::istringstream lines(out_);
    for (std::string line; std::getline(lines, line);) {
        std::size_t columns = 0;
        // Counts characters, not bytes: Ş is two bytes in UTF-8 but takes one column, so
        // line.size() would make lines with Turkish letters look too wide.
        for (std::size_t at = 0; at < line.size(); at += pc::decodeUtf8(line, at).length) ++columns;
        EXPECT_LE(columns, 80u) << line;
    }
}

// Takes each decoded character as one column. The inner loop moves on by the decoded length, so it
// ends only because that length is at least 1, for broken bytes too.
std::size_t widestLine(const std::string& text) {
    std::size_t widest = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::size_t columns = 0;
        for (std::size_t at = 0; at < line.size(); at += pc::decodeUtf8(line, at).length) ++columns;
        widest = std::max(widest, columns);
    }
    return widest;
}

TEST_F(ReportFolder, LongWrongFormsAreCutToTheTerminal) {
    for (const std::string name : {"AAAA", "BBBB"}) {
        LessonPlayer p;
        p.loginName = name;
        // The first form is the same for both students, so it must be counted as x2. Its 200 bytes
        // become 200 letters of two bytes each, far over 80 columns and a trap for a cut made in
        // the middle of a letter. The second form begins with the name and so differs between the
        // two.
        p.wrongAnswers[1] = {std::string(200, '\x9e'), name + std::string(30, 'Q')};
        p.pressF10When = [](const LessonPlayer& q) { return q.state.wordNumber == 2; };
        p.play();
        put(p.scripted.fileNames().at(0), p.scripted.fileBytes(p.scripted.fileNames().at(0)));
    }
    EXPECT_EQ(kReportAllRead, run({dir_.string()}));
    EXPECT_LE(widestLine(out_), 80u) << out_;
    EXPECT_NE(std::string::npos, out_.find("   1 WRAP         2 of 2   100%  \xC5\x9E\xC5\x9E"))
        << out_;
    // The cut shortens the form itself and leaves the count after it: the line ends in the dots
    // and then x2.
    EXPECT_NE(std::string::npos, out_.find("... x2\n")) << out_;
}

TEST_F(ReportFolder, EachBadFileIsSkippedWithOneLineAndStatusOne) {
    const std::string good = playedFile("STUDENT1", "OPC", 3);
    put("!CSTUDE.ZF2", good);
    // The good file with its CRs taken out, so the line ends are its one difference from a file
    // that is accepted.
    put("!ALF.ZF2", [&] {
        std::string lf;
        for (const char c : good) {
            if (c != '\r') lf += c;
        }
        return lf;
    }());
    // The limit's worth of bytes on top of a good file puts the size over it, whatever the good
    // part's length is.
    put("!BBIG.ZF2", good + std::string(kMaxScoreFileBytes, 'x'));
    // 300 bytes end in the middle of a line, which is how a copy that broke off is recognised: the
    // last line has no CR LF.
    put("!CSHORT.ZF2", good.substr(0, 300));
    // The length of 21 keeps the NULs inside the literal. It is split after \x7f because the E
    // that follows would be read as a hex digit.
    put("!DBIN.ZF2", std::string("\x7f"
                                 "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0\x3e\0\x1b",
                                 21));
    fs::create_directory(path("!EDIR.ZF2"));
    fs::create_symlink(path("gone"), path("!FLINK.ZF2"));
    // Opening a pipe for reading normally waits until something writes to it, and nothing does
    // here. A report that opened it that way would hang instead of printing its line.
    ASSERT_EQ(0, ::mkfifo(path("!GPIPE.zf2").c_str(), 0600));
    // Eight entries are added beside the good file but seven lines are expected. This link leads
    // to a file that is read anyway, so it makes no line, no second student and no skipped file.
    fs::create_symlink(path("!CSTUDE.ZF2"), path("!HLINK.ZF2"));  // the same file again

    const std::vector<std::string> before = names();
    // The folder is given with a slash at its end, and the messages must still show a single slash
    // before the file name. They come in the order of the sorted names.
    EXPECT_EQ(kReportSomeSkipped, run({dir_.string() + "/"}));
    const std::string d = dir_.string() + "/";
    EXPECT_EQ((std::vector<std::string>{
                  "zafirek2-report: " + d + "!ALF.ZF2: LF-only line ends, not CR LF",
                  "zafirek2-report: " + d + "!BBIG.ZF2: larger than 1 MB",
                  "zafirek2-report: " + d + "!CSHORT.ZF2: cut short: the last line has no CR LF",
                  "zafirek2-report: " + d + "!DBIN.ZF2: binary bytes: not a text file",
                  "zafirek2-report: " + d + "!EDIR.ZF2: a directory, not a score file",
                  "zafirek2-report: " + d + "!FLINK.ZF2: a dangling link",
                  "zafirek2-report: " + d + "!GPIPE.zf2: not a regular file",
              }),
              errLines());
    EXPECT_NE(std::string::npos, out_.find("Class report: 1 student, 7 files skipped\n")) << out_;
    EXPECT_EQ(before, names()) << "nothing written";
}

TEST_F(ReportFolder, UnreadableFileNamedOnTheCommandLine) {
    put("!CSTUDE.ZF2", playedFile("STUDENT1", "OPC", 3));
    put("other.txt", playedFile("OTHER", "OPA", 2));  // a file named is read whatever its name
    // One missing file turns the status to 1, yet the two good ones are still reported: a skipped
    // file doesn't stop the run.
    EXPECT_EQ(kReportSomeSkipped,
              run({path("!CSTUDE.ZF2"), path("other.txt"), path("missing.ZF2")}));
    EXPECT_EQ((std::vector<std::string>{"zafirek2-report: " + path("missing.ZF2") +
                                        ": cannot be read: No such file or directory"}),
              errLines());
    EXPECT_NE(std::string::npos, out_.find("Class report: 2 students, 1 file skipped")) << out_;
    if (::geteuid() != 0) {  // root reads every file
        // The file loses its read permission but can still be removed at the end, since removal
        // depends on the permissions of the folder.
        fs::permissions(path("!CSTUDE.ZF2"), fs::perms::none);
        EXPECT_EQ(kReportSomeSkipped, run({path("!CSTUDE.ZF2"), path("other.txt")}));
        EXPECT_EQ((std::vector<std::string>{"zafirek2-report: " + path("!CSTUDE.ZF2") +
                                            ": cannot be read: Permission denied"}),
                  errLines());
    }
}

TEST_F(ReportFolder, NoScoreFilesIsStatusOneWithAMessage) {
    put("readme.txt", "hello");
    // Two messages: one for the folder that holds no score files, one for the run as a whole. No
    // empty report is printed.
    EXPECT_EQ(kReportSomeSkipped, run({dir_.string()}));
    EXPECT_EQ((std::vector<std::string>{
                  "zafirek2-report: " + dir_.string() + ": no score files (!*.ZF2) in this folder",
                  "zafirek2-report: no score files found"}),
              errLines());
    EXPECT_EQ("", out_);

    // The text ends in CR LF, so it isn't taken for a file cut short and gets as far as the count
    // of lines: 1 where 102 are needed.
    put("!ABAD.ZF2", "garbage\r\n");
    // With no readable file left, the page named by --html must not be made; the listing at the
    // end would show it.
    EXPECT_EQ(kReportSomeSkipped, run({dir_.string(), "--html", path("class.html")}));
    EXPECT_EQ((std::vector<std::string>{
                  "zafirek2-report: " + dir_.string() + "/!ABAD.ZF2: 1 lines, not 102",
                  "zafirek2-report: the one file found could not be read; no report written"}),
              errLines());
    EXPECT_EQ((std::vector<std::string>{"!ABAD.ZF2", "readme.txt"}), names());
}

TEST_F(ReportFolder, UsageErrorsAreStatusTwoAndWriteNothing) {
    put("!CSTUDE.ZF2", playedFile("STUDENT1", "OPC", 3));
    // Covers an unknown option, a value that is missing or empty, an option given twice, and
    // --version with something beside it. The exact messages are checked in
    // UsageErrorsNameTheArgument; here it is the status, the usage text and the untouched folder.
    const std::vector<std::vector<std::string>> cases = {
        {"--pdf", "x"},        {"--csv"},
        {"--html="},           {"--html", path("a.html"), "--html", path("b.html")},
        {"-x", dir_.string()}, {"--version", dir_.string()},
    };
    for (const auto& args : cases) {
        EXPECT_EQ(kReportUsageError, run(args)) << args[0];
        // An ASSERT, because the next line takes element 0, which an empty list doesn't have.
        ASSERT_FALSE(errLines().empty());
        EXPECT_TRUE(errLines()[0].starts_with("zafirek2-report: ")) << err_;
        EXPECT_NE(std::string::npos, err_.find("usage: zafirek2-report")) << err_;
        EXPECT_EQ("", out_);
    }
    EXPECT_EQ(std::vector<std::string>{"!CSTUDE.ZF2"}, names());
    // Asked for, the usage text goes to standard output with status 0. After a mistake the same
    // text goes to standard error with status 2.
    EXPECT_EQ(kReportAllRead, run({"--help"}));
    EXPECT_TRUE(out_.starts_with("usage: zafirek2-report")) << out_;
    EXPECT_EQ(kReportAllRead, run({"--version"}));
    EXPECT_TRUE(out_.starts_with("zafirek2-report (ZAFIREK-2) ")) << out_;
}

TEST_F(ReportFolder, OutputFilesAreReplacedWholeAndNothingElseIsWritten) {
    // The score file lies in a subfolder, so the listing of dir_ shows the outputs and that one
    // folder.
    fs::create_directory(path("scores"));
    // The name holds characters that mean something in HTML and in CSV: angle brackets, a comma
    // and an equals sign. The cell expected below starts at the <, so the quote typed first is not
    // part of the reported name.
    std::ofstream(path("scores/!CSTUDE.ZF2"), std::ios::binary) << playedFile("\"<I>,=X", "OPC", 3);
    put("class.html", "an older report");
    ::umask(022);
    EXPECT_EQ(kReportAllRead,
              run({"--csv", path("opc"), "--html=" + path("class.html"), path("scores")}));
    EXPECT_EQ("", err_);
    EXPECT_EQ("", out_) << "with output files named nothing goes to standard output";
    // One --csv prefix gives four files, with a dash between "opc" and the plain name. The page
    // takes the place of the older report, and no temporary file is left among them.
    const std::vector<std::string> written{"class.html",       "opc-answers.csv",
                                           "opc-sections.csv", "opc-students.csv",
                                           "opc-verbs.csv",    "scores"};
    EXPECT_EQ(written, names());
    // The umask of 022 set above takes the write permission for group and others from 0666, which
    // leaves 0644. A temporary file kept private at 0600 and renamed as it is would fail here.
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read,
              fs::status(path("class.html")).permissions());

    std::ifstream html(path("class.html"));
    const std::string page((std::istreambuf_iterator<char>(html)),
                           std::istreambuf_iterator<char>());
    EXPECT_TRUE(page.starts_with("<!doctype html>"));
    EXPECT_EQ(std::string::npos, page.find("<I>,=X")) << "the typed name is escaped";
    EXPECT_NE(std::string::npos, page.find("&lt;I&gt;,=X"));

    // Opened as binary, so the mark in the first three bytes and the CR LF line ends are compared
    // as written.
    std::ifstream csv(path("opc-students.csv"), std::ios::binary);
    const std::string students((std::istreambuf_iterator<char>(csv)),
                               std::istreambuf_iterator<char>());
    EXPECT_TRUE(
        students.starts_with("\xEF\xBB\xBF"
                             "file,name,section,date,time,saves,"))
        << students;
    // A comma means quotes; a typed "=" never reaches a spreadsheet as a
    // formula, not even after the comma; the date as YYYY-MM-DD.
    EXPECT_NE(std::string::npos,
              students.find(",\"<I>,'=X\",OPC,1996-03-15,10:42:07,1,2,73,3,yes,"))
        << students;
    std::ifstream verbsFile(path("opc-verbs.csv"), std::ios::binary);
    const std::string verbs((std::istreambuf_iterator<char>(verbsFile)),
                            std::istreambuf_iterator<char>());
    // The CR LF in front ties the match to the start of a row, so "2," can't match inside 12 or
    // 72. The form =1+1 carries the apostrophe that keeps a spreadsheet from calculating it.
    EXPECT_NE(std::string::npos, verbs.find("\r\n2,ARRIVE,ARRIVED,1,1,1,1,1,1,1,0,2,'=1+1 x1\r\n"))
        << verbs;
    // An ordinary form gets no apostrophe: WRAPED stands as it was typed.
    EXPECT_NE(std::string::npos, verbs.find("\r\n1,WRAP,WRAPPED,1,1,1,1,1,1,1,0,2,WRAPED x1\r\n"))
        << verbs;

    // A folder that does not exist: the report says so; nothing is left behind.
    EXPECT_EQ(kReportSomeSkipped, run({"--html", path("missing/class.html"), path("scores")}));
    EXPECT_EQ(
        (std::vector<std::string>{"zafirek2-report: cannot write " + path("missing/class.html") +
                                  ": No such file or directory"}),
        errLines());
    EXPECT_EQ(written, names());
    // Outputs made side by side still tell of themselves in the options' order.
    EXPECT_EQ(kReportSomeSkipped, run({"--csv", path("missing/c"), "--html",
                                       path("missing/class.html"), path("scores")}));
    std::vector<std::string> expected;
    // The order is not alphabetical: the four CSV files of the first option, students first and
    // sections last, then the page of the second option.
    for (const char* name :
         {"c-students.csv", "c-verbs.csv", "c-answers.csv", "c-sections.csv", "class.html"}) {
        expected.push_back("zafirek2-report: cannot write " + path("missing/") + name +
                           ": No such file or directory");
    }
    EXPECT_EQ(expected, errLines());
    EXPECT_EQ(written, names());
}

// The installed program itself: its exit status and standard error.
TEST_F(ReportFolder, TheProgramExitsWithTheStatusAndLines) {
    put("!CSTUDE.ZF2", playedFile("STUDENT1", "OPC", 3));
    put("!DBAD.ZF2", "x");
    // The arguments are passed to the shell as they stand, so callers put quotes around paths.
    // err.txt lies in the folder being read, but its name isn't that of a score file and it is
    // removed after each run.
    const auto runProgram = [&](const std::string& args, std::string& err) {
        // In English whatever the locale: the Turkish has a test of its own.
        const std::string command = "LANGUAGE=en " + std::string(ZAFIREK_REPORT_PROGRAM) + " " +
                                    args + " 2>" + path("err.txt") + " >/dev/null";
        const int status = std::system(command.c_str());
        std::ifstream in(path("err.txt"));
        err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        fs::remove(path("err.txt"));
        // std::system returns a wait status, not the exit status itself. A program ended by a
        // signal gives -1, which no check below accepts.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string err;
    EXPECT_EQ(0, runProgram("'" + path("!CSTUDE.ZF2") + "'", err));
    EXPECT_EQ("", err);
    // The folder holds the good file and "!DBAD.ZF2", so this run ends with 1 for the single bad
    // one. Its one byte has no line end and is reported as cut short.
    EXPECT_EQ(1, runProgram("'" + dir_.string() + "'", err));
    EXPECT_EQ(
        "zafirek2-report: " + dir_.string() + "/!DBAD.ZF2: cut short: the last line has no CR LF\n",
        err);
    EXPECT_EQ(2, runProgram("--bogus", err));
    EXPECT_TRUE(err.starts_with("zafirek2-report: unknown option --bogus\n")) << err;
}

TEST(ClassReport, TalliesFirstTriesAndWrongFormsPerStudent) {
    ClassReport report;
    // Added as B, then A, so that finding A first after finish() shows the students are sorted by
    // name and not kept in the order of adding.
    for (const char* name : {"B", "A"}) {
        LessonPlayer p;
        p.loginName = name;
        // One wrong spelling and three wrong typed forms for word 1, for each student. With the
        // right answer that follows, that makes 2 tries at the spelling and 4 at the typed form,
        // so the tallies for two students are 4 and 8.
        p.wrongSpelling[1] = {1};
        p.wrongAnswers[1] = {"WRAPED", "WRAPED", "WRAPT"};
        p.pressF10When = [](const LessonPlayer& q) { return q.state.wordNumber == 3; };
        p.play();
        const std::string bytes = p.scripted.fileBytes(p.scripted.fileNames().at(0));
        const ScoreFileReading reading = readScoreFile(bytes);
        ASSERT_TRUE(reading.ok) << reading.reason;
        report.add(name, reading.record);
    }
    report.finish();
    ASSERT_EQ(2u, report.students().size());
    EXPECT_EQ("A", report.students()[0].loginName);
    const QuestionTally& spelling = report.tally(1, Question::Spelling);
    EXPECT_EQ(2, spelling.students);
    EXPECT_EQ(0, spelling.firstTryRight);
    EXPECT_EQ(4, spelling.tries);
    const QuestionTally& typed = report.tally(1, Question::Typed);
    EXPECT_EQ(8, typed.tries);
    // Up to five verbs are asked for and one comes back: word 2 was spelled right at the first try
    // by both and doesn't fill up the list.
    EXPECT_EQ(std::vector<int>{1}, report.hardestVerbs(Question::Spelling, 5));
    // Four wrong entries of WRAPED and two of WRAPT make two forms, not six: repeated forms are
    // gathered.
    const std::vector<WrongForm> forms = report.commonWrongForms(1, 5);
    ASSERT_EQ(2u, forms.size());
    EXPECT_EQ("WRAPED", forms[0].form);
    EXPECT_EQ(2, forms[0].students);  // typed twice by each, counted once per student
    EXPECT_EQ(0, report.tally(3, Question::Spelling).students);  // word 3 only begun
    EXPECT_TRUE(report.detail(report.students()[0]).empty()) << "detail kept only when asked for";
}

}  // namespace
}  // namespace zafirek

namespace zafirek {
namespace {

// A file that can't be opened reads as an empty string. A comparison with known contents therefore
// also fails when the file is gone.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Outputs are never inputs: each refusal is a usage error that names the
// output and leaves every file as it was.
TEST_F(ReportFolder, OutputsThatWouldReplaceAScoreFileOrAnInputAreRefused) {
    const std::string score = playedFile(
        "AY\x9E"
        "E",
        "OPA", 3);
    put("!AAYSE.ZF2", score);
    put("!BMEHM.zf2", playedFile("MEHMET", "OPB", 2));
    put("kept.txt", score);  // a score file under another name
    put("notes.html", "notes");
    // Needed by two cases: the folder itself as an output, and "out/../a", which is another way to
    // write "a". The second must be seen as the same file although the two texts differ.
    fs::create_directory(path("out"));
    ASSERT_EQ(0, ::mkfifo(path("pipe").c_str(), 0600));
    // The link leads to a device, and notes-link.html leads to an ordinary file. Both are refused
    // for being links, so what lies behind a link makes no difference to the message.
    fs::create_symlink("/dev/null", path("null-link"));
    fs::create_symlink(path("notes.html"), path("notes-link.html"));
    // The cases part the reasons from one another. "!NEW.ZF2" doesn't exist and is refused for its
    // name alone; "kept.txt" has a harmless name and is refused for what it holds; "notes.html" is
    // refused because it is also given as an input.
    struct Case {
        std::vector<std::string> args;
        std::string message;  // the first line on standard error
    } const cases[] = {
        {{"--html", path("!AAYSE.ZF2"), path("!BMEHM.zf2")},
         "--html: " + path("!AAYSE.ZF2") +
             ": a score file's name (!*.ZF2): the report never replaces a score file"},
        {{"--html", path("!NEW.ZF2"), dir_.string()},
         "--html: " + path("!NEW.ZF2") +
             ": a score file's name (!*.ZF2): the report never replaces a score file"},
        {{"--html", path("kept.txt"), dir_.string()},
         "--html: " + path("kept.txt") + ": holds a score file: the report never replaces one"},
        {{"--html", path("notes.html"), path("notes.html"), dir_.string()},
         "--html: " + path("notes.html") +
             ": also a file to read; the report never replaces its input"},
        {{"--csv", path("a"), "--html", path("a-students.csv"), dir_.string()},
         "--html: " + path("a-students.csv") + ": the same file as " + path("a-students.csv") +
             " of --csv " + path("a")},
        {{"--csv", path("out/../a"), "--html", path("a-verbs.csv"), dir_.string()},
         "--html: " + path("a-verbs.csv") + ": the same file as " + path("out/../a-verbs.csv") +
             " of --csv " + path("out/../a")},
        {{"--html", path("pipe"), dir_.string()},
         "--html: " + path("pipe") + ": not a regular file (a device, a pipe or a socket)"},
        {{"--html", "/dev/null", dir_.string()},
         "--html: /dev/null: not a regular file (a device, a pipe or a socket)"},
        {{"--html", path("null-link"), dir_.string()},
         "--html: " + path("null-link") +
             ": a symbolic link, which would be replaced by a file: name the file itself, or - "
             "for standard output"},
        {{"--html", path("notes-link.html"), dir_.string()},
         "--html: " + path("notes-link.html") +
             ": a symbolic link, which would be replaced by a file: name the file itself, or - "
             "for standard output"},
        {{"--html", path("out"), dir_.string()}, "--html: " + path("out") + ": a folder"},
        {{"--csv", path("a"), path("a-answers.csv")}, ""},  // a new name given as an input too
    };
    const std::vector<std::string> before = names();
    for (const Case& c : cases) {
        // args[1] is the value of the first option, which tells the cases apart better than the
        // option's name.
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(kReportUsageError, run(c.args));
        ASSERT_FALSE(errLines().empty());
        // The last case gives no message, so its wording is left open; the status, the usage text
        // and the untouched files are still checked.
        if (!c.message.empty()) {
            EXPECT_EQ("zafirek2-report: " + c.message, errLines()[0]);
        }
        EXPECT_NE(std::string::npos, err_.find("usage: zafirek2-report")) << err_;
        EXPECT_EQ("", out_);
        EXPECT_EQ(before, names());
        // The listing alone would miss a file overwritten under its own name, so the contents are
        // compared too.
        EXPECT_EQ(score, fileText(path("!AAYSE.ZF2")));
        EXPECT_EQ(score, fileText(path("kept.txt")));
        EXPECT_EQ("notes", fileText(path("notes.html")));
    }
}

TEST_F(ReportFolder, ThePageGoesToStandardOutputAndAFolderPrefixTakesPlainNames) {
    put("!AAYSE.ZF2", playedFile("AYSE", "OPA", 3));
    fs::create_directory(path("out"));
    // A prefix ending in a slash names a folder, and its files are called "students.csv" and so
    // on, without the dash that "opc" gets in "opc-students.csv". The dash given to --html sends
    // the page to standard output.
    EXPECT_EQ(kReportAllRead, run({"--html", "-", "--csv", path("out") + "/", dir_.string()}));
    EXPECT_TRUE(out_.starts_with("<!doctype html>")) << out_.substr(0, 40);
    // The last bytes are checked as well: a message or a text report printed after the page would
    // spoil it for whoever reads the output.
    EXPECT_TRUE(out_.ends_with("</html>\n"));
    EXPECT_EQ((std::vector<std::string>{"!AAYSE.ZF2", "out"}), names());
    std::vector<std::string> csvs;
    for (const auto& entry : fs::directory_iterator(path("out"))) {
        csvs.push_back(entry.path().filename());
    }
    std::sort(csvs.begin(), csvs.end());
    EXPECT_EQ(
        (std::vector<std::string>{"answers.csv", "sections.csv", "students.csv", "verbs.csv"}),
        csvs);
    // The dash that --html accepts is refused here with status 2, because four files can't share
    // one stream.
    EXPECT_EQ(kReportUsageError, run({"--csv", "-", dir_.string()}));
    EXPECT_EQ(
        "zafirek2-report: --csv -: the CSV report is four files; give a PREFIX for their "
        "names",
        errLines().at(0));
}

// F10 at the title writes "!.ZF2": a normal file of the program, reported as
// a lesson nobody began, never as a file skipped.
TEST_F(ReportFolder, ALessonNobodyLoggedInToIsReportedAndKeepsTheStatusZero) {
    LessonPlayer p;
    // True from the first time it is asked, so F10 comes before a section or a name is typed. The
    // file name then has nothing between "!" and the dot.
    p.pressF10When = [](const LessonPlayer&) { return true; };
    p.play();
    put("!.ZF2", p.scripted.fileBytes("!.ZF2"));
    // Status 0 and an empty err_ although the report counts no students: the file was read, it
    // just has nobody in it.
    EXPECT_EQ(kReportAllRead, run({dir_.string()}));
    EXPECT_EQ("", err_);
    EXPECT_NE(std::string::npos, out_.find("Class report: 0 students\n1 lesson was stopped before "
                                           "anyone logged in (" +
                                           dir_.string() + "/!.ZF2).\n"))
        << out_;
    // A real student joins the folder, so the page has something else to show and must still
    // mention the lesson that was stopped.
    put("!AAYSE.ZF2", playedFile("AYSE", "OPA", 3));
    EXPECT_EQ(kReportAllRead, run({"--html", path("class.html"), dir_.string()}));
    EXPECT_NE(std::string::npos,
              fileText(path("class.html")).find("1 lesson was stopped before anyone logged in ("))
        << "said in the page too";
}

// The same folder under two paths is read once and says nothing of it; a
// file's name reaches standard error with nothing that could turn or hide
// text.
TEST_F(ReportFolder, AFolderTwiceAndNamesThatWouldHideText) {
    put("!AAYSE.ZF2", playedFile("AYSE", "OPA", 3));
    // The same folder written in three ways, "/./" and a slash at the end among them. One student
    // in the report shows that the paths are compared by what they lead to and not by their text.
    EXPECT_EQ(kReportAllRead, run({dir_.string(), dir_.string() + "/./", dir_.string() + "/"}));
    EXPECT_EQ("", err_);
    EXPECT_NE(std::string::npos, out_.find("Class report: 1 student\n")) << out_;

    put("!Aevil\xE2\x80\xAE"
        "txt.ZF2",
        "x");  // a right-to-left override
    // The split after \x9B is needed because 2 is a hex digit and would become part of the escape.
    put("!Bcsi\xC2\x9B"
        "2J.ZF2",
        "x");  // a C1 control: CSI
    put("!Ctab\t.ZF2", "x");
    // The files are bad on purpose, since a name gets to standard error only with a message. The
    // two invisible characters appear as [U+202E] and [U+009B], and the tab as the visible symbol
    // U+2409.
    EXPECT_EQ(kReportSomeSkipped, run({dir_.string()}));
    EXPECT_EQ((std::vector<std::string>{
                  "zafirek2-report: " + dir_.string() +
                      "/!Aevil[U+202E]txt.ZF2: cut short: the last line has no CR LF",
                  "zafirek2-report: " + dir_.string() +
                      "/!Bcsi[U+009B]2J.ZF2: cut short: the last line has no CR LF",
                  "zafirek2-report: " + dir_.string() +
                      "/!Ctab\xE2\x90\x89.ZF2: cut short: the last line has no CR LF"}),
              errLines());
}

// Every usage error names what was wrong.
TEST_F(ReportFolder, UsageErrorsNameTheArgument) {
    // The pairs with --version show that the order doesn't matter and that the first other
    // argument is the one named: "--version --csv a" complains of --csv, not of a.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--pdf", "x"}, "unknown option --pdf"},
        {{"-x"}, "unknown option -x"},
        {{"--csv"}, "--csv needs a value"},
        {{"--html="}, "--html needs a value"},
        {{"--html", "a", "--html", "b"}, "--html given twice"},
        {{"--version", "x"}, "--version is given alone, not with x"},
        {{"x", "--version"}, "--version is given alone, not with x"},
        {{"--version", "--csv", "a"}, "--version is given alone, not with --csv"},
    };
    for (const auto& [args, message] : cases) {
        EXPECT_EQ(kReportUsageError, run(args)) << message;
        EXPECT_EQ("zafirek2-report: " + message, errLines().at(0));
    }
    // The short form gives the same usage text as --help, with status 0.
    EXPECT_EQ(kReportAllRead, run({"-h"}));
    EXPECT_TRUE(out_.starts_with("usage: zafirek2-report")) << out_;
}

// A class folder on a web server keeps every save under a name of its own:
// the report shows each lesson run once, by its latest save, and namesakes
// from two stations as two students. Other names stand alone.
TEST_F(ReportFolder, AClassFolderShowsEachLessonRunOnceByItsLatestSave) {
    // Two lessons of the same student that differ in how far they went, word 3 and word 5. The
    // word reached thus tells which save a row was made from.
    const std::string early = playedFile("MEHMET", "OPA", 3);
    const std::string late = playedFile("MEHMET", "OPA", 5);
    struct Case {
        std::string what;
        std::vector<std::string> files;  // in the folder, "+" before a later save's name
        std::vector<std::string> shown;  // the rows' files
    };
    // A full name has three parts after the student's: eight characters for the station, six for
    // the lesson run and three digits for the number of the save. Files that agree in all but the
    // number are one run, and the highest number is shown: of 001, 010 and 009 it is 010. A part
    // that is too short, in small letters, with an underscore, numbered 000 or joined by a dash
    // breaks the pattern, so those nine files give nine rows.
    const std::vector<Case> cases = {
        {"namesakes on two stations",
         {"!AMEHME~K7X2M9Q4~TZ8P3A~001.ZF2", "!AMEHME~AB2CD3EF~TZ8P3A~001.ZF2"},
         {"!AMEHME~AB2CD3EF~TZ8P3A~001.ZF2", "!AMEHME~K7X2M9Q4~TZ8P3A~001.ZF2"}},
        {"one station saving twice",
         {"!AMEHME~K7X2M9Q4~TZ8P3A~001.ZF2", "+!AMEHME~K7X2M9Q4~TZ8P3A~002.ZF2"},
         {"!AMEHME~K7X2M9Q4~TZ8P3A~002.ZF2"}},
        {"the highest number stands, whatever the order",
         {"!AMEHME~K7X2M9Q4~TZ8P3A~001.ZF2", "+!AMEHME~K7X2M9Q4~TZ8P3A~010.ZF2",
          "!AMEHME~K7X2M9Q4~TZ8P3A~009.ZF2"},
         {"!AMEHME~K7X2M9Q4~TZ8P3A~010.ZF2"}},
        {"two lessons on one station",
         {"!AMEHME~K7X2M9Q4~TZ8P3A~001.ZF2", "!AMEHME~K7X2M9Q4~QQ7P3A~001.ZF2"},
         {"!AMEHME~K7X2M9Q4~QQ7P3A~001.ZF2", "!AMEHME~K7X2M9Q4~TZ8P3A~001.ZF2"}},
        {"a plain file beside suffixed ones",
         {"!AMEHME.ZF2", "!AMEHME~K7X2M9Q4~TZ8P3A~001.ZF2", "+!AMEHME~K7X2M9Q4~TZ8P3A~002.ZF2"},
         {"!AMEHME.ZF2", "!AMEHME~K7X2M9Q4~TZ8P3A~002.ZF2"}},
        {"malformed suffixes stand alone",
         {"!AMEHME~K7X2M9Q~TZ8P3A~001.ZF2", "!AMEHME~K7X2M9Q~TZ8P3A~002.ZF2",
          "!AMEHME~k7x2m9q4~TZ8P3A~001.ZF2", "!AMEHME~k7x2m9q4~TZ8P3A~002.ZF2",
          "!AMEHME~K7X2M9Q_~TZ8P3A~001.ZF2", "!AMEHME~K7X2M9Q_~TZ8P3A~002.ZF2",
          "!AMEHME~K7X2M9Q4~TZ8P3A~000.ZF2", "!AMEHME~K7X2M9Q4~TZ8P3A~01.ZF2",
          "!AMEHME~K7X2M9Q4-TZ8P3A~003.ZF2"},
         {"!AMEHME~K7X2M9Q4-TZ8P3A~003.ZF2", "!AMEHME~K7X2M9Q4~TZ8P3A~000.ZF2",
          "!AMEHME~K7X2M9Q4~TZ8P3A~01.ZF2", "!AMEHME~K7X2M9Q_~TZ8P3A~001.ZF2",
          "!AMEHME~K7X2M9Q_~TZ8P3A~002.ZF2", "!AMEHME~K7X2M9Q~TZ8P3A~001.ZF2",
          "!AMEHME~K7X2M9Q~TZ8P3A~002.ZF2", "!AMEHME~k7x2m9q4~TZ8P3A~001.ZF2",
          "!AMEHME~k7x2m9q4~TZ8P3A~002.ZF2"}},
    };
    for (const Case& c : cases) {
        const fs::path folder = dir_ / "class";
        // Starts from an empty folder, or the files of the case before would add rows to this one.
        fs::remove_all(folder);
        fs::create_directory(folder);
        std::set<std::string> later;
        // Taken by copy because the plus sign is cut off in the next line. erase() changes the
        // name in place, so the file is then created without the sign.
        for (std::string name : c.files) {
            if (name.starts_with('+')) later.insert(name.erase(0, 1));
            std::ofstream(folder / name, std::ios::binary) << (later.contains(name) ? late : early);
        }
        EXPECT_EQ(kReportAllRead, run({"--csv", path("out"), folder.string()})) << c.what << err_;
        std::ifstream csv(path("out-students.csv"), std::ios::binary);
        std::vector<std::string> shown;
        std::string line;
        std::getline(csv, line);  // the header
        while (std::getline(csv, line)) {
            // The first cell is the path of the file, taken up to the first comma. This works
            // because neither the folder nor the names used here hold a comma, which would put the
            // cell in quotes.
            const std::string file = fs::path(line.substr(0, line.find(','))).filename().string();
            shown.push_back(file);
            // The row is the file's: the later save's lesson went on to word 5.
            const std::string reached = later.contains(file) ? ",73,5,yes," : ",73,3,yes,";
            EXPECT_NE(std::string::npos, line.find(reached)) << c.what << ": " << line;
        }
        EXPECT_EQ(c.shown, shown) << c.what;
    }
}

// Each student's verbs wait in a temporary file; where none can be made the
// outputs are the same, kept in memory instead.
TEST_F(ReportFolder, AFileUnderSeveralNamesInALargeFolderIsReadOnceByItsFirstName) {
    // More files than are read at a time, with other names for files met
    // far earlier or in the same stretch: each read once, by its first
    // name, as the listing orders them.
    const std::string bytes = playedFile("AYSE", "OPA", 5);
    fs::create_directory(path("class"));
    // The same hundred files without second names: its outputs are what the folder with the links
    // must match.
    fs::create_directory(path("plain"));
    char name[32];
    for (int i = 0; i < 100; ++i) {
        std::snprintf(name, sizeof name, "!A%03d.ZF2", i);
        std::ofstream(path("class/") + name, std::ios::binary) << bytes;
        std::ofstream(path("plain/") + name, std::ios::binary) << bytes;
    }
    // Each chosen file gets two more names. "!A033L.ZF2" sorts right after "!A033.ZF2", because
    // the dot comes before L, so the two are met close together. "!B033.ZF2" sorts after the whole
    // A series and is met far from its first name. One is a symbolic link and the other a hard
    // link, so both kinds must be recognised.
    for (const int i : {0, 1, 33, 64, 98}) {
        std::snprintf(name, sizeof name, "!A%03d.ZF2", i);
        const std::string first = path("class/") + name;
        std::snprintf(name, sizeof name, "!B%03d.ZF2", i);
        fs::create_hard_link(first, path("class/") + name);
        std::snprintf(name, sizeof name, "!A%03dL.ZF2", i);
        fs::create_symlink(first, path("class/") + name);
    }
    std::vector<std::string> outputs;
    for (const char* folder : {"class", "plain"}) {
        ASSERT_EQ(kReportAllRead, run({"--csv", path(std::string(folder) + "-"), "--html",
                                       path(std::string(folder) + ".html"), path(folder)}))
            << err_;
        EXPECT_EQ("", err_);
        std::string all;
        for (const char* output : {"-students.csv", "-verbs.csv", "-answers.csv", ".html"}) {
            std::ifstream in(path(folder + std::string(output)), std::ios::binary);
            all +=
                std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        // The folder's own name aside, the outputs of both must be the same.
        const std::string shown = path(folder);
        // Ends because the X put in doesn't contain the path that is searched for, so each round
        // leaves one fewer.
        for (std::size_t at; (at = all.find(shown)) != std::string::npos;) {
            all.replace(at, shown.size(), "X");
        }
        outputs.push_back(all);
    }
    // Shows that a late file is in the output, so that the two checks for missing names don't pass
    // on an empty one.
    EXPECT_NE(std::string::npos, outputs[0].find("!A098.ZF2"));
    EXPECT_EQ(std::string::npos, outputs[0].find("!B0")) << "a second name is never shown";
    EXPECT_EQ(std::string::npos, outputs[0].find("L.ZF2")) << "nor a link to a file read";
    EXPECT_EQ(outputs[1], outputs[0]);

    // The same when the listing is sorted a few names at a time.
    std::vector<std::string> readings;
    // A limit of 3 is far below the 110 names in the folder, so the listing can't be sorted in one
    // go, while the other round uses the program's own limit.
    for (const std::size_t namesInMemory : {FolderNames::kNamesInMemory, std::size_t{3}}) {
        MemoryDetailStore names;
        ClassReport report(true);
        std::ostringstream messages;
        ScoreFileInputs inputs(report, messages, names, namesInMemory);
        inputs.readPaths({path("class")});
        report.finish();
        // The count of files, the messages, the text report and the answers are joined into one
        // string, so a difference in one of them makes the comparison below fail.
        readings.push_back(std::to_string(inputs.filesFound()) + messages.str() +
                           renderText(report) + wholeOutput(renderAnswersCsv, report));
    }
    EXPECT_NE(std::string::npos, readings[0].find("!A098.ZF2"));
    EXPECT_EQ(readings[0], readings[1]);
}

// A file of one name is looked up again only where it could be met again:
// linked to from any folder read, or named; wherever it is met first.
TEST_F(ReportFolder, AFileMetAgainInAnotherFolderOrByNameIsReadOnce) {
    fs::create_directory(path("one"));
    fs::create_directory(path("two"));
    put("one/!AAYSE.ZF2", playedFile("AYSE", "OPA", 3));
    put("one/!BMEHM.ZF2", playedFile("MEHMET", "OPB", 3));
    // The links cross over: in "two" the A name leads to the B file of "one", and the C name to
    // its A file. The order of names in one folder thus says nothing about the order in the other.
    fs::create_symlink(path("one/!AAYSE.ZF2"), path("two/!CLINK.ZF2"));
    fs::create_symlink(path("one/!BMEHM.ZF2"), path("two/!ALINK.ZF2"));
    // The same two files are met first as a folder's entry, through a link in another folder, by
    // their own name, and by a link named directly. Whichever comes first, the result must be two
    // students and no message.
    const std::vector<std::vector<std::string>> cases = {
        {path("one"), path("two")},
        {path("two"), path("one")},
        {path("one"), path("one/!BMEHM.ZF2")},
        {path("one/!BMEHM.ZF2"), path("one")},
        {path("two/!ALINK.ZF2"), path("one")},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        EXPECT_EQ(kReportAllRead, run(args));
        EXPECT_EQ("", err_);
        EXPECT_NE(std::string::npos, out_.find("Class report: 2 students\n")) << out_;
    }
    // An output the folder links to is an input.
    put("notes.html", "notes");
    // The link has a score file's name, so reading the folder would read notes.html through it.
    // Writing the page there is refused although notes.html is neither named as an input nor a
    // score file.
    fs::create_symlink(path("notes.html"), path("two/!ZNOTES.ZF2"));
    EXPECT_EQ(kReportUsageError, run({"--html", path("notes.html"), path("two")}));
    EXPECT_EQ("zafirek2-report: --html: " + path("notes.html") +
                  ": also a file to read; the report never replaces its input",
              errLines().at(0));
    EXPECT_EQ("notes", fileText(path("notes.html")));
}

TEST_F(ReportFolder, OutputsAreTheSameWithoutATemporaryFolder) {
    fs::create_directory(path("class"));
    std::ofstream(path("class/!AAYSE.ZF2"), std::ios::binary) << playedFile("AYSE", "OPA", 5);
    std::ofstream(path("class/!BALI.ZF2"), std::ios::binary) << playedFile("ALI", "OPB", 74);
    const char* before = std::getenv("TMPDIR");
    // Copied before the first setenv, which may change or free the text that getenv pointed to.
    // After that, before is only compared with null.
    const std::string kept = before ? before : "";
    std::vector<std::string> outputs;
    // The first round puts the temporary file into the class folder itself, where a name left
    // behind would show in the count at the end. The second names a folder that doesn't exist, so
    // no temporary file can be made there.
    for (const std::string& tmp : {path("class"), path("missing")}) {
        ::setenv("TMPDIR", tmp.c_str(), 1);
        ASSERT_EQ(kReportAllRead,
                  run({"--csv", path("out"), "--html", path("out.html"), path("class")}))
            << err_;
        std::string all;
        for (const char* name : {"out-answers.csv", "out-students.csv", "out.html"}) {
            std::ifstream in(path(name), std::ios::binary);
            all +=
                std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        outputs.push_back(all);
    }
    // A variable that was not set is removed again and not set to an empty text, as the two are
    // different for programs that look at it later.
    if (before) {
        ::setenv("TMPDIR", kept.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    EXPECT_NE(std::string::npos, outputs[0].find("WRAPED")) << "the answers are in the outputs";
    EXPECT_EQ(outputs[0], outputs[1]);
    // Counts the entries of the folder: the two score files and nothing more.
    EXPECT_EQ(2u, std::distance(fs::directory_iterator(path("class")), fs::directory_iterator()))
        << "the temporary file has no name";
}

}  // namespace
}  // namespace zafirek
