// The stop screen and the teacher's menu; neither returns to the lesson.
#pragma once

#include "console/console.h"
#include "lesson/lesson_state.h"

namespace zafirek {

[[noreturn]] void runStopScreen(LessonState& state, Console& console);
[[noreturn]] void runTeacherMenu(LessonState& state, Console& console);

}  // namespace zafirek
