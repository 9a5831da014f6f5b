#include "records/teacher_menu.h"

#include "records/score_file.h"

namespace zafirek {

void runTeacherMenu(LessonState& state, Console& console);

void runStopScreen(LessonState& state, Console& console) { runTeacherMenu(state, console); }
void runTeacherMenu(LessonState&, Console& console) { console.endProgram(); }

}  // namespace zafirek
