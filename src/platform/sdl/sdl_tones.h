// The window's beep: square-wave tones queued on an SDL sound device that is
// open only while tones sound, so that a waiting program runs no sound thread.
#pragma once

#include <SDL.h>

#include "platform/platform.h"

namespace zafirek {

class SdlTones {
public:
    SdlTones() = default;
    SdlTones(const SdlTones&) = delete;
    SdlTones& operator=(const SdlTones&) = delete;
    ~SdlTones() { close(); }

    // Opens the device when it is closed and queues the tone behind any still sounding.
    // Without a usable sound device the program stays silent.
    void queue(double toneHz, Ticks durationTicks, Ticks now);
    // When `update` next has work: the moment to let the device go; kNoDeadline while closed.
    Ticks nextDeadline() const { return audio_ == 0 ? kNoDeadline : closeAt_; }
    // Closes the device once every queued tone has been played out.
    void update(Ticks now);
    // When every queued tone will have left the loudspeaker: `now` when none sounds.
    Ticks quietAt(Ticks now) const;
    void close();

private:
    bool open();

    SDL_AudioDeviceID audio_ = 0;
    Ticks tonesEnd_ = 0;
    Ticks closeAt_ = kNoDeadline;
    bool drained_ = false;  // SDL's queue was seen empty; closeAt_ lets the device play out
    double tonePhase_ = 0;  // carried across tones so queued beeps join without a click
};

}  // namespace zafirek
