#include "lesson/choice_scanner.h"

#include <string>

#include "lesson/lesson_pauses.h"
#include "lesson/screen_lines.h"

namespace zafirek {
namespace {

constexpr int kCursorRow = 19;
constexpr int kWrongRow = 15;
constexpr int kWrongColumn = 10;
constexpr int kLabelStartRow = 18;
constexpr int kLabelEndRow = 13;
static_assert(kLabelStartRow - kLabelEndRow + 1 == kLabelRiseSteps);
constexpr std::string_view kCursorText = "XXXXX";
constexpr std::string_view kCursorEraser = "     ";
constexpr std::string_view kWrongText = "WRONG";
constexpr std::string_view kWrongEraser = "     ";

int selectorColumnOf(int choiceNumber) { return 10 * choiceNumber - 9; }

}  // namespace

int scanChoice(LessonState& state, Console& console) {
    int choiceNumber = 1;
    int selectorColumn = 1;
    // A key pressed before the scan must never select.
    console.flush();
    for (;;) {
        writeLineAt(console, kCursorRow, selectorColumn + 1, kCursorText);
        if (!console.pollKeyFor(state.dwellTicks).empty()) return choiceNumber;
        writeLineAt(console, kCursorRow, selectorColumn + 1, kCursorEraser);
        console.stepBoundary();
        choiceNumber += 1;
        selectorColumn += 10;
        if (selectorColumn > 39) {
            selectorColumn = 1;
            choiceNumber = 1;
        }
    }
}

void flashWrong(Console& console, Ticks onTicks, Ticks offTicks) {
    for (int flash = 0; flash < kWrongFlashes; ++flash) {
        writeLineAt(console, kWrongRow, kWrongColumn, kWrongText);
        console.pauseTicks(onTicks);
        writeLineAt(console, kWrongRow, kWrongColumn, kWrongEraser);
        console.pauseTicks(offTicks);
    }
}

void riseLabel(LessonState& state, Console& console, CategorySet set, int choiceNumber) {
    const std::string label(categoryLabel(set, choiceNumber));
    int driftColumn = selectorColumnOf(choiceNumber);
    for (int row = kLabelStartRow; row >= kLabelEndRow; --row) {
        writeLineAt(console, row, driftColumn + 2, label);
        console.pauseTicks(state.dwellTicks);
        writeLineAt(console, row, driftColumn + 2, state.labelEraser);
        console.stepBoundary();
        // Drift one column a step toward the band of columns 14 to 20.
        if (driftColumn > 18) driftColumn -= 1;
        if (driftColumn < 12) driftColumn += 1;
    }
}

void beepLine(Console& console) {
    console.beep();
    console.newline();
}

}  // namespace zafirek
