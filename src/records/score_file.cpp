#include "records/score_file.h"

namespace zafirek {

void saveScores(LessonState&, Console&) {}
std::string scoreFileName(const LessonState&) { return {}; }
void saveBeforeClosing(LessonState&, Console&) {}

}  // namespace zafirek
