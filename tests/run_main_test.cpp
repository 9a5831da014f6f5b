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

}  // namespace
}  // namespace zafirek
