/*
 * Keeps lesson time by subtracting the time spent paused from real time, and spaces bells so that
 * no tone starts before the previous one ends.
 */
#include "platform/terminal/terminal_clock.h"

#include <algorithm>

namespace zafirek {

Ticks PausableClock::lessonTicks(Ticks realTicks) const {
    const Ticks stoppedAt = paused_ ? pausedSince_ : realTicks;
    return stoppedAt - pausedTotal_;
}

Ticks PausableClock::realTicksFor(Ticks lessonDeadline) const {
    if (lessonDeadline == kNoDeadline) return kNoDeadline;
    // Adding here would pass kNoDeadline, so such a deadline counts as none.
    if (lessonDeadline > kNoDeadline - pausedTotal_) return kNoDeadline;
    return lessonDeadline + pausedTotal_;
}

void PausableClock::pause(Ticks realTicks) {
    if (paused_) return;
    paused_ = true;
    pausedSince_ = realTicks;
}

void PausableClock::resume(Ticks realTicks) {
    if (!paused_) return;
    paused_ = false;
    pausedTotal_ += std::max<Ticks>(0, realTicks - pausedSince_);
}

void BellQueue::queue(Ticks realNow, Ticks durationTicks) {
    // A tone queued at 100 for 50 ticks ends at 150, so one queued at 120 starts at 150.
    const Ticks start = std::max(realNow, endTicks_);
    starts_.push_back(start);
    endTicks_ = start + std::max<Ticks>(0, durationTicks);
}

int BellQueue::takeDue(Ticks realNow) {
    int due = 0;
    while (!starts_.empty() && starts_.front() <= realNow) {
        starts_.pop_front();
        ++due;
    }
    return due;
}

Ticks BellQueue::nextBellAt() const { return starts_.empty() ? kNoDeadline : starts_.front(); }

}  // namespace zafirek
