// The stop screen and the teacher's menu: layout, the blink, every menu entry,
// the abort key after the lesson, restart, and a save that fails.
#include "records/teacher_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/session.h"
#include "lesson_player.h"
#include "records/score_file.h"
#include "support/harness.h"

namespace zafirek {
namespace {

using test::Harness;
using test::LessonPlayer;

// The message blinks in three rounds, each 500 ticks blank and then 500 ticks shown, so a stop
// screen reached at tick 0 begins its save at tick 3000.
constexpr Ticks kBlinkEndTick = 3000;

// Sets the state of a finished lesson without playing one: a single player on turn at word 74,
// held in roster slot 1 because players count from 1. The stop screen or the menu can then be
// called directly.
void endOfLesson(Harness& h, long long score = 57) {
    h.prepareLesson();
    h.state.playerCount = 1;
    h.state.currentPlayer = 1;
    h.state.wordNumber = 74;
    h.state.roster[1] = {"STUDENT1", "OPC", score};
}

// Runs `body` until the script runs out or control leaves it; returns the transfer.
std::optional<ControlTransfer> runUntilLeft(Harness& h, const std::function<void()>& body) {
    // The result of runUntilStuck is not used: a body that returns and one left waiting for a key
    // both give nullopt, so a value means that a ControlTransfer was thrown.
    try {
        h.runUntilStuck(body);
    } catch (const ControlTransfer& transfer) {
        return transfer;
    }
    return std::nullopt;
}

// The search resumes one character after each hit, so overlapping hits count separately: "aa" is
// found twice in "aaa".
int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

// --- stop screen ----------------------------------------------------------------

TEST(StopScreen, ShowsQuestionAndScoresThenBlinksThreeTimes) {
    // Each limit is one tick short of a change in the blink. With 499 the wait for tick 500 throws
    // while the message is still hidden; with 999 that wait passes, the message appears, and the
    // wait for tick 1000 throws with it on the screen.
    const struct {
        Ticks limit;
        bool messageShown;
    } cases[] = {{499, false}, {999, true},   {1499, false},
                 {1999, true}, {2499, false}, {2999, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        Harness h;
        endOfLesson(h, -2);
        h.platform.setTickLimit(c.limit);
        EXPECT_TRUE(h.runUntilStuck([&] { runStopScreen(h.state, h.console); }));
        EXPECT_EQ("STOPPED AFTER QUESTION : 74", h.trimmedRow(8));
        EXPECT_EQ("SCORES", h.trimmedRow(10));
        EXPECT_EQ("STUDENT1      SCORES: -2", h.trimmedRow(11));
        EXPECT_EQ(c.messageShown ? "STOP! CALL THE TEACHER." : "", h.trimmedRow(20));
        EXPECT_TRUE(h.platform.fileNames().empty()) << "saved before the blink ended";
    }
}

TEST(StopScreen, SavesAtRow21AfterTheBlinkThenShowsTheMenu) {
    Harness h;
    endOfLesson(h);
    h.platform.failSaves(ENOSPC);
    EXPECT_TRUE(h.runUntilStuck([&] { runStopScreen(h.state, h.console); }));
    // No key is scripted, so the wait on the failure report runs the script out. A save takes no
    // ticks by default, which leaves the clock exactly where the blink ended.
    EXPECT_EQ(kBlinkEndTick, h.platform.now());
    EXPECT_GOLDEN(h, "stop_save_failed");

    // The report waits for a key, then the teacher's menu follows.
    Harness g;
    endOfLesson(g);
    g.platform.failSaves(ENOSPC);
    g.platform.key(kBlinkEndTick + 10, " ");
    EXPECT_TRUE(g.runUntilStuck([&] { runStopScreen(g.state, g.console); }));
    EXPECT_EQ("TEACHER'S MENU", g.trimmedRow(5));
    EXPECT_TRUE(g.platform.fileNames().empty());
}

// What the teacher sees while the file is written: a slow stick must not look
// like a hung program.
TEST(StopScreen, SavingScoresIsOnTheScreenWhileTheFileIsWritten) {
    Harness h;
    endOfLesson(h);
    h.platform.typeLine(kBlinkEndTick + 10, "4");
    std::vector<std::vector<std::string>> shownDuringSaves;
    h.platform.onSaveStart([&shownDuringSaves](ScriptedPlatform& s) {
        // Reads the frame last handed to the platform, not the console's own pixels: a message
        // drawn but not yet presented would be invisible to the teacher and must fail the test.
        const ScreenText shown = readScreen(s.lastPresented());
        std::vector<std::string> rows;
        for (const int r : {8, 20, 21, 22}) rows.push_back(shown.rows.at(r - 1));
        // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row
        // is erased and compares as "".
        for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
        shownDuringSaves.push_back(rows);
    });
    EXPECT_TRUE(h.runUntilStuck([&] { runStopScreen(h.state, h.console); }));
    const std::vector<std::vector<std::string>> expected = {
        // the stop screen's save: below the message, at row 21
        {"STOPPED AFTER QUESTION : 74", "STOP! CALL THE TEACHER.", "SAVING SCORES ...", ""},
        // choice 4 of the menu: below the entry, at row 22
        {"", "", "YOUR CHOICE: ? 4", "SAVING SCORES ..."},
    };
    EXPECT_EQ(expected, shownDuringSaves);
    EXPECT_EQ("TEACHER'S MENU", h.trimmedRow(5)) << "the menu after the save";
    EXPECT_EQ("", h.trimmedRow(22));
}

TEST(StopScreen, StoppedAtTheTitleListsNoPlayer) {
    Harness h;
    h.platform.f10(1);
    // F10 arrives at tick 1, so the blink would end at 3001. The limit of 2999 stops the run with
    // the message shown and before anything is saved.
    h.platform.setTickLimit(2999);
    EXPECT_TRUE(h.runUntilStuck([&] { runSession(h.console, h.state); }));
    EXPECT_GOLDEN(h, "stop_no_player");
}

// --- teacher's menu ---------------------------------------------------------------

TEST(TeacherMenu, Layout) {
    Harness h;
    endOfLesson(h);
    EXPECT_TRUE(h.runUntilStuck([&] { runTeacherMenu(h.state, h.console); }));
    EXPECT_GOLDEN(h, "menu_choice");
}

TEST(TeacherMenu, EntriesThatAreNoChoiceRedrawTheMenu) {
    // Entries are not read as loose numbers: "01", "4." and "1 " are refused although each holds a
    // valid digit. Blanks before the digit and quotes around it are accepted, as the cases of the
    // next test show.
    for (const std::string entry : {"5", "12", "", "A", "1 ", "4.", "01", "5,1"}) {
        SCOPED_TRACE("entry <" + entry + ">");
        Harness h;
        endOfLesson(h);
        h.platform.typeLine(10, entry);
        EXPECT_FALSE(runUntilLeft(h, [&] { runTeacherMenu(h.state, h.console); }));
        EXPECT_EQ("TEACHER'S MENU", h.trimmedRow(5));
        EXPECT_EQ("YOUR CHOICE: ?", h.trimmedRow(21));
        EXPECT_EQ("", h.trimmedRow(22));
        EXPECT_TRUE(h.platform.fileNames().empty());
        EXPECT_TRUE(h.platform.tones().empty());
    }
}

// The file goes into the platform's directory because checkProgram looks there for a name without
// a slash. The mode is set by chmod once the file is closed, since the mode of a newly created
// file is cut down by the umask.
void makeProgram(Harness& h, const char* name, mode_t mode) {
    const std::string path = h.platform.directory() + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n";
    ::chmod(path.c_str(), mode);
}

TEST(TeacherMenu, ChoicesEndHandOverOrRestart) {
    const struct {
        const char* what;
        const char* entry;
        mode_t navikorMode;  // 0: no NAVIKOR file
        ControlTransfer::Kind kind;
        const char* report;
    } cases[] = {
        {"return to DOS", "1", 0, ControlTransfer::Kind::End, ""},
        {"program menu", "2", 0755, ControlTransfer::Kind::Handover, ""},
        {"program menu missing", "2", 0, ControlTransfer::Kind::End, "Error 53  at pgm-ctr: 130 "},
        {"program menu not executable", "2", 0644, ControlTransfer::Kind::End,
         "Error 75  at pgm-ctr: 130 "},
        {"run again", "3", 0, ControlTransfer::Kind::Restart, ""},
        {"blanks before the digit", "  1", 0, ControlTransfer::Kind::End, ""},
        {"quoted", "\"1\"x", 0, ControlTransfer::Kind::End, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        endOfLesson(h);
        // Without the file checkProgram gives ENOENT, expected as error 53; with mode 0644 it
        // gives EACCES, expected as error 75. Both end the program with a report instead of
        // handing over.
        if (c.navikorMode != 0) makeProgram(h, "NAVIKOR", c.navikorMode);
        h.platform.typeLine(10, c.entry);
        const auto transfer = runUntilLeft(h, [&] { runTeacherMenu(h.state, h.console); });
        ASSERT_TRUE(transfer);
        EXPECT_EQ(c.kind, transfer->kind);
        EXPECT_EQ(c.report, transfer->report);
        if (c.kind == ControlTransfer::Kind::Handover) {
            EXPECT_EQ("NAVIKOR", transfer->program);
        }
        // fileBytes gives "" for a missing file. The menu is called here without the stop screen
        // before it, so a file could come only from the menu itself.
        EXPECT_EQ("", h.platform.fileBytes("!CSTUDE.ZF2")) << "saved on the way out";
    }
}

TEST(TeacherMenu, SaveAgainWritesTheHeaderTwiceAndComesBack) {
    Harness h;
    endOfLesson(h);
    h.state.wordLog[1] = " 1.  4 RIGHT// 2 RIGHT//WRAPPED ";
    // The 4 arrives at tick 10, in the middle of the blink, and stays queued until the menu reads
    // it. Of the two headers, one is thus the stop screen's and one the menu's.
    h.platform.typeLine(10, "4");
    EXPECT_TRUE(h.runUntilStuck([&] { runStopScreen(h.state, h.console); }));
    const std::string file = h.platform.fileBytes("!CSTUDE.ZF2");
    EXPECT_EQ(2, countOf(file, "STUDENT1OPC"));
    EXPECT_EQ(2, countOf(file, "OVERALL SCORES FOR STUDENT1:  57"));
    // The word's log line appears once although two saves ran: the second adds the header and the
    // totals but not the lines already written.
    EXPECT_EQ(1, countOf(file, " 1.  4 RIGHT// 2 RIGHT//WRAPPED \r\n"));
    EXPECT_EQ("TEACHER'S MENU", h.trimmedRow(5));
    EXPECT_EQ(74, h.state.wordNumber);
}

TEST(TeacherMenu, FailedSaveAtTheMenuReportsBelowTheEntryAndFourTriesAgain) {
    // The stop screen's save works; the menu's first "4" meets a write-protected disk.
    const auto run = [](Harness& h) {
        return h.runUntilStuck([&] {
            saveScores(h.state, h.console);
            // Armed after the first save, so that the single failure is spent on the menu's first
            // 4 and a second 4 succeeds.
            h.platform.failSaves(EROFS);
            runTeacherMenu(h.state, h.console);
        });
    };
    Harness h;
    endOfLesson(h);
    h.platform.typeLine(10, "4");
    EXPECT_TRUE(run(h));
    EXPECT_GOLDEN(h, "menu_save_failed");
    const std::string earlier = h.platform.fileBytes("!CSTUDE.ZF2");
    EXPECT_EQ(1, countOf(earlier, "OVERALL SCORES"));

    Harness g;
    endOfLesson(g);
    g.platform.typeLine(10, "4");
    g.platform.key(20, " ");
    g.platform.typeLine(30, "4");
    EXPECT_TRUE(run(g));
    EXPECT_EQ("TEACHER'S MENU", g.trimmedRow(5));
    // The failed save added nothing: the header counts the two saves that were written.
    const std::string file = g.platform.fileBytes("!CSTUDE.ZF2");
    EXPECT_EQ(2, countOf(file, "OVERALL SCORES"));
    EXPECT_EQ(2, countOf(file, "STUDENT1OPC"));
}

// --- the abort key after the lesson, and restart ------------------------------------------

TEST(TeacherMenu, F10AfterACompleteLessonShowsTheStopScreenOnceMore) {
    LessonPlayer p;
    // The menus seen before each stop screen, and its question row.
    std::vector<std::pair<int, std::string>> stopScreens;
    // A stop screen can wait several times while it blinks. Comparing the number of menus seen
    // keeps one entry for each stop screen.
    p.onWait = [&stopScreens](LessonPlayer& q) {
        if (q.rowStartsWith(8, "STOPPED AFTER QUESTION") &&
            (stopScreens.empty() || stopScreens.back().first != q.menusSeen())) {
            stopScreens.emplace_back(q.menusSeen(), q.row(8));
        }
    };
    p.atMenu = [](LessonPlayer& q) {
        const Ticks now = q.scripted.now();
        if (q.menusSeen() == 1) {
            // F10 in the middle of typing "4": the entry ends, the stop screen comes, "4" is
            // dropped.
            q.scripted.type(now, "4");
            q.scripted.f10(now + 5);
            q.scripted.key(now + 10, "\r");
        } else if (q.menusSeen() == 2) {
            // Inert now: this entry is acted on.
            q.scripted.f10(now);
            q.scripted.typeLine(now + 5, "1");
        }
    };
    Outcome outcome;
    ASSERT_FALSE(p.play(&outcome));
    EXPECT_EQ(Outcome::Kind::Ended, outcome.kind);
    EXPECT_EQ(2, p.menusSeen());
    const std::string question74 = "STOPPED AFTER QUESTION : 74" + std::string(13, ' ');
    const std::vector<std::pair<int, std::string>> expected = {{0, question74}, {1, question74}};
    EXPECT_EQ(expected, stopScreens);
    const std::string file = p.scripted.fileBytes("!CSTUDE.ZF2");
    EXPECT_EQ(2, countOf(file, "OVERALL SCORES FOR STUDENT1:"));
}

TEST(TeacherMenu, F10TypedWithAChoiceWinsOverTheChoice) {
    // "2" would hand over; "3" would start again and save a file of one entry.
    for (const std::string choice : {"1", "2", "3"}) {
        SCOPED_TRACE("choice " + choice);
        LessonPlayer p;
        int stopScreens = 0;
        // Starts at -1 so that the first stop screen, reached with 0 menus seen, counts as new.
        int menusAtLastStop = -1;
        p.onWait = [&](LessonPlayer& q) {
            if (q.rowStartsWith(8, "STOPPED AFTER QUESTION : 74") &&
                menusAtLastStop != q.menusSeen()) {
                ++stopScreens;
                menusAtLastStop = q.menusSeen();
            }
        };
        p.atMenu = [&choice](LessonPlayer& q) {
            const Ticks now = q.scripted.now();
            if (q.menusSeen() == 1) {
                // The choice and F10 arrive together, then Enter.
                q.scripted.type(now, choice);
                q.scripted.f10(now);
                q.scripted.key(now + 5, "\r");
            } else if (q.menusSeen() == 2) {
                q.scripted.typeLine(now, "1");
            }
        };
        Outcome outcome;
        ASSERT_FALSE(p.play(&outcome));
        EXPECT_EQ(Outcome::Kind::Ended, outcome.kind);
        EXPECT_EQ(2, stopScreens);
        EXPECT_EQ(2, p.menusSeen());
        EXPECT_TRUE(p.scripted.programsRun().empty());
        EXPECT_EQ(2u, p.scripted.saves().size());
        EXPECT_EQ(2, countOf(p.scripted.fileBytes("!CSTUDE.ZF2"), "OVERALL SCORES FOR STUDENT1:"));
    }
}

TEST(TeacherMenu, RunAgainForgetsAnF10PressedWhileItWasInert) {
    Harness h;
    h.platform.f10(5);     // at the title: the stop screen, question 0
    h.platform.f10(100);   // during the blink: inert
    h.platform.f10(3100);  // at the menu: inert
    h.platform.typeLine(3200, "3");
    EXPECT_TRUE(h.runUntilStuck([&] { runSession(h.console, h.state); }));
    EXPECT_EQ("PRESS S TO START THE LESSON", h.trimmedRow(18).substr(1));
    EXPECT_EQ(1u, h.platform.saves().size()) << "the new run was stopped and saved";
    // The new run must be able to stop in its turn: the key is armed again, and neither inert
    // press is left pending.
    EXPECT_EQ(AbortState::Armed, h.console.abortState());
    EXPECT_FALSE(h.console.abortPending());
}

TEST(TeacherMenu, F10DuringASlowSaveShowsTheStopScreenRightAfterIt) {
    LessonPlayer p;
    // What the teacher sees, in order, and when each save begins.
    std::vector<std::string> seen;
    // Repeats are dropped, so the list holds changes only and does not depend on how often a
    // screen waits.
    const auto note = [&seen](const std::string& what) {
        if (seen.empty() || seen.back() != what) seen.push_back(what);
    };
    p.onWait = [&note](LessonPlayer& q) {
        if (q.rowStartsWith(8, "STOPPED AFTER QUESTION")) note("stop screen");
        if (q.rowStartsWith(5, "TEACHER'S MENU")) note("menu");
    };
    constexpr Ticks kSaveTicks = 20000;
    p.scripted.setSaveTicks(kSaveTicks);
    // The platform lists a save only after this hook returns, so the list is empty during the
    // first save alone and F10 is scripted once, 10000 ticks into its 20000.
    p.scripted.onSaveStart([&note](ScriptedPlatform& s) {
        note("save");
        // The teacher presses F10 while the first file is being written.
        if (s.saves().empty()) s.f10(s.now() + kSaveTicks / 2);
    });
    p.menuEntries = {"4"};
    EXPECT_TRUE(p.play());

    const std::vector<std::string> expected = {"stop screen", "save", "stop screen", "save",
                                               "menu",        "save", "menu"};
    EXPECT_EQ(expected, seen);
    const auto& saves = p.scripted.saves();
    ASSERT_EQ(3u, saves.size());
    EXPECT_EQ(saves[0].endTick + kBlinkEndTick, saves[1].startTick)
        << "the stop screen comes at once after the first save";
    const std::string file = p.scripted.fileBytes("!CSTUDE.ZF2");
    EXPECT_EQ(3, countOf(file, "OVERALL SCORES FOR STUDENT1:")) << "the 4 typed at the menu saved";
    // Counts the line breaks of the whole file, so a log line lost or written twice would show
    // even where the headers are right.
    EXPECT_EQ(102, countOf(file, "\r\n"));
}

TEST(TeacherMenu, F10TypedWithTheSOfTheTitleLeavesTheSForTheMenu) {
    Harness h;
    // Both keys wait before the title screen is up.
    h.platform.f10(0);
    // Scripted second at the same tick, so F10 is taken first. S stays queued through the blink
    // and the save and is then echoed at the menu, where no Enter follows and the script runs out.
    h.platform.type(0, "S");
    EXPECT_TRUE(h.runUntilStuck([&] { runSession(h.console, h.state); }));
    EXPECT_EQ(0, h.state.playerCount) << "the login never began";
    EXPECT_EQ("TEACHER'S MENU", h.trimmedRow(5));
    EXPECT_EQ("YOUR CHOICE: ? S", h.trimmedRow(21));
}

TEST(TeacherMenu, F10IsInertAfterTheStopScreenWasReachedByF10) {
    LessonPlayer p;
    p.pressF10When = [](const LessonPlayer& q) { return q.state.wordNumber == 3; };
    p.atMenu = [](LessonPlayer& q) {
        if (q.menusSeen() != 1) return;
        const Ticks now = q.scripted.now();
        // An F10 on either side of a valid entry. Two saves in the file, the stop screen's and
        // that of the 4, show that neither press brought back the stop screen, which would have
        // saved again.
        q.scripted.f10(now);
        q.scripted.typeLine(now + 5, "4");
        q.scripted.f10(now + 10);
    };
    EXPECT_TRUE(p.play());
    EXPECT_EQ(2, p.menusSeen());
    EXPECT_EQ(2, countOf(p.scripted.fileBytes("!CSTUDE.ZF2"), "OVERALL SCORES FOR STUDENT1:"));
}

TEST(TeacherMenu, RunAgainClearsEverythingAndF10WorksAgain) {
    LessonPlayer p;
    p.pressF10When = [](const LessonPlayer& q) { return q.state.wordNumber == 3; };
    p.atMenu = [](LessonPlayer& q) {
        if (q.menusSeen() != 1) return;
        EXPECT_EQ(6, q.state.roster[1].score);
        q.menuEntries = {"3"};
        q.loginName = "B12";
        q.section = "OPA";
        // The next lesson is stopped as soon as its first choice is up.
        q.pressF10When = [](const LessonPlayer& r) {
            return r.row(19).find("XXXXX") != std::string::npos;
        };
    };
    std::vector<std::string> firstSpellingHeader;
    p.onWait = [&firstSpellingHeader](LessonPlayer& q) {
        // Keeps the first header after the menu. The count of menus runs on over both lessons, so
        // 1 means the second lesson before its own menu.
        if (q.menusSeen() == 1 && q.rowStartsWith(3, "         WORD #") &&
            firstSpellingHeader.empty()) {
            firstSpellingHeader = {q.row(1), q.row(3)};
        }
    };
    EXPECT_TRUE(p.play());
    EXPECT_EQ(2, p.menusSeen());
    ASSERT_EQ(2u, firstSpellingHeader.size());
    EXPECT_EQ("B12           SCORE:  0", firstSpellingHeader[0].substr(0, 23));
    EXPECT_EQ("         WORD #  1", firstSpellingHeader[1].substr(0, 18));

    // The new run's file knows nothing of the first.
    const std::string file = p.scripted.fileBytes("!AB12.ZF2");
    EXPECT_EQ(1, countOf(file, "B12OPA"));
    EXPECT_EQ(0, countOf(file, "STUDENT1"));
    // Word 1 was begun but not answered, so its log line has a number and nothing after it.
    EXPECT_EQ(1, countOf(file, " 1. \r\n\r\n"));
    EXPECT_EQ(1, countOf(p.scripted.fileBytes("!CSTUDE.ZF2"), "OVERALL SCORES"));
}

}  // namespace
}  // namespace zafirek
