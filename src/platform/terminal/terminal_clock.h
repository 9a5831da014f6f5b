// Time as the terminal back end keeps it: lesson ticks that stand still while
// the lesson is paused, and the bells that stand in for tones. Both are given
// the real monotonic time, so they are tested without a clock.
#pragma once

#include <deque>

#include "platform/platform.h"

namespace zafirek {

class PausableClock {
public:
    // Lesson time at real time `realTicks`; frozen while paused.
    Ticks lessonTicks(Ticks realTicks) const;
    // The real time at which lesson time reaches `lessonDeadline` (when not paused).
    Ticks realTicksFor(Ticks lessonDeadline) const;
    void pause(Ticks realTicks);
    void resume(Ticks realTicks);
    bool paused() const { return paused_; }

private:
    Ticks pausedTotal_ = 0;
    Ticks pausedSince_ = 0;
    bool paused_ = false;
};

// Tones queue one behind the other; each rings the bell when it would start.
class BellQueue {
public:
    void queue(Ticks realNow, Ticks durationTicks);
    // How many bells are due by `realNow`; they are taken off the queue.
    int takeDue(Ticks realNow);
    // When the next bell is due; kNoDeadline when none waits.
    Ticks nextBellAt() const;
    // When the last queued tone would have finished sounding.
    Ticks doneAt() const { return endTicks_; }

private:
    std::deque<Ticks> starts_;
    Ticks endTicks_ = 0;
};

}  // namespace zafirek
