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
        waitForInput(kNoDeadline, InputKind::Text);
    }
}

// `row25EndBytes`: the length the line had when its echo filled column 40 of
// row 25, or 0. Row 25 never scrolls, so that byte stays there while the rest
// of the line goes on in the scroll area, and Backspace must come back to it.
void Console::eraseLastEntryByte(std::string& line, size_t& row25EndBytes) {
    if (line.size() == row25EndBytes) {
        row25EndBytes = 0;
        scrollPending_ = false;
        cursorRow_ = kRows;
        cursorColumn_ = kColumns;
    } else if (scrollPending_) {
        // The cursor stands after column 40 of the bottom row of the scroll area.
        scrollPending_ = false;
        cursorRow_ = kScrollRows;
        cursorColumn_ = kColumns;
    } else if (cursorColumn_ > 1) {
        --cursorColumn_;
    } else if (cursorRow_ > 1) {
        --cursorRow_;
        cursorColumn_ = kColumns;
    }
    line.pop_back();
    drawGlyph(cursorRow_, cursorColumn_, ' ');
}

std::string Console::enterLine(std::string_view prompt) {
    // An F10 that arrived before the entry began fires before it.
    pumpKeys();
    stepBoundary();
    emit(prompt, false);
    emit("? ", false);

    // The mark inverts the cell at the cursor; while a scroll is pending the
    // cursor has no cell yet, so no mark is shown, and the host is pointed at
    // the last cell written instead.
    int markRow = 0;
    int markColumn = 0;
    const auto showMark = [&] {
        if (scrollPending_) {
            setSpot(WaitSpot::Entry, cursorRow_, kColumns, 1);
            return;
        }
        markRow = cursorRow_;
        markColumn = cursorColumn_;
        invertCell(markRow, markColumn);
        setSpot(WaitSpot::Entry, markRow, markColumn, 1);
    };
    const auto removeMark = [&] {
        if (markRow == 0) return;
        invertCell(markRow, markColumn);
        markRow = 0;
    };

    std::string line;
    size_t row25EndBytes = 0;
    showMark();
    for (;;) {
        const std::string key = nextKeyForEntry();
        removeMark();
        if (key == "\r") break;
        if (isErase(key)) {
            if (!line.empty()) eraseLastEntryByte(line, row25EndBytes);
        } else if (key == "\x1b") {
            while (!line.empty()) eraseLastEntryByte(line, row25EndBytes);
        } else if (line.size() < kMaxLineBytes) {
            const char byte = key.size() == 1 ? key[0] : '\0';
            const bool onRow25 = !scrollPending_ && cursorRow_ == kRows;
            line += byte;
            emit(std::string_view(&byte, 1), false);
            if (onRow25 && scrollPending_) row25EndBytes = line.size();
        }
        showMark();
    }
    pointAtNothing();
    carryOutPendingScroll();
    advance();
    return line;
}

std::string Console::readLine(std::string_view prompt) { return readTextItem(enterLine(prompt)); }

double Console::readNumber(std::string_view prompt) { return readNumericItem(enterLine(prompt)); }

}  // namespace zafirek
