// The console: the 320 x 200 surface used as a 40 x 25 text grid, the pen,
// the keyboard with line entry, tick pauses, the abort key F10, the clock
// texts and the ways the program ends. One instance, owned by app/.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "console/control.h"
#include "platform/platform.h"

namespace zafirek {

inline constexpr int kScrollRows = 24;  // row 25 lies outside the scroll area

// The error number of a call the program cannot carry out as asked: a cursor
// off the grid, a display it cannot open.
inline constexpr int kIllegalFunctionCall = 5;

// Where a fatal error happened, written after " at pgm-ctr:"; the README lists them.
enum class FailSite : int {
    MoveCursor = 110,
    EnterGraphicsMode = 120,
    RunProgramCheck = 130,
    RunProgramStart = 140,
    LoadCatalogue = 210,
    SaveScores = 410,
};

enum class AbortState { Off, Armed, Suspended };

// Sign character, digits, and (formatNumber only) one trailing blank.
std::string formatNumber(long long value);
std::string numberText(long long value);

// The program's error number for an errno value or kFolderGone.
int errorNumberFor(int osError);

// The clock as the score file writes it: MM-DD-YYYY, and HH:MM:SS rounded to the second.
std::string dateText(const LocalTime& time);
std::string timeText(LocalTime time);

// "Error", the number text and, below 256, " at pgm-ctr:" and the location.
std::string errorReportText(int errorNumber, int location);

class Console {
public:
    explicit Console(Platform& platform);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // --- screen -------------------------------------------------------------
    void enterGraphicsMode();
    void hideKeyLegend();
    void clear();
    void moveCursor(int row, int col);
    void writeText(std::string_view text);
    void newline();
    void writeNumber(long long value);
    void beep();
    void penColour(int c);
    void penMove(int dx, int dy);
    void penLine(int dx, int dy);

    // --- keyboard -----------------------------------------------------------
    std::string pollKey();
    void flush();
    void waitAnyKey();
    void waitForChar(char c);
    std::string readLine(std::string_view prompt);
    double readNumber(std::string_view prompt);
    // Up to n polling passes; the first key text that arrives, or "" (the choice dwell).
    std::string pollKeyFor(Ticks n);

    // --- time and the abort key --------------------------------------------
    void pauseTicks(Ticks n);
    // With nothing pending this is one flag test; the flag also rises after a
    // save, so that a key which arrived during it is looked at.
    void stepBoundary() {
        if (boundaryDue_) [[unlikely]]
            dueBoundary();
    }
    void armAbortKey();
    void setAbortHandler(std::function<void()> handler);
    // Resets the key to off with nothing pending and no handler (a program start).
    void resetAbortKey();
    // Runs the handler of a fired abort key; called by the top-level loop.
    void runAbortHandler();
    AbortState abortState() const { return abortState_; }
    bool abortPending() const { return abortPending_; }

    std::string dateText();
    std::string timeText();

    // --- files ----------------------------------------------------------------
    // Writes a file in the current directory, replacing an earlier one only by a
    // complete new one; 0 or an errno value. A save may take long (fsync to a USB
    // stick): "SAVING SCORES ..." is shown first, so nobody takes the stick out of
    // a program that looks hung, and the next step boundary reads the keys typed
    // meanwhile.
    int saveFile(const std::string& name, std::string_view bytes) {
        present();
        const int osError = platform_.saveFile(name, bytes);
        keysUnread_ = true;
        boundaryDue_ = true;
        return osError;
    }

    // --- the end ------------------------------------------------------------
    [[noreturn]] void endProgram();
    [[noreturn]] void runProgram(std::string_view name);
    [[noreturn]] void fatalError(int errorNumber, FailSite site);

    // --- where the lesson waits, told to the host with the screen's text ----
    // The label of the option under the choice cursor: `length` cells from (row, col).
    void pointAtChoice(int row, int col, int length) {
        setSpot(WaitSpot::Choice, row, col, length);
    }
    // No longer anywhere: the choice cursor has stopped.
    void pointAtNothing() { setSpot(WaitSpot::None, 0, 0, 0); }

    // --- read back, for the back ends and tests ----------------------------
    // The screen as text: what was written in each cell, and where the lesson waits.
    const ShownText& shownText() const { return text_; }
    // The font codes written in the cells of `row` (1-25).
    const std::array<unsigned char, kColumns>& rowText(int row) const {
        return text_.cells[row - 1];
    }
    const Pixels& pixels() const { return pixels_; }
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    int penX() const { return penX_; }
    int penY() const { return penY_; }
    int penColourIndex() const { return penColour_; }
    // Shows the surface if it changed since it was last shown, and hands the host
    // the screen's text if that, the spot or the wait changed.
    void present() { presentFor(InputKind::None); }

private:
    // screen internals
    void emit(std::string_view text, bool fitRule);
    void emitByte(unsigned char byte, bool lastOfWrite);
    void putGlyph(unsigned char code, bool lastOfWrite);
    void drawGlyph(int row, int col, unsigned char code);
    void invertCell(int row, int col);
    void advance();
    void scrollUp();
    void carryOutPendingScroll();
    void plot(int x, int y, int colour);
    void clearText();
    void setSpot(WaitSpot spot, int row, int col, int length);
    void presentFor(InputKind waitingFor);

    // keyboard internals
    void pumpKeys();
    void waitForInput(Ticks deadline, InputKind kind);
    std::string takeQueued();
    std::string nextKeyForEntry();
    void eraseLastEntryByte(std::string& line, size_t& row25EndBytes);
    std::string enterLine(std::string_view prompt);

    void dueBoundary();
    [[noreturn]] void fireAbort();
    void updateAbortReady();

    Platform& platform_;
    Pixels pixels_{};
    bool dirty_ = true;
    bool graphicsMode_ = false;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    bool scrollPending_ = false;
    int penX_ = 160;
    int penY_ = 100;
    int penColour_ = 3;
    ShownText text_;
    bool textDirty_ = true;
    std::uint32_t rowChanges_ = 0;

    InputKind inputKind_ = InputKind::None;  // what the platform was last told
    std::deque<std::string> typeAhead_;
    AbortState abortState_ = AbortState::Off;
    bool abortPending_ = false;
    bool abortReady_ = false;   // armed, pending and a handler set
    bool keysUnread_ = false;   // a save went to the host since keys were last read
    bool boundaryDue_ = false;  // abortReady_ or keysUnread_: the one flag a boundary tests
    std::function<void()> abortHandler_;
};

}  // namespace zafirek
