// The top-level control loop: the one place that catches control transfers.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"
#include "lesson/lesson_state.h"

namespace zafirek {

struct Outcome {
    enum class Kind { Ended, Handover };
    Kind kind = Kind::Ended;
    int exitStatus = 0;
    std::string program;        // Handover: the program to start in our place
    std::string report;         // after a fatal error: its text, for standard error
    bool whileClosing = false;  // the report is of the save made on a close request
};

// The exit status after the display was lost and the lesson (if any) was saved.
inline constexpr int kDisplayLostStatus = 3;

// Keeps a report that ended the program where the teacher can find it later;
// `unsavedFile` names the score file whose closing save failed, or is empty.
using ReportKeeper = std::function<void(const std::string& report, const std::string& unsavedFile)>;

// Runs the lesson driver, the abort handler and restarts until the program
// ends or hands over. Leaves the display as it is; the caller restores it.
Outcome runSession(Console& console, LessonState& state);
// The same with another stop screen, for tests of the loop itself.
Outcome runSession(Console& console, LessonState& state, std::function<void()> stopScreen);

// What a whole program does around a session: run it, hold a fatal report on
// the screen for a while, wait for the tones, restore the display, print the
// report (and give it to `keepReport`), hand over. Returns the exit status (a
// hand-over does not return unless it failed; kDisplayLostStatus once the
// display was lost, unless a report says worse).
int runMain(Platform& platform, const ReportKeeper& keepReport = {});

}  // namespace zafirek
