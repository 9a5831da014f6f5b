// The end of every lesson: the stop screen with the question reached and the
// scores, the save, then the teacher's menu until the teacher leaves it.
#include "records/teacher_menu.h"

#include <string>

#include "lesson/screen_lines.h"
#include "records/score_file.h"

namespace zafirek {
namespace {

constexpr Ticks kBlinkTicks = 500;
constexpr int kBlinks = 3;
constexpr int kBlinkRow = 20;

void showQuestionAndScores(const LessonState& state, Console& console) {
    console.clear();
    writeNumberLineAt(console, 8, 1, "STOPPED AFTER QUESTION :", state.wordNumber);
    writeLineAt(console, 10, 1, "SCORES");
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
        writeLineAt(console, kBlinkRow, 1, std::string(kColumns, ' '));
        console.pauseTicks(kBlinkTicks);
        writeLineAt(console, kBlinkRow, 1, "STOP! CALL THE TEACHER.");
        console.pauseTicks(kBlinkTicks);
    }
}

void showMenu(Console& console) {
    console.clear();
    writeLineAt(console, 5, 1, "TEACHER'S MENU");
    writeLineAt(console, 12, 1, "1. RETURN TO DOS");
    writeLineAt(console, 14, 1, "2. GO TO PROGRAM MENU");
    writeLineAt(console, 16, 1, "3. RUN THIS PROGRAM AGAIN");
    writeLineAt(console, 18, 1, "4. SAVE SCORES");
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
