// What the whole program does around a session: the report of a failed closing
// save held on the screen, the status and the report kept after a lost display.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "app/session.h"
#include "support/scripted_platform.h"

namespace zafirek {
namespace {

constexpr Ticks kReportTicks = 5 * kTicksPerSecond;

// Logs in AYSE of OPA; the close request (or the display's loss) the test scripts
// comes at kCloseTick, long after the login has been read.
struct Program {
    ScriptedPlatform platform;
    std::vector<std::string> kept;  // report, then the unsaved file, per call
    int run() {
        platform.type(1'000, "S");
        platform.typeLine(2'000, "AYSE");
        platform.typeLine(3'000, "OPA");
        return runMain(platform, [this](const std::string& report, const std::string& file) {
            kept.push_back(report);
            kept.push_back(file);
        });
    }
};

constexpr Ticks kCloseTick = 100'000;
// What a failed closing save of AYSE's file keeps: the report, then the file.
const std::vector<std::string> kFailedSaveKept{"Error 70  at pgm-ctr: 410 ", "!AAYSE.ZF2"};

TEST(RunMain, FailedClosingSaveHoldsItsReportThenEndsWithStatusOne) {
    Program p;
    p.platform.failSaves(EROFS);
    p.platform.closeAt(kCloseTick);
    EXPECT_EQ(1, p.run());
    // The close request that led to the report does not cut its time short.
    EXPECT_GE(p.platform.now(), kCloseTick + kReportTicks);
    EXPECT_EQ(kFailedSaveKept, p.kept);
}

TEST(RunMain, NewCloseRequestEndsTheHeldReport) {
    Program p;
    p.platform.failSaves(EROFS);
    p.platform.closeAt(kCloseTick);
    p.platform.closeAt(kCloseTick + kTicksPerSecond);
    EXPECT_EQ(1, p.run());
    EXPECT_LT(p.platform.now(), kCloseTick + kReportTicks);
}

TEST(RunMain, LostDisplaySavesAndEndsWithItsOwnStatus) {
    Program p;
    p.platform.loseDisplayAt(kCloseTick);
    EXPECT_EQ(kDisplayLostStatus, p.run());
    EXPECT_FALSE(p.platform.fileBytes("!AAYSE.ZF2").empty());
    EXPECT_TRUE(p.kept.empty());
}

TEST(RunMain, LostDisplayWithAFailedSaveIsAFailureShownNowhere) {
    Program p;
    p.platform.failSaves(EROFS);
    p.platform.loseDisplayAt(kCloseTick);
    EXPECT_EQ(1, p.run());
    // No window to hold the report in: the program ends at once.
    EXPECT_LT(p.platform.now(), kCloseTick + kTicksPerSecond);
    EXPECT_EQ(kFailedSaveKept, p.kept);
}

// A host that loses the program without a close request (a page the browser
// drops) asks for the lesson so far while it waits: the file is the one the
// close would save, handed out once per change, and the lesson goes on as if
// nothing had been asked.
TEST(RunMain, TheHostKeepsTheLessonSoFarAsTheCloseWouldSaveIt) {
    Program p;
    p.platform.keepAt(500);    // the title
    p.platform.keepAt(5'000);  // the instructions, after the login
    p.platform.keepAt(6'000);  // nothing new since
    p.platform.closeAt(kCloseTick);
    EXPECT_EQ(0, p.run());
    const std::vector<RecordedKeep>& keeps = p.platform.keeps();
    ASSERT_EQ(3u, keeps.size());
    EXPECT_FALSE(keeps[0].unsavedAnswers);
    EXPECT_FALSE(keeps[0].handedOut);
    EXPECT_TRUE(keeps[1].unsavedAnswers);
    ASSERT_TRUE(keeps[1].handedOut);
    EXPECT_TRUE(keeps[2].unsavedAnswers);
    EXPECT_FALSE(keeps[2].handedOut);
    EXPECT_EQ("!AAYSE.ZF2", keeps[1].name);
    // The close names AYSE once: the keep added nothing to the lesson's header.
    EXPECT_EQ(p.platform.fileBytes("!AAYSE.ZF2"), keeps[1].bytes);
    EXPECT_NE(std::string::npos, keeps[1].bytes.find("AYSEOPA"));
    EXPECT_EQ(std::string::npos, keeps[1].bytes.find("AYSEOPAAYSE"));
    EXPECT_EQ(nullptr, p.platform.keeper()) << "the ended program still offers its lesson";
}

}  // namespace
}  // namespace zafirek
