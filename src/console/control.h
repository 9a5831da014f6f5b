// Control transfer: the abort key, a restart, the end of the program and a
// hand-over all unwind the stack to the top-level loop in app/, which alone
// catches this. Owners' destructors close what is open on the way.
#pragma once

#include <string>

namespace zafirek {

struct ControlTransfer {
    enum class Kind {
        Abort,    // the abort key fired: run its handler
        Restart,  // run the lesson driver again from its first step
        Close,    // the window or the system asked us to close
        End,      // endProgram or fatalError: the program is over
        Handover  // runProgram: replace this process by `program`
    };
    Kind kind = Kind::End;
    int exitStatus = 0;
    std::string program;  // Handover only
    std::string report;   // End after fatalError: the report, for standard error
};

// Kept out of line and cold so that the callers' fast paths stay a flag test.
[[noreturn]] void transferControl(ControlTransfer transfer);
[[noreturn]] void transferControl(ControlTransfer::Kind kind, int exitStatus = 0);

// Abandons every step in progress and begins the run again at its first step.
[[noreturn]] void restart();

}  // namespace zafirek
