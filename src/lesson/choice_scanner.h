// The moving XXXXX cursor and the feedback effects of the choice questions.
#pragma once

#include "catalogue/verb_catalogue.h"
#include "console/console.h"
#include "lesson/lesson_state.h"

namespace zafirek {

// Steps the cursor over options 1-4 until any key; returns the option.
int scanChoice(LessonState& state, Console& console);
// Five times "WRONG" on row 15, column 10, on and off.
void flashWrong(Console& console, Ticks onTicks, Ticks offTicks);
// Floats the chosen label up from row 18 to row 13.
void riseLabel(LessonState& state, Console& console, CategorySet set, int choiceNumber);
// The lesson's beep: the bell, then a newline.
void beepLine(Console& console);

}  // namespace zafirek
