/*
 * Turns signals into flags that the program's own loop acts on. A handler sets its flag and then
 * writes a byte to the wake pipe, whose read end the input wait polls. The loop empties the pipe
 * first and takes the flags afterwards, so a signal landing in between leaves a byte that ends the
 * next sleep. Crash signals take a separate path, which writes bytes stored beforehand and calls
 * no ncurses.
 */
#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace zafirek {
namespace {

// Nothing clears this one: a request to close stands, while the resize, stop and continue flags
// are reset when taken.
volatile std::sig_atomic_t gCloseSignalled = 0;
volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gStopSignalled = 0;
volatile std::sig_atomic_t gContinued = 0;
volatile std::sig_atomic_t gCrashArmed = 0;
int gWakePipe[2] = {-1, -1};

termios gCrashModes{};
std::array<char, 256> gResetBytes{};
std::size_t gResetLength = 0;

// SIGTSTP is ours too, and before ncurses looks: its own handler redraws from
// inside the signal, which crashes when the stop arrives while ncurses ends,
// and drops the keys typed ahead.
// SIGQUIT is a request to end like the others: with the terminal in raw mode
// no key sends it, only another program, and the lesson is saved first.
constexpr std::array<int, 7> kNoticeSignals = {SIGTERM,  SIGHUP,  SIGINT, SIGQUIT,
                                               SIGWINCH, SIGTSTP, SIGCONT};
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

std::array<struct sigaction, kNoticeSignals.size()> gOldNotice{};
std::array<struct sigaction, kCrashSignals.size()> gOldCrash{};
bool gInstalled = false;

void wake() {
    // The handler may run between a failed call and the code that reads its errno, so write must
    // not change it. A full pipe loses nothing, as the bytes already there wake the poll.
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(gWakePipe[1], &byte, 1);
    errno = saved;
}

void onNotice(int sig) {
    if (sig == SIGWINCH) {
        gResized = 1;
    } else if (sig == SIGTSTP) {
        gStopSignalled = 1;
    } else if (sig == SIGCONT) {
        gContinued = 1;
    } else {
        gCloseSignalled = 1;
    }
    wake();
}

void onCrash(int sig) {
    if (gCrashArmed) {
        // Disarmed first, so a different crash signal during the restore does not start it again.
        gCrashArmed = 0;
        std::size_t done = 0;
        while (done < gResetLength) {
            const ssize_t n = write(STDOUT_FILENO, gResetBytes.data() + done, gResetLength - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        tcsetattr(STDIN_FILENO, TCSANOW, &gCrashModes);
    }
    // Hand the signal to whoever had it before (the default: end, perhaps with a core).
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
        if (kCrashSignals[i] == sig) sigaction(sig, &gOldCrash[i], nullptr);
    }
    // The signal is blocked inside its own handler, so this one stays pending until onCrash
    // returns and then meets the action just put back.
    raise(sig);
}

bool makeWakePipe() {
    if (gWakePipe[0] >= 0) return true;
    if (pipe(gWakePipe) != 0) return false;
    for (const int fd : gWakePipe) {
        // Without O_NONBLOCK a full pipe would hang the handler, and drainWakePipe would block
        // once the pipe was empty.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    return true;
}

}  // namespace

bool installTerminalSignals() {
    if (gInstalled) return true;
    if (!makeWakePipe()) return false;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = onNotice;
    for (std::size_t i = 0; i < kNoticeSignals.size(); ++i) {
        sigaction(kNoticeSignals[i], nullptr, &gOldNotice[i]);
        // A stop signal ignored by whoever started us stays ignored.
        if (kNoticeSignals[i] == SIGTSTP && gOldNotice[i].sa_handler == SIG_IGN) continue;
        sigaction(kNoticeSignals[i], &action, nullptr);
    }
    struct sigaction crash {};
    sigemptyset(&crash.sa_mask);
    crash.sa_handler = onCrash;
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
        sigaction(kCrashSignals[i], &crash, &gOldCrash[i]);
    }
    gInstalled = true;
    return true;
}

// The pipe and the flags outlast the handlers, so draining and closeSignalled still work after the
// display is given back.
void removeTerminalSignals() {
    if (!gInstalled) return;
    for (std::size_t i = 0; i < kNoticeSignals.size(); ++i) {
        sigaction(kNoticeSignals[i], &gOldNotice[i], nullptr);
    }
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
        sigaction(kCrashSignals[i], &gOldCrash[i], nullptr);
    }
    gInstalled = false;
}

void armCrashRestore(const termios& modes, std::string_view resetBytes) {
    // Disarmed while the copy changes, so a crash midway does not write half-replaced bytes.
    // Anything past the 256 bytes of gResetBytes is cut off.
    gCrashArmed = 0;
    gCrashModes = modes;
    gResetLength = std::min(resetBytes.size(), gResetBytes.size());
    std::memcpy(gResetBytes.data(), resetBytes.data(), gResetLength);
    gCrashArmed = 1;
}

void disarmCrashRestore() { gCrashArmed = 0; }

int wakePipeFd() { return gWakePipe[0]; }

void drainWakePipe() {
    std::array<char, 64> sink{};
    while (read(gWakePipe[0], sink.data(), sink.size()) > 0) {
    }
}

bool closeSignalled() { return gCloseSignalled != 0; }

bool takeResizeSignal() {
    // Several signals before a call count as one.
    if (!gResized) return false;
    gResized = 0;
    return true;
}

bool takeStopSignal() {
    if (!gStopSignalled) return false;
    gStopSignalled = 0;
    return true;
}

bool takeContinueSignal() {
    if (!gContinued) return false;
    gContinued = 0;
    return true;
}

void ignoreStopSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTSTP, &ignore, nullptr);
}

void stopThisProcess(int stopSignal) {
    struct sigaction ours {};
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    // The default action must be in place and the signal unblocked before the raise; otherwise
    // onNotice would only set a flag, or the signal would stay pending.
    sigaction(stopSignal, &stop, &ours);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, stopSignal);
    sigset_t found;
    sigprocmask(SIG_UNBLOCK, &only, &found);
    // Stops here until SIGCONT; nothing happens in an orphaned process group.
    raise(stopSignal);
    sigprocmask(SIG_SETMASK, &found, nullptr);
    sigaction(stopSignal, &ours, nullptr);
}

StopSignalsHeld::StopSignalsHeld() {
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_BLOCK, &tstp, &found_);
}

// Puts back the earlier mask instead of unblocking, so a hold inside another does not end the
// outer one.
StopSignalsHeld::~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &found_, nullptr); }

}  // namespace zafirek
