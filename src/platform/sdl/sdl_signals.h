// Turns SIGTERM, SIGINT and SIGHUP into SDL quit events. A thread of its own
// posts them, and SDL wakes a main thread asleep in SDL_WaitEvent for an event
// posted from elsewhere, however the signal and the sleep fall in time.
#pragma once

#include <csignal>
#include <thread>

namespace zafirek {

class SdlSignals {
public:
    // Takes over the signals that are left at their default (an ignored hang-up stays
    // ignored, as nohup wants). Needs SDL's own signal handlers turned off.
    SdlSignals();
    SdlSignals(const SdlSignals&) = delete;
    SdlSignals& operator=(const SdlSignals&) = delete;
    // Puts the earlier handlers back and stops the thread.
    ~SdlSignals();

private:
    static constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction earlier_[3] = {};
    bool taken_[3] = {};
    int pipe_[2] = {-1, -1};
    std::thread poster_;
};

}  // namespace zafirek
