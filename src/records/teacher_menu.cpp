// The end of every lesson: the stop screen with the question reached and the
// scores, the save, then the teacher's menu until the teacher leaves it.
#include "records/teacher_menu.h"

#include <string>

#include "lesson/lesson_driver.h"
#include "records/score_file.h"

namespace zafirek {
namespace {

constexpr Ticks kBlinkTicks = 500;
constexpr int kBlinks = 3;
constexpr int kBlinkRow = 20;

void showQuestionAndScores(const LessonState& state, Console& console) {
    console.clear();
    console.moveCursor(8, 1);
    console.writeText("STOPPED AFTER QUESTION :");
    console.writeNumber(state.wordNumber);
    console.newline();
    console.moveCursor(10, 1);
    console.writeText("SCORES");
    console.newline();
    const int count = state.playerCount;
    for (int k = 1; k <= count; ++k) {
        console.writeText(state.roster[k].loginName);
        console.writeText("      SCORES: ");
        console.writeNumber(state.roster[k].score);
        console.newline();
    }
}

// Blank half, message half; the message stays after the last pass.
void blinkCallTheTeacher(Console& console) {
    for (int pass = 0; pass < kBlinks; ++pass) {
        console.moveCursor(kBlinkRow, 1);
        console.writeText(std::string(kColumns, ' '));
        console.newline();
        console.pauseTicks(kBlinkTicks);
        console.moveCursor(kBlinkRow, 1);
        console.writeText("STOP! CALL THE TEACHER.");
        console.newline();
        console.pauseTicks(kBlinkTicks);
    }
}

void showMenu(Console& console) {
    console.clear();
    console.moveCursor(5, 1);
    console.writeText("TEACHER'S MENU");
    console.newline();
    console.moveCursor(12, 1);
    console.writeText("1. RETURN TO DOS");
    console.newline();
    console.moveCursor(14, 1);
    console.writeText("2. GO TO PROGRAM MENU");
    console.newline();
    console.moveCursor(16, 1);
    console.writeText("3. RUN THIS PROGRAM AGAIN");
    console.newline();
    console.moveCursor(18, 1);
    console.writeText("4. SAVE SCORES");
    console.newline();
    console.newline();
    console.newline();
}

}  // namespace

void runStopScreen(LessonState& state, Console& console) {
    showQuestionAndScores(state, console);
    blinkCallTheTeacher(console);
    saveScores(state, console);
    runTeacherMenu(state, console);
}

void runTeacherMenu(LessonState& state, Console& console) {
    for (;;) {
        showMenu(console);
        const std::string choice = console.readLine("YOUR CHOICE: ");
        // An F10 typed during the entry wins over the choice.
        console.stepBoundary();
        if (choice == "1") console.endProgram();
        if (choice == "2") console.runProgram("NAVIKOR");
        if (choice == "3") restart();
        if (choice == "4") saveScores(state, console);
    }
}

}  // namespace zafirek
