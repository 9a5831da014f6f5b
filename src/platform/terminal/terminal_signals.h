// Signals while the terminal is ours. SIGTERM, SIGHUP and SIGINT ask the program
// to close; SIGWINCH tells of a new size; both wake the input wait through a
// pipe. A crash signal puts the terminal back as far as a handler can, then
// lets the signal take its course.
#pragma once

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

}  // namespace zafirek
