// Signals while the terminal is ours. SIGTERM, SIGHUP, SIGINT and SIGQUIT ask
// the program to close; SIGWINCH tells of a new size; SIGTSTP asks it to give the terminal
// back and stop, SIGCONT to take it again; all wake the input wait through a
// pipe and are acted on there, never inside the handler. A crash signal puts
// the terminal back as far as a handler can, then lets the signal take its
// course.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace zafirek {

// Installs the handlers; false (with errno set) when the wake pipe cannot be made.
bool installTerminalSignals();
// Puts back the handlers that were there before.
void removeTerminalSignals();

// What a crash handler restores: the terminal modes and the bytes that leave the
// program's screen (attributes off, cursor shown, keypad off, main screen back).
void armCrashRestore(const termios& modes, std::string_view resetBytes);
void disarmCrashRestore();

// Readable when a signal arrived; drainWakePipe empties it.
int wakePipeFd();
void drainWakePipe();

bool closeSignalled();
// True once per SIGWINCH received since the last call.
bool takeResizeSignal();
// The same for SIGTSTP and SIGCONT.
bool takeStopSignal();
bool takeContinueSignal();

// From now on a stop signal (SIGTSTP) does nothing; one waiting is dropped.
void ignoreStopSignals();

// Stops the process as the default action of `stopSignal` (SIGTSTP, SIGTTOU)
// does; returns once continued, or at once in an orphaned process group.
void stopThisProcess(int stopSignal);

// A stop signal waits while this object lives (the terminal changing hands),
// and arrives when it goes.
class StopSignalsHeld {
public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t found_{};
};

}  // namespace zafirek
