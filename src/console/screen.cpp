// Text output on the 40 x 25 grid: fit rule, wrap, advance and the deferred
// scroll, control characters, and the pen.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "surface/font.h"

namespace zafirek {

namespace {

// Also the highest pixel value; invertCell() counts on pixels staying within 0 to 3.
constexpr int kTextColour = 3;

}  // namespace

Console::Console(Platform& platform) : platform_(platform) {
    for (auto& row : text_.cells) row.fill(' ');
}

void Console::enterGraphicsMode() {
    stepBoundary();
    // Only the first call wipes the screen. Later calls keep the picture and the cursor and just
    // put the pen back to its starting place and colour.
    if (!graphicsMode_) {
        pixels_.fill(0);
        dirty_ = true;
        clearText();
        cursorRow_ = 1;
        cursorColumn_ = 1;
        scrollPending_ = false;
        graphicsMode_ = true;
    }
    penX_ = 160;
    penY_ = 100;
    penColour_ = 3;
}

void Console::hideKeyLegend() {
    // This console never shows a function-key legend, so there is nothing to hide.
    stepBoundary();
}

// Wipes on every call, unlike enterGraphicsMode(), and leaves the pen colour as it is.
void Console::clear() {
    stepBoundary();
    pixels_.fill(0);
    dirty_ = true;
    clearText();
    cursorRow_ = 1;
    cursorColumn_ = 1;
    scrollPending_ = false;
    penX_ = 160;
    penY_ = 100;
}

void Console::moveCursor(int row, int col) {
    stepBoundary();
    // Row 25 is accepted although it lies outside the scroll area.
    if (row < 1 || row > kRows || col < 1 || col > kColumns)
        fatalError(kIllegalFunctionCall, FailSite::MoveCursor);
    cursorRow_ = row;
    cursorColumn_ = col;
    // A pending scroll is dropped, not carried out, so a bottom row just filled to column 40 stays
    // where it is.
    scrollPending_ = false;
}

void Console::writeText(std::string_view text) {
    stepBoundary();
    emit(text, true);
}

void Console::newline() {
    stepBoundary();
    // After a text that exactly filled the bottom row this scrolls, and advance() scrolls again,
    // which leaves one blank row.
    carryOutPendingScroll();
    advance();
}

void Console::writeNumber(long long value) {
    stepBoundary();
    emit(formatNumber(value), true);
}

void Console::beep() {
    stepBoundary();
    // Goes through emit(), so even a beep carries out a pending scroll.
    emit("\a", false);
}

void Console::emit(std::string_view text, bool fitRule) {
    if (text.empty()) return;
    if (fitRule) {
        // With a scroll pending the text will start on a fresh row; 0 makes even a 40-byte text
        // pass the test below, so no extra line is skipped.
        const int column = scrollPending_ ? 0 : cursorColumn_;
        const int length = static_cast<int>(text.size());
        // A text that would cross column 40 moves to the next line whole: 5 bytes at column 38
        // would end at 42 and move, 3 bytes end at 40 and stay. Longer than 40 bytes, it fits
        // nowhere and simply wraps.
        if (length <= kColumns && column + length - 1 > kColumns) {
            carryOutPendingScroll();
            advance();
        }
    }
    carryOutPendingScroll();
    for (size_t i = 0; i < text.size(); ++i) {
        emitByte(static_cast<unsigned char>(text[i]), i + 1 == text.size());
    }
}

void Console::putGlyph(unsigned char code, bool lastOfWrite) {
    carryOutPendingScroll();  // a wrap at the bottom earlier in this write
    drawGlyph(cursorRow_, cursorColumn_, code);
    // From here on the row is full. Row 25 is treated like the bottom scroll row: the cursor goes
    // back into the scroll area, and row 25 itself stays put.
    if (++cursorColumn_ <= kColumns) return;
    cursorColumn_ = 1;
    if (cursorRow_ < kScrollRows) {
        ++cursorRow_;
        return;
    }
    // At the bottom the scroll waits for the next output when this ended the write.
    cursorRow_ = kScrollRows;
    if (lastOfWrite) {
        // Keeps a full bottom line from pushing the top row off until something more is written.
        scrollPending_ = true;
    } else {
        scrollUp();
    }
}

void Console::emitByte(unsigned char byte, bool lastOfWrite) {
    carryOutPendingScroll();
    switch (byte) {
        case 7: platform_.queueTone(kBeepHz, kBeepTicks); return;
        case 9: {
            // Blanks up to the next stop at columns 1, 9, 17 and so on: from column 6 three are
            // drawn, from column 9 eight. They overwrite what was there.
            const int blanks = 8 - ((cursorColumn_ - 1) % 8);
            // Only the last blank may count as the end of the write, or a tab that wraps would
            // defer its scroll too early.
            for (int i = 0; i < blanks; ++i) putGlyph(' ', lastOfWrite && i + 1 == blanks);
            return;
        }
        // Either byte alone ends the line, so a CR LF pair moves down two lines.
        case 10:
        case 13: advance(); return;
        // Home: the cursor moves but nothing is erased.
        case 11:
            cursorRow_ = 1;
            cursorColumn_ = 1;
            return;
        case 12:
            pixels_.fill(0);
            dirty_ = true;
            clearText();
            cursorRow_ = 1;
            cursorColumn_ = 1;
            penX_ = 160;
            penY_ = 100;
            return;
        // Cursor right without drawing. At column 40 of the bottom scroll row or of row 25 it
        // stays, and never scrolls.
        case 28:
            if (cursorColumn_ < kColumns) {
                ++cursorColumn_;
            } else if (cursorRow_ < kScrollRows) {
                cursorColumn_ = 1;
                ++cursorRow_;
            }
            return;
        case 29:
            if (cursorColumn_ > 1) {
                --cursorColumn_;
            } else if (cursorRow_ > 1) {
                cursorColumn_ = kColumns;
                --cursorRow_;
            }
            return;
        case 30:
            if (cursorRow_ > 1) --cursorRow_;
            return;
        case 31:
            // Stops at the bottom of the scroll area, so this code cannot reach row 25.
            if (cursorRow_ < kScrollRows) ++cursorRow_;
            return;
        default: putGlyph(byte, lastOfWrite);
    }
}

// Does not look at scrollPending_: callers carry out a pending scroll first, or the flag would
// survive and scroll again at the next output.
void Console::advance() {
    cursorColumn_ = 1;
    if (cursorRow_ >= kScrollRows) {
        cursorRow_ = kScrollRows;
        scrollUp();
    } else {
        ++cursorRow_;
    }
}

void Console::carryOutPendingScroll() {
    if (!scrollPending_) return;
    scrollPending_ = false;
    scrollUp();
    cursorRow_ = kScrollRows;
    cursorColumn_ = 1;
}

void Console::scrollUp() {
    constexpr size_t kRowBytes = static_cast<size_t>(kSurfaceWidthPx) * kCellPx;
    // Source and target overlap, hence memmove. Only the scroll rows move; row 25 lies behind them
    // and is not touched.
    std::memmove(pixels_.data(), pixels_.data() + kRowBytes, kRowBytes * (kScrollRows - 1));
    std::memset(pixels_.data() + kRowBytes * (kScrollRows - 1), 0, kRowBytes);
    dirty_ = true;
    // Every row that moved changed at once: they share one count.
    const std::uint32_t change = ++rowChanges_;
    for (int row = 0; row < kScrollRows; ++row) {
        auto& cells = text_.cells[row];
        if (row + 1 < kScrollRows) {
            // A row equal to the one below it keeps its old count, since its text does not change.
            // Going from the top down, each row is read before it is overwritten.
            if (cells == text_.cells[row + 1]) continue;
            cells = text_.cells[row + 1];
        } else {
            cells.fill(' ');
        }
        text_.rowChanged[row] = change;
    }
    textDirty_ = true;
}

void Console::drawGlyph(int row, int col, unsigned char code) {
    unsigned char& cell = text_.cells[row - 1][col - 1];
    // Only the text record is skipped for an unchanged code. The pixels are always redrawn,
    // because the pen or the entry mark may have altered them.
    if (cell != code) {
        cell = code;
        text_.rowChanged[row - 1] = ++rowChanges_;
        textDirty_ = true;
    }
    const Glyph& glyph = kFont[code];
    const int x0 = (col - 1) * kCellPx;
    const int y0 = (row - 1) * kCellPx;
    for (int y = 0; y < kCellPx; ++y) {
        std::uint8_t* line = pixels_.data() + (y0 + y) * kSurfaceWidthPx + x0;
        for (int x = 0; x < kCellPx; ++x) {
            // The highest bit is the leftmost pixel. Clear bits write 0, so a glyph covers
            // whatever was drawn beneath it.
            line[x] = (glyph[y] & (0x80 >> x)) ? kTextColour : 0;
        }
    }
    dirty_ = true;
}

void Console::invertCell(int row, int col) {
    const int x0 = (col - 1) * kCellPx;
    const int y0 = (row - 1) * kCellPx;
    for (int y = 0; y < kCellPx; ++y) {
        std::uint8_t* line = pixels_.data() + (y0 + y) * kSurfaceWidthPx + x0;
        // Swaps 0 with 3 and 1 with 2, so a second call restores the cell; enterLine() removes its
        // mark that way. The text record is left alone.
        for (int x = 0; x < kCellPx; ++x) line[x] = static_cast<std::uint8_t>(3 - line[x]);
    }
    dirty_ = true;
}

void Console::penColour(int c) {
    stepBoundary();
    // Keeps the colour within 0 to 3: 5 becomes 1 and -1 becomes 3.
    penColour_ = c & 3;
}

void Console::penMove(int dx, int dy) {
    stepBoundary();
    // The pen may leave the surface; points outside are dropped when drawn.
    penX_ += dx;
    penY_ += dy;
}

// Does not set dirty_; penLine() does so once for the whole line.
void Console::plot(int x, int y, int colour) {
    if (x < 0 || x >= kSurfaceWidthPx || y < 0 || y >= kSurfaceHeightPx) return;
    pixels_[static_cast<size_t>(y) * kSurfaceWidthPx + x] = static_cast<std::uint8_t>(colour);
}

void Console::penLine(int dx, int dy) {
    stepBoundary();
    // Integer line stepping over the larger extent; both end points are drawn.
    const long long x0 = penX_;
    const long long y0 = penY_;
    // One point per step of the longer side leaves no gaps. Zero is handled apart, as the division
    // below needs a nonzero count.
    const long long steps = std::max(std::llabs(dx), std::llabs(dy));
    if (steps == 0) {
        plot(penX_, penY_, penColour_);
    } else {
        for (long long i = 0; i <= steps; ++i) {
            // Rounded to nearest, halves away from the start.
            const long long nx = dx * i;
            const long long ny = dy * i;
            // For dx 4 and dy 2 there are four steps, and y moves by 0, 1, 1, 2, 2. Negative
            // extents are negated before dividing, so they round as a mirror image.
            const long long x = x0 + (nx >= 0 ? (2 * nx + steps) / (2 * steps)
                                              : -((-2 * nx + steps) / (2 * steps)));
            const long long y = y0 + (ny >= 0 ? (2 * ny + steps) / (2 * steps)
                                              : -((-2 * ny + steps) / (2 * steps)));
            // Tested while still long long, so a far point cannot wrap onto the surface when
            // narrowed to int.
            if (x >= 0 && x < kSurfaceWidthPx && y >= 0 && y < kSurfaceHeightPx) {
                plot(static_cast<int>(x), static_cast<int>(y), penColour_);
            }
        }
    }
    dirty_ = true;
    penX_ += dx;
    penY_ += dy;
}

// A new screen: no text, and nothing to point at.
void Console::clearText() {
    for (auto& row : text_.cells) row.fill(' ');
    // Tells a new screen from one whose rows merely changed; the row counts are not touched here.
    // Pixels and cursor are left to the caller.
    ++text_.screenNumber;
    text_.spot = WaitSpot::None;
    text_.spotRow = text_.spotColumn = text_.spotLength = 0;
    textDirty_ = true;
}

void Console::setSpot(WaitSpot spot, int row, int col, int length) {
    if (text_.spot == spot && text_.spotRow == row && text_.spotColumn == col &&
        text_.spotLength == length) {
        return;
    }
    text_.spot = spot;
    text_.spotRow = row;
    text_.spotColumn = col;
    text_.spotLength = length;
    textDirty_ = true;
}

void Console::presentFor(InputKind waitingFor) {
    if (text_.waitingFor != waitingFor) {
        text_.waitingFor = waitingFor;
        textDirty_ = true;
    }
    // Text and pixels have separate flags, so a pen line alone does not send the text again.
    if (textDirty_) {
        textDirty_ = false;
        platform_.presentText(text_);
    }
    if (!dirty_) return;
    dirty_ = false;
    platform_.present(pixels_);
}

}  // namespace zafirek
