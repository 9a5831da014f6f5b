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

}  // namespace zafirek
