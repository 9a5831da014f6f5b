// The typed past form in the example sentence, the hint and the score board.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "lesson/lesson_state.h"

namespace zafirek {

// Returns after the right answer, the completed sentence and the score board.
void askSentence(LessonState& state, Console& console);
void showHint(Console& console, std::string_view answer);
std::string shuffleHint(std::string_view answer);
std::string completeSentence(std::string_view sentence, std::string_view answer);
void showScoreBoard(LessonState& state, Console& console);

}  // namespace zafirek
