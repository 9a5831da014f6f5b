// The spelling and pronunciation questions of every verb.
#pragma once

#include "console/console.h"
#include "lesson/lesson_state.h"

namespace zafirek {

// Each returns only when its question was answered right.
void askSpelling(LessonState& state, Console& console);
void askPronunciation(LessonState& state, Console& console);

}  // namespace zafirek
