/*
 * Lets a student pick an option with any single key by moving a cursor along row 19 under timed
 * control, and plays the effects that answer the pick. The option is decided by where the cursor
 * rests when the key arrives, not by which key it is. The same column arithmetic links the scan to
 * the rising label, which sets out from the column of the chosen option. Text is erased by writing
 * blanks over it, so texts and erasers must match in place and length.
 */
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
// Must be as long as kCursorText, or part of the cursor stays on the row.
constexpr std::string_view kCursorEraser = "     ";
constexpr std::string_view kWrongText = "WRONG";
constexpr std::string_view kWrongEraser = "     ";

constexpr int kLegendRow = 20;

// Must agree with the steps of scanChoice: options 1 to 4 give columns 1, 11, 21 and 31.
int selectorColumnOf(int choiceNumber) { return 10 * choiceNumber - 9; }

// Points the host at the word of the legend under the cursor written at
// `column`: the label of the option a key picks now. The cursor itself where
// the legend has no word there.
void pointAtOptionLabel(Console& console, int column) {
    const auto& legend = console.rowText(kLegendRow);
    const int width = static_cast<int>(kCursorText.size());
    int first = 0;
    for (int col = column; col < column + width && col <= kColumns && first == 0; ++col) {
        if (legend[col - 1] != ' ') first = col;
    }
    if (first == 0) {
        console.pointAtChoice(kCursorRow, column, width);
        return;
    }
    while (first > 1 && legend[first - 2] != ' ') --first;
    // Columns count from 1 and the text from 0, so legend[last] is the character after column
    // `last`. With a cursor at column 12 and a word on columns 11 to 14, `first` goes back to 11,
    // `last` stops at 14 and the width is 4.
    int last = first;
    while (last < kColumns && legend[last] != ' ') ++last;
    console.pointAtChoice(kLegendRow, first, last - first + 1);
}

}  // namespace

int scanChoice(LessonState& state, Console& console) {
    int choiceNumber = 1;
    int selectorColumn = 1;
    // A key pressed before the scan must never select.
    console.flush();
    for (;;) {
        writeLineAt(console, kCursorRow, selectorColumn + 1, kCursorText);
        pointAtOptionLabel(console, selectorColumn + 1);
        if (!console.pollKeyFor(state.dwellTicks).empty()) {
            console.pointAtNothing();
            return choiceNumber;
        }
        writeLineAt(console, kCursorRow, selectorColumn + 1, kCursorEraser);
        console.stepBoundary();
        choiceNumber += 1;
        selectorColumn += 10;
        // The column runs 1, 11, 21, 31; the next value, 41, is past 39, so the scan starts over
        // at option 1.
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
        // Erase before the drift changes the column. The eraser holds 8 blanks, so a longer label
        // would leave its tail behind.
        writeLineAt(console, row, driftColumn + 2, state.labelEraser);
        console.stepBoundary();
        // Drift one column a step toward the band of columns 14 to 20.
        if (driftColumn > 18) driftColumn -= 1;
        // Over the six rows option 1 is written at columns 3 to 8, option 2 at 13 and then 14,
        // option 3 at 23 down to 20, and option 4 at 33 down to 28.
        if (driftColumn < 12) driftColumn += 1;
    }
}

void beepLine(Console& console) {
    console.beep();
    console.newline();
}

}  // namespace zafirek
