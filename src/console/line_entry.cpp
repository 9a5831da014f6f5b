// Line entry with "? ": one step that nothing interrupts. F10 typed meanwhile
// is recorded and acted on at the first step boundary after Enter.
#include "console/console.h"
#include "console/items.h"

namespace zafirek {

namespace {

constexpr size_t kMaxLineBytes = 255;

bool isErase(const std::string& key) {
    return key == "\b" || key == std::string("\0\x4b", 2);  // Backspace, left arrow
}

}  // namespace

std::string Console::nextKeyForEntry() {
    for (;;) {
        pumpKeys();
        if (!typeAhead_.empty()) return takeQueued();
        waitForInput(kNoDeadline);
    }
}

void Console::eraseLastEntryByte(std::string& line) {
    line.pop_back();
    if (scrollPending_) {
        // The cursor stands after column 40 of the bottom row.
        scrollPending_ = false;
        cursorRow_ = kScrollRows;
        cursorColumn_ = kColumns;
    } else if (cursorColumn_ > 1) {
        --cursorColumn_;
    } else if (cursorRow_ > 1) {
        --cursorRow_;
        cursorColumn_ = kColumns;
    }
    drawGlyph(cursorRow_, cursorColumn_, ' ');
}

std::string Console::enterLine(std::string_view prompt) {
    stepBoundary();
    emit(prompt, false);
    emit("? ", false);

    // The mark inverts the cell at the cursor; while a scroll is pending the
    // cursor has no cell yet, so no mark is shown.
    int markRow = 0;
    int markColumn = 0;
    const auto showMark = [&] {
        if (scrollPending_) return;
        markRow = cursorRow_;
        markColumn = cursorColumn_;
        invertCell(markRow, markColumn);
    };
    const auto removeMark = [&] {
        if (markRow == 0) return;
        invertCell(markRow, markColumn);
        markRow = 0;
    };

    std::string line;
    showMark();
    for (;;) {
        const std::string key = nextKeyForEntry();
        removeMark();
        if (key == "\r") break;
        if (isErase(key)) {
            if (!line.empty()) eraseLastEntryByte(line);
        } else if (key == "\x1b") {
            while (!line.empty()) eraseLastEntryByte(line);
        } else if (line.size() < kMaxLineBytes) {
            const char byte = key.size() == 1 ? key[0] : '\0';
            line += byte;
            emit(std::string_view(&byte, 1), false);
        }
        showMark();
    }
    carryOutPendingScroll();
    advance();
    return line;
}

std::string Console::readLine(std::string_view prompt) { return readTextItem(enterLine(prompt)); }

double Console::readNumber(std::string_view prompt) { return readNumericItem(enterLine(prompt)); }

}  // namespace zafirek
