// The spine of a run: start-up, title, instructions, speed, the lesson loop,
// the abort key and restarts through the session loop.
#include "lesson/lesson_driver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "app/session.h"
#include "support/harness.h"

namespace zafirek::test {
namespace {

// What the stop screen saw when it was handed control.
struct StopSeen {
    int calls = 0;
    // Starting at -1 lets a test tell a stop screen that never ran from one that read a real 0, as
    // at the title.
    int wordNumber = -1;
    int playerCount = -1;
    Ticks dwellTicks = -1;
    std::string logLine1;
};

struct Rig {
    Harness h;
    StopSeen seen;
    // A stop screen that records the state and ends the program.
    std::function<void()> stopScreen() {
        // The lambda holds a pointer to this Rig, so the Rig must outlive the run. The values are
        // copied before endProgram so that they show the state as it was at the hand-over.
        return [this] {
            ++seen.calls;
            seen.wordNumber = h.state.wordNumber;
            seen.playerCount = h.state.playerCount;
            seen.dwellTicks = h.state.dwellTicks;
            seen.logLine1 = h.state.wordLog[1];
            h.console.endProgram();
        };
    }
    Outcome run() { return runSession(h.console, h.state, stopScreen()); }
    // Start-up through the instructions with a login of ABC, OPA.
    Ticks scriptToSpeedScreen() {
        // This only schedules keys, nothing runs yet. The value returned, 50, is the first tick
        // after the C at 40, so a caller's own keys go there or later.
        h.platform.type(10, "S");
        h.platform.typeLine(20, "ABC");
        h.platform.typeLine(30, "OPA");
        h.platform.type(40, "C");
        return 50;
    }
};

// Inheriting from Rig gives each test h, seen and run() as its own members, built fresh for that
// test.
struct DriverTest : ::testing::Test, Rig {};

TEST_F(DriverTest, TitleScreenWaitsForCapitalS) {
    h.platform.type(10, "sx");
    h.platform.key(10, extendedKey(59));
    EXPECT_TRUE(h.runUntilStuck([&] { run(); }));
    EXPECT_GOLDEN(h, "title");
    EXPECT_EQ("PRESS S TO START THE LESSON", h.trimmedRow(18).substr(1));
    EXPECT_EQ("PAST TENSE OF 73 VERBS", h.row(7).substr(9, 22)) << "a credit line of 22";
    // No events left over proves that the title read all three keys and ignored them. Without this
    // check the test would also pass if they had never been taken.
    EXPECT_EQ(0, h.platform.pendingEvents());
    EXPECT_EQ(0, h.state.playerCount) << "nothing but S leaves the title";
}

TEST_F(DriverTest, TitleBoxIsDrawnInColourOne) {
    EXPECT_TRUE(h.runUntilStuck([&] { run(); }));
    // Pixels lie row after row, so (60, 20) is found at 20 * kSurfaceWidthPx + 60.
    const auto px = [&](int x, int y) { return h.console.pixels()[y * kSurfaceWidthPx + x]; };
    for (int y = 20; y <= 60; ++y) {
        EXPECT_EQ(1, px(60, y));
        EXPECT_EQ(1, px(260, y));
    }
    for (int x = 60; x <= 260; ++x) {
        EXPECT_EQ(1, px(x, 20));
        EXPECT_EQ(1, px(x, 60));
    }
    // One pixel beyond the middle of each side must still be 0, which catches a box that is too
    // large or has thick lines.
    EXPECT_EQ(0, px(59, 40));
    EXPECT_EQ(0, px(261, 40));
    EXPECT_EQ(0, px(160, 19));
    EXPECT_EQ(0, px(160, 61));
}

TEST_F(DriverTest, InstructionAndSpeedScreens) {
    h.platform.type(10, "S");
    h.platform.typeLine(20, "ABC");
    h.platform.typeLine(30, "OPA");
    h.platform.type(40, "c");  // only capital C goes on
    EXPECT_TRUE(h.runUntilStuck([&] { run(); }));
    EXPECT_GOLDEN(h, "instructions");
}

TEST_F(DriverTest, SpeedChoice) {
    struct Case {
        const char* typed;
        Ticks dwellTicks;  // 0: the screen comes back
    };
    // The leading number decides, so 3ABC counts as 3 and gives 10000 ticks. 2.5 lies between two
    // valid choices but is refused, not rounded to either, and 1E40 must be refused without harm.
    const Case cases[] = {
        {"1", 30000}, {"2", 20000}, {"3", 10000}, {"3ABC", 10000}, {" 2", 20000}, {"0", 0},
        {"4", 0},     {"2.5", 0},   {"", 0},      {"FAST", 0},     {"-1", 0},     {"1E40", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        // Each case needs a Rig of its own, because the state, the clock and the count of stop
        // calls would carry over from the case before.
        Rig t;
        const Ticks at = t.scriptToSpeedScreen();
        t.h.platform.typeLine(at, k.typed);
        if (k.dwellTicks != 0) {
            t.h.platform.f10(at + 1);  // stops the lesson at its first wait
            t.run();
            EXPECT_EQ(1, t.seen.calls);
            EXPECT_EQ(k.dwellTicks, t.seen.dwellTicks);
            EXPECT_EQ(1, t.seen.wordNumber) << "the lesson loop has begun";
            EXPECT_EQ(" 1. ", t.seen.logLine1);
        } else {
            // A refused entry leads back to a screen that waits for more keys, so the run gets
            // stuck instead of ending.
            EXPECT_TRUE(t.h.runUntilStuck([&] { t.run(); }));
            EXPECT_EQ(0, t.h.state.dwellTicks);
            EXPECT_EQ("PLEASE CHOOSE HOW FAST :", t.h.trimmedRow(2));
            EXPECT_EQ("?", t.h.trimmedRow(11)) << "the speed screen came back, empty";
            EXPECT_EQ(11, t.h.screen().markRow);
        }
    }
}

TEST_F(DriverTest, SpeedScreenGolden) {
    const Ticks at = scriptToSpeedScreen();
    // The 7 is typed without Enter, so the golden screen shows an entry still open, with its text
    // on it.
    h.platform.type(at, "7");
    EXPECT_TRUE(h.runUntilStuck([&] { run(); }));
    EXPECT_GOLDEN(h, "speed");
}

TEST_F(DriverTest, F10AtTheTitleFindsNoPlayerAndNoWord) {
    h.platform.f10(500);
    const Outcome outcome = run();
    EXPECT_EQ(Outcome::Kind::Ended, outcome.kind);
    EXPECT_EQ(1, seen.calls);
    // A 0 here, not the -1 that StopSeen starts with, shows that the stop screen did read the
    // state, before any word had begun.
    EXPECT_EQ(0, seen.wordNumber);
    EXPECT_EQ(0, seen.playerCount);
    // The clock stands at the very tick of the key press, so the abort did not wait for anything
    // further.
    EXPECT_EQ(500, h.platform.now());
}

TEST_F(DriverTest, F10DuringTheSpeedEntryActsAfterEnterAndNothingResumes) {
    // With at = 50, the 3 comes at 50, F10 at 55 and Enter at 60. F10 falls inside the open entry,
    // so the stop comes once Enter closes it, before the 3 is turned into a dwell time.
    const Ticks at = scriptToSpeedScreen();
    h.platform.type(at, "3");
    h.platform.f10(at + 5);
    h.platform.key(at + 10, "\r");
    run();
    EXPECT_EQ(1, seen.calls);
    EXPECT_EQ(0, seen.dwellTicks) << "the speed step was abandoned before it set anything";
    EXPECT_EQ(1, seen.playerCount);
}

TEST_F(DriverTest, LoadsTheCatalogueAtEveryStart) {
    // F10 is due from tick 0, so whatever the state holds afterwards was set up by start-up alone,
    // with no screen answered.
    h.platform.f10(0);
    run();
    // The catalogue counts from 1. Its 73 verbs are followed by the EOF entry at index 74.
    EXPECT_EQ("WRAP", h.state.catalogue[1].base);
    EXPECT_EQ("EOF", h.state.catalogue[74].base);
    EXPECT_EQ(std::string(40, ' '), h.state.overallScores);
    EXPECT_EQ(std::string(8, ' '), h.state.labelEraser);
    EXPECT_EQ(kNumberLegend, h.state.numberLegend);
}

// Restart after restart must not grow the stack: a classroom PC runs all day.
TEST(SessionLoop, RestartsDoNotGrowTheStackAndResetEverything) {
    Harness h;
    std::vector<std::uintptr_t> frames;
    int stops = 0;
    const auto stopScreen = [&] {
        // The address of this local stands for the depth of the stack at each call. It is volatile
        // so that it is kept in memory.
        volatile char marker = 0;
        frames.push_back(reinterpret_cast<std::uintptr_t>(&marker));
        ++stops;
        // From the second call on, these two checks find the 7 players and the "left over" line
        // written below unless the restart has reset the state.
        EXPECT_EQ(0, h.state.playerCount);
        EXPECT_TRUE(h.state.wordLog[1].empty());
        if (stops == 1000) h.console.endProgram();
        h.state.wordLog[1] = "left over";
        h.state.playerCount = 7;
        restart();
    };
    // One F10 for each of the 1000 runs, at ticks 1, 11, 21 and so on up to 9991.
    for (int i = 0; i < 1000; ++i) h.platform.f10(i * 10 + 1);
    const Outcome outcome = runSession(h.console, h.state, stopScreen);
    EXPECT_EQ(Outcome::Kind::Ended, outcome.kind);
    // This must be an ASSERT, since frames.front() below needs at least one entry.
    ASSERT_EQ(1000u, frames.size());
    for (std::uintptr_t frame : frames) EXPECT_EQ(frames.front(), frame);
    EXPECT_EQ(AbortState::Suspended, h.console.abortState());
}

TEST(SessionLoop, HandoverAndFatalOutcomes) {
    Harness h;
    const auto runAndStop = [&](std::function<void()> stop) {
        // The clock goes on from one run to the next, so the key is set relative to now. A fixed
        // tick would already have passed by the second run.
        h.platform.f10(h.platform.now() + 1);
        return runSession(h.console, h.state, std::move(stop));
    };
    // The three hand-overs build on each other: first no such file, then a file that may not be
    // executed, then the same file made executable. Their order matters.
    const Outcome missing = runAndStop([&] { h.console.runProgram("NAVIKOR"); });
    EXPECT_EQ(Outcome::Kind::Ended, missing.kind);
    EXPECT_NE(0, missing.exitStatus);
    EXPECT_EQ("Error 53  at pgm-ctr: 130 ", missing.report);

    const std::string program = h.platform.directory() + "/NAVIKOR";
    // A file made by fopen has no execute permission, which is just what the second case needs.
    FILE* file = std::fopen(program.c_str(), "w");
    ASSERT_NE(nullptr, file);
    std::fclose(file);
    const Outcome notExecutable = runAndStop([&] { h.console.runProgram("NAVIKOR"); });
    EXPECT_EQ("Error 75  at pgm-ctr: 130 ", notExecutable.report);

    ASSERT_EQ(0, chmod(program.c_str(), 0755));
    const Outcome handover = runAndStop([&] { h.console.runProgram("NAVIKOR"); });
    // The session hands the program's name back in the outcome, so the test process itself carries
    // on.
    EXPECT_EQ(Outcome::Kind::Handover, handover.kind);
    EXPECT_EQ("NAVIKOR", handover.program);
}

}  // namespace
}  // namespace zafirek::test

namespace zafirek::test {
namespace {

TEST(SessionLoop, CloseRequestSavesTheLessonOrReportsWhyNot) {
    // 0 lets the save succeed, and ENOSPC makes it fail as on a full disk.
    for (const int osError : {0, ENOSPC}) {
        SCOPED_TRACE(osError);
        Harness h;
        h.platform.type(10, "S");
        h.platform.typeLine(20, "ABC");
        h.platform.typeLine(30, "OPA");
        // The close comes on the instruction screen, after the login, so there is already a player
        // to save. The login name ABC is part of the file name checked below.
        h.platform.closeAt(40);
        if (osError != 0) h.platform.failSaves(osError);
        const Outcome outcome = runSession(h.console, h.state);
        EXPECT_EQ(Outcome::Kind::Ended, outcome.kind);
        if (osError == 0) {
            EXPECT_EQ(0, outcome.exitStatus);
            EXPECT_NE("", h.platform.fileBytes("!AABC.ZF2"));
        } else {
            EXPECT_NE(0, outcome.exitStatus);
            EXPECT_EQ("Error 61  at pgm-ctr: 410 ", outcome.report);
            EXPECT_EQ("", h.platform.fileBytes("!AABC.ZF2"));
        }
    }
}

}  // namespace
}  // namespace zafirek::test
