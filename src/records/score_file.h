// The score file for the teacher: header, legend and the 100 log lines.
#pragma once

#include <string>

#include "console/console.h"
#include "lesson/lesson_state.h"

namespace zafirek {

// "SAVING SCORES ..." per player, the accumulators appended, the file written.
void saveScores(LessonState& state, Console& console);
// "!", the section's last character, five characters of the name, ".ZF2".
std::string scoreFileName(const LessonState& state);
// A close request from the window or the system: saves first when a player
// has logged in and something changed since the last save of this run.
void saveBeforeClosing(LessonState& state, Console& console);

}  // namespace zafirek
