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

// For a host that may lose the program without a close request. True from the
// completed login while the lesson holds answers that no save of this run holds.
bool unsavedAnswers(const LessonState& state);
// The file a close would save at `now`, built without a step boundary or a wait;
// the lesson's accumulators stay as they are. False when unsavedAnswers() is
// false or nothing changed since the last file handed out.
bool lessonSoFar(LessonState& state, const LocalTime& now, std::string& name, std::string& bytes);

}  // namespace zafirek
