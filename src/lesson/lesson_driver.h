// The spine of a run: start-up, title, login, instructions, speed, the lesson
// loop. The stop screen is handed in, so the lesson never includes records/.
#pragma once

#include <functional>

#include "console/console.h"
#include "lesson/lesson_pauses.h"
#include "lesson/lesson_state.h"

namespace zafirek {

class LessonDriver {
public:
    // `stopScreen` never returns: it ends, hands over or restarts by control transfer.
    LessonDriver(LessonState& state, Console& console, std::function<void()> stopScreen);

    [[noreturn]] void run();

    void startUp();
    void showTitle();
    void showInstructions();
    void chooseSpeed();
    [[noreturn]] void lessonLoop();

private:
    LessonState& state_;
    Console& console_;
    std::function<void()> stopScreen_;
};

// The texts the start-up sets: the three legends, the 40-blank start of the
// overall scores and the 8-blank label eraser.
void setStartTexts(LessonState& state);

}  // namespace zafirek
