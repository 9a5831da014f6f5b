/*
 * A signal travels from onSignal through the pipe to one of two readers, the poster thread or
 * takeSignal, as postQuitEvents_ decides. The handlers go in last, once the pipe and its reader
 * stand, and the destructor takes them out first and closes the pipe last. gPipeIn is shared by
 * the whole process, so it serves one object at a time.
 */
#include "platform/sdl/sdl_signals.h"

#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>

namespace zafirek {
namespace {

constexpr char kQuit = 'q';
constexpr char kStop = 's';
volatile sig_atomic_t gPipeIn = -1;

void onSignal(int) {
    // write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const char byte = kQuit;
    if (gPipeIn >= 0) (void)!write(gPipeIn, &byte, 1);
    errno = savedErrno;
}

}  // namespace

SdlSignals::SdlSignals(bool postQuitEvents) : postQuitEvents_(postQuitEvents) {
    if (pipe2(pipe_, O_CLOEXEC) != 0) return;  // then the signals keep their default effect
    fcntl(pipe_[1], F_SETFL, O_NONBLOCK);      // a handler never blocks on a full pipe
    // takeSignal reads until the pipe is empty, so its end must not block; the thread's end stays
    // blocking, so it sleeps between signals.
    if (!postQuitEvents_) fcntl(pipe_[0], F_SETFL, O_NONBLOCK);
    gPipeIn = pipe_[1];
    if (postQuitEvents_) {
        poster_ = std::thread([out = pipe_[0]] {
            for (;;) {
                char byte = 0;
                const ssize_t got = read(out, &byte, 1);
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0 || byte == kStop) return;
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        });
        pthread_setname_np(poster_.native_handle(), "zafirek2-signal");
    }
    struct sigaction ours {};
    ours.sa_handler = onSignal;
    sigemptyset(&ours.sa_mask);
    ours.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i) {
        if (sigaction(kSignals[i], nullptr, &earlier_[i]) != 0) continue;
        if (earlier_[i].sa_handler != SIG_DFL) continue;
        taken_[i] = sigaction(kSignals[i], &ours, nullptr) == 0;
    }
}

bool SdlSignals::takeSignal() {
    if (postQuitEvents_ || pipe_[0] < 0) return false;
    bool came = false;
    char bytes[64];
    // Three waiting bytes come out in one read and give a single true; the next read fails with
    // EAGAIN.
    for (ssize_t got; (got = read(pipe_[0], bytes, sizeof bytes)) != 0;) {
        if (got > 0) {
            came = true;
        } else if (errno != EINTR) {
            break;  // EAGAIN: drained
        }
    }
    return came;
}

SdlSignals::~SdlSignals() {
    for (int i = 0; i < kSignalCount; ++i) {
        if (taken_[i]) sigaction(kSignals[i], &earlier_[i], nullptr);
    }
    gPipeIn = -1;
    if (poster_.joinable()) {
        const char byte = kStop;
        (void)!write(pipe_[1], &byte, 1);
        // The thread reads pipe_[0], so it must have ended before the descriptors are closed.
        poster_.join();
    }
    for (int fd : pipe_) {
        if (fd >= 0) ::close(fd);
    }
}

}  // namespace zafirek
