// Lesson time that stands still while the terminal is too small, and the bells
// that stand in for queued tones.
#include "platform/terminal/terminal_clock.h"

#include <gtest/gtest.h>

namespace zafirek {
namespace {

TEST(PausableClock, StandsStillWhilePausedAndGoesOnWithoutAJump) {
    PausableClock clock;
    EXPECT_EQ(1000, clock.lessonTicks(1000));
    clock.pause(1000);
    EXPECT_TRUE(clock.paused());
    EXPECT_EQ(1000, clock.lessonTicks(5000));
    clock.pause(3000);  // a second pause changes nothing
    clock.resume(6000);
    EXPECT_FALSE(clock.paused());
    EXPECT_EQ(1000, clock.lessonTicks(6000));
    EXPECT_EQ(1500, clock.lessonTicks(6500));
    clock.resume(7000);  // not paused: nothing to resume
    EXPECT_EQ(2000, clock.lessonTicks(7000));

    clock.pause(8000);
    clock.resume(9000);
    EXPECT_EQ(3000, clock.lessonTicks(9000));
}

TEST(PausableClock, DeadlinesMoveByThePausedTime) {
    PausableClock clock;
    EXPECT_EQ(500, clock.realTicksFor(500));
    clock.pause(100);
    clock.resume(2100);
    EXPECT_EQ(2500, clock.realTicksFor(500));
    EXPECT_EQ(kNoDeadline, clock.realTicksFor(kNoDeadline));
    EXPECT_EQ(kNoDeadline, clock.realTicksFor(kNoDeadline - 1000));
}

TEST(BellQueue, TonesRingOneAfterTheOther) {
    BellQueue bells;
    EXPECT_EQ(kNoDeadline, bells.nextBellAt());
    bells.queue(100, kBeepTicks);
    bells.queue(150, kBeepTicks);
    EXPECT_EQ(100 + 2 * kBeepTicks, bells.doneAt());
    EXPECT_EQ(1, bells.takeDue(100));
    EXPECT_EQ(0, bells.takeDue(100 + kBeepTicks - 1));
    EXPECT_EQ(100 + kBeepTicks, bells.nextBellAt());
    EXPECT_EQ(1, bells.takeDue(100 + kBeepTicks));
    EXPECT_EQ(kNoDeadline, bells.nextBellAt());

    // After the queue ran dry, a tone starts when it is queued.
    bells.queue(10'000, kBeepTicks);
    EXPECT_EQ(10'000, bells.nextBellAt());
    EXPECT_EQ(10'000 + kBeepTicks, bells.doneAt());
}

TEST(BellQueue, BellsDueTogetherAreTakenTogether) {
    BellQueue bells;
    for (int i = 0; i < 3; ++i) bells.queue(0, kBeepTicks);
    EXPECT_EQ(3, bells.takeDue(10 * kBeepTicks));
    EXPECT_EQ(0, bells.takeDue(20 * kBeepTicks));
}

}  // namespace
}  // namespace zafirek
