// Turns SIGTERM, SIGINT, SIGHUP and SIGQUIT into close requests. The handler only writes
// a byte into a pipe. Where the window waits on its X connection itself, the
// main thread waits on that pipe too; elsewhere a thread of its own turns each
// byte into an SDL quit event, and SDL wakes a main thread asleep in
// SDL_WaitEvent for an event posted from elsewhere, however the signal and the
// sleep fall in time.
#pragma once

#include <csignal>
#include <thread>

namespace zafirek {

class SdlSignals {
public:
    // Takes over the signals that are left at their default (an ignored hang-up stays
    // ignored, as nohup wants). Needs SDL's own signal handlers turned off.
    explicit SdlSignals(bool postQuitEvents);
    SdlSignals(const SdlSignals&) = delete;
    SdlSignals& operator=(const SdlSignals&) = delete;
    // Puts the earlier handlers back and stops the thread.
    ~SdlSignals();

    // Without quit events: the descriptor that turns readable when a signal came
    // (-1 when the pipe could not be made), and whether one came since the last look.
    int readableOnSignal() const { return postQuitEvents_ ? -1 : pipe_[0]; }
    bool takeSignal();

private:
    static constexpr int kSignalCount = 4;
    static constexpr int kSignals[kSignalCount] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
    bool postQuitEvents_ = true;
    struct sigaction earlier_[kSignalCount] = {};
    bool taken_[kSignalCount] = {};
    int pipe_[2] = {-1, -1};
    std::thread poster_;
};

}  // namespace zafirek
