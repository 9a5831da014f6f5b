// The lesson in a text terminal: each 8 x 8 cell of the surface is one
// terminal cell, read back from the pixels; keys come decoded by ncurses from
// the terminal's own description. Waits sleep in poll on the terminal.
#include "platform/terminal/terminal_platform.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <utility>

#include "language/language.h"
#include "pc/keys.h"
#include "platform/posix/posix_system.h"
#include "platform/terminal/cell_art.h"
#include "platform/terminal/key_decode.h"
#include "platform/terminal/terminal_clock.h"
#include "platform/terminal/terminal_signals.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace zafirek {
namespace {

constexpr int kGridRows = 25;
constexpr int kGridColumns = 40;
constexpr int kEscDelayMs = 25;

using CellRow = std::array<TermCell, kGridColumns>;

// A cell of the grid, 1-based.
struct GridCell {
    int row = kGridRows;
    int column = kGridColumns;
    bool operator==(const GridCell&) const = default;
};

// Where the terminal's cursor stands, so that a screen reader following it reads
// what the lesson waits on: the entry mark, the first letter of the option's
// label; otherwise the bottom right corner, where nothing is written.
GridCell cursorCellFor(const ShownText& text) {
    if (text.spot == WaitSpot::None) return {};
    return {text.spotRow, text.spotColumn};
}

// Bytes a crash handler writes to leave our screen: from the terminal's own description.
std::string resetBytesFromTerminfo() {
    std::string bytes;
    for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
        const char* value = tigetstr(const_cast<char*>(cap));
        if (value != nullptr && value != reinterpret_cast<const char*>(-1)) bytes += value;
    }
    return bytes;
}

chtype lineSetFor(char32_t ch) {
    switch (ch) {
        case U'\u2500':
        case U'\u2574':
        case U'\u2576': return ACS_HLINE;
        case U'\u2502':
        case U'\u2575':
        case U'\u2577': return ACS_VLINE;
        case U'\u250C': return ACS_ULCORNER;
        case U'\u2510': return ACS_URCORNER;
        case U'\u2514': return ACS_LLCORNER;
        case U'\u2518': return ACS_LRCORNER;
        case U'\u251C': return ACS_LTEE;
        case U'\u2524': return ACS_RTEE;
        case U'\u252C': return ACS_TTEE;
        case U'\u2534': return ACS_BTEE;
        case U'\u253C': return ACS_PLUS;
        case U'\u2592': return ACS_CKBOARD;
        default: return 0;
    }
}

class TerminalPlatform final : public Platform {
public:
    ~TerminalPlatform() override {
        restoreDisplay();
        if (screen_ != nullptr) delscreen(screen_);
    }

    bool open(std::string& whyNot) {
        // A stop during set-up waits until the terminal is fully ours (or given
        // back after a failure), then is acted on as any other.
        const StopSignalsHeld noStopMeanwhile;
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
            whyNot = tr("standard input and output are not a terminal");
            return false;
        }
        std::setlocale(LC_CTYPE, "");
        unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
        if (tcgetattr(STDIN_FILENO, &foundModes_) != 0) {
            whyNot = fill(tr("cannot read the terminal modes: {1}"), {std::strerror(errno)});
            return false;
        }
        // Ours before ncurses looks, so it leaves SIGINT, SIGTERM, SIGWINCH and
        // SIGTSTP to us.
        if (!installTerminalSignals()) {
            whyNot = fill(tr("cannot set up signals: {1}"), {std::strerror(errno)});
            return false;
        }
        screen_ = newterm(nullptr, stdout, stdin);
        if (screen_ == nullptr) {
            removeTerminalSignals();
            const char* term = std::getenv("TERM");
            whyNot = fill(tr("the terminal type '{1}' is not known"), {term ? term : ""});
            return false;
        }
        set_term(screen_);
        const char* placeCursor = tigetstr(const_cast<char*>("cup"));
        if (placeCursor == nullptr || placeCursor == reinterpret_cast<const char*>(-1)) {
            // A terminal without cursor addressing cannot show a grid.
            const char* term = std::getenv("TERM");
            whyNot =
                fill(tr("the terminal type '{1}' cannot place the cursor"), {term ? term : ""});
            endwin();
            delscreen(screen_);
            screen_ = nullptr;
            tcsetattr(STDIN_FILENO, TCSADRAIN, &foundModes_);
            removeTerminalSignals();
            return false;
        }
        resetBytes_ = resetBytesFromTerminfo();
        armCrashRestore(foundModes_, resetBytes_);
        raw();  // Ctrl+C, Ctrl+Z, Ctrl+S arrive as keys
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        nodelay(stdscr, TRUE);
        intrflush(stdscr, FALSE);
        // The cursor is shown where the lesson waits, for a screen reader.
        leaveok(stdscr, FALSE);
        typeahead(-1);  // always finish a screen update
        set_escdelay(kEscDelayMs);
        foundCursor_ = curs_set(1);
        if (has_colors()) {
            start_color();
            // Outside the grid the terminal keeps its own colours, and clearing
            // needs no painting of blanks.
            use_default_colors();
            const bool bright = COLORS >= 16;
            init_pair(1, bright ? COLOR_CYAN + 8 : COLOR_CYAN, COLOR_BLACK);
            init_pair(2, bright ? COLOR_MAGENTA + 8 : COLOR_MAGENTA, COLOR_BLACK);
            init_pair(3, bright ? COLOR_WHITE + 8 : COLOR_WHITE, COLOR_BLACK);
            colours_ = true;
        }
        open_ = true;
        fitToTerminal();
        return true;
    }

    void present(const Pixels& pixels) override {
        if (!open_) return;
        pixels_ = pixels;
        havePixels_ = true;
        if (!clock_.paused()) drawChanged();
    }

    // Only noted: the cells come with the present, and the cursor moves with them.
    void presentText(const ShownText& text) override { cursorCell_ = cursorCellFor(text); }

    bool takeKey(std::string& keyText) override {
        pump();
        const auto next = nextDeliverable();
        if (next == keys_.end()) return false;
        keyText = std::move(*next);
        keys_.erase(next);
        return true;
    }

    Ticks now() override { return clock_.lessonTicks(monotonicTicks()); }

    void waitUntil(Ticks deadline) override {
        // The spot may move with no cell changed (the wait itself began).
        if (open_ && !clock_.paused() && shownCursor_ != cursorCell_) {
            placeCursor();
            refresh();
        }
        for (;;) {
            pump();
            if (nextDeliverable() != keys_.end() || closeRequested()) return;
            const Ticks real = monotonicTicks();
            Ticks wakeAt = kNoDeadline;
            if (!clock_.paused()) {
                if (clock_.lessonTicks(real) >= deadline) return;
                wakeAt = clock_.realTicksFor(deadline);
            }
            wakeAt = std::min(wakeAt, bells_.nextBellAt());
            sleepForInput(wakeAt);
        }
    }

    bool closeRequested() override { return closeSignalled() || inputGone_; }

    void queueTone(double, Ticks durationTicks) override {
        bells_.queue(monotonicTicks(), durationTicks);
        ringDueBells();
    }

    void waitTonesDone() override {
        for (;;) {
            if (open_ && takeStopSignal()) stopAndComeBack();
            ringDueBells();
            const Ticks real = monotonicTicks();
            if (real >= bells_.doneAt()) return;
            sleepTicks(std::min(bells_.doneAt(), bells_.nextBellAt()) - real);
        }
    }

    LocalTime localTime() override { return systemLocalTime(); }

    int saveFile(const std::string& name, std::string_view bytes) override {
        return posixSaveFile(".", name, bytes);
    }

    int checkProgram(const std::string& name) override { return posixCheckProgram(name); }

    int execProgram(const std::string& name) override {
        handingOver_ = true;
        restoreDisplay();
        return posixExecProgram(name);
    }

    void restoreDisplay() override {
        if (!open_) return;
        // A stop meanwhile waits until the terminal is the shell's again, and
        // then stops us as it would any program; ncurses never sees it.
        const StopSignalsHeld noStopMeanwhile;
        open_ = false;
        giveTerminalBack();
        removeTerminalSignals();
        if (handingOver_) {
            // The next program gets the stops as we got them.
            if (takeStopSignal()) raise(SIGTSTP);  // asked for before, not yet acted on
            return;
        }
        // The program is ending and the terminal is the shell's again: a stop
        // now has no lesson to keep and would only leave an ending program
        // stopped. It is dropped, so that no continue follows either: one that
        // met the leak checker's stop-the-world of a sanitizer build at the
        // exit would take its SIGSTOP away and leave both waiting for ever.
        ignoreStopSignals();
    }

private:
    // Reads every key ncurses can decode now, and acts on signals that arrived.
    void pump() {
        drainWakePipe();
        if (!open_) return;
        if (takeResizeSignal()) fitToTerminal();
        ringDueBells();
        // Keys typed before a stop are read first: they wait for the lesson.
        readWaitingKeys();
        if (takeStopSignal()) stopAndComeBack();
        if (takeContinueSignal()) {
            // Continued after a stop that no program can catch: perhaps in the
            // background of a shell that took the terminal meanwhile.
            if (!ownsTerminal()) {
                clock_.pause(monotonicTicks());
                stopUntilForeground(SIGTTOU);
            }
            takeTerminalAgain();
        }
    }

    void giveTerminalBack() {
        disarmCrashRestore();
        if (foundCursor_ != ERR) curs_set(foundCursor_);
        endwin();
        std::fflush(stdout);
        tcsetattr(STDIN_FILENO, TCSADRAIN, &foundModes_);
    }

    // A stop from outside: the terminal goes back to the shell as we found it,
    // and the lesson stands still until we are continued.
    void stopAndComeBack() {
        clock_.pause(monotonicTicks());
        giveTerminalBack();
        stopUntilForeground(SIGTSTP);
        takeTerminalAgain();
    }

    // A continue in the background (a bare SIGCONT after the shell took the
    // terminal) cannot show the lesson: the program stops again, as a
    // background job that needs its terminal does, and the shell's fg brings
    // the lesson back. The terminal is left to the shell meanwhile.
    void stopUntilForeground(int stopSignal) {
        for (;;) {
            takeContinueSignal();  // one from before this stop
            stopThisProcess(stopSignal);
            // No continue came: an orphaned process group, where no stop happens.
            if (!takeContinueSignal() || ownsTerminal()) return;
            stopSignal = SIGTTOU;
        }
    }

    // The terminal's foreground is this program's (or it has no terminal left,
    // which the input wait finds out).
    static bool ownsTerminal() {
        const pid_t foreground = tcgetpgrp(STDIN_FILENO);
        return foreground < 0 || foreground == getpgrp();
    }

    // After a continue the terminal may hold anything: our modes, our screen
    // and every cell are put back whole.
    void takeTerminalAgain() {
        if (!isendwin()) endwin();
        armCrashRestore(foundModes_, resetBytes_);
        fitToTerminal();
        curs_set(1);
    }

    void readWaitingKeys() {
        if (inputGone_) return;
        for (;;) {
            int code = 0;
            bool isKeyCode = false;
            if (!readKey(code, isKeyCode)) break;
            if (code < 0) continue;
            if (isKeyCode && code == KEY_RESIZE) {
                fitToTerminal();
                continue;
            }
            std::string text;
            if (isKeyCode) {
                const char* name = keyname(code);
                text = keyTextForKeyCode(code, name ? name : "");
            } else {
                text = keyTextForChar(static_cast<char32_t>(code));
            }
            if (!text.empty() && typeAheadTakes(keys_.size(), text)) {
                keys_.push_back(std::move(text));
            }
        }
    }

    // The key the lesson may have now. While the terminal is too small to show
    // the lesson, keys wait typed ahead, in order, for the grid to be seen; only
    // F10 goes on at once, as it does whatever the program is doing.
    std::deque<std::string>::iterator nextDeliverable() {
        if (!tooSmall_) return keys_.begin();
        return std::find_if(keys_.begin(), keys_.end(),
                            [](const std::string& key) { return pc::isAbortKey(key); });
    }

    // The next key: a function-key code, or a character as a Unicode code point
    // (-1 for a byte the locale does not know). False when none is waiting.
    bool readKey(int& code, bool& isKeyCode) {
        if (unicode_) {
            wint_t ch = 0;
            const int got = wget_wch(stdscr, &ch);
            if (got == ERR) return false;
            code = static_cast<int>(ch);
            isKeyCode = got == KEY_CODE_YES;
            return true;
        }
        // A single-byte locale (ISO 8859-9, or plain C): byte by byte, so that a
        // byte the locale does not know cannot swallow the keys after it.
        const int got = wgetch(stdscr);
        if (got == ERR) return false;
        isKeyCode = got >= KEY_MIN;
        code = got;
        if (!isKeyCode && got >= 0x80) {
            const wint_t wide = btowc(got);
            code = wide == WEOF ? -1 : static_cast<int>(wide);
        }
        return true;
    }

    // Sleeps until real time `wakeAt`, a key or a signal.
    void sleepForInput(Ticks wakeAt) {
        std::array<pollfd, 2> fds{{{wakePipeFd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}}};
        const nfds_t count = (open_ && !inputGone_) ? 2 : 1;
        timespec timeout{};
        timespec* timeoutPtr = nullptr;
        if (wakeAt != kNoDeadline) {
            const Ticks left = std::max<Ticks>(0, wakeAt - monotonicTicks());
            timeout.tv_sec = static_cast<time_t>(left / kTicksPerSecond);
            timeout.tv_nsec = static_cast<long>(left % kTicksPerSecond) * 100'000L;
            timeoutPtr = &timeout;
        }
        const int ready = ppoll(fds.data(), count, timeoutPtr, nullptr);
        if (ready <= 0 || count < 2) return;
        const short got = fds[1].revents;
        if (got & (POLLHUP | POLLERR | POLLNVAL)) {
            inputGone_ = true;
        } else if (got & POLLIN) {
            int waiting = 0;
            if (ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0) inputGone_ = true;
        }
    }

    void sleepTicks(Ticks ticks) {
        if (ticks <= 0) return;
        timespec pause{static_cast<time_t>(ticks / kTicksPerSecond),
                       static_cast<long>(ticks % kTicksPerSecond) * 100'000L};
        while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
        }
    }

    void ringDueBells() {
        if (bells_.takeDue(monotonicTicks()) == 0) return;
        if (open_) {
            beep();
        } else {
            [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, "\a", 1);
        }
    }

    // Takes the terminal's size; pauses the lesson while the grid does not fit.
    void fitToTerminal() {
        winsize size{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
            resize_term(size.ws_row, size.ws_col);
        }
        const bool fits = LINES >= kGridRows && COLS >= kGridColumns;
        tooSmall_ = !fits;
        erase();
        clearok(curscr, TRUE);
        shownValid_ = false;
        if (fits) {
            clock_.resume(monotonicTicks());
            drawChanged();
        } else {
            clock_.pause(monotonicTicks());
            showTooSmall();
        }
    }

    void showTooSmall() {
        char text[96];
        std::snprintf(text, sizeof text, "Please enlarge the terminal to %d x %d (now %d x %d)",
                      kGridColumns, kGridRows, COLS, LINES);
        if (static_cast<int>(std::strlen(text)) > COLS) {
            std::snprintf(text, sizeof text, "Enlarge to %dx%d", kGridColumns, kGridRows);
        }
        attrset(A_BOLD);
        mvaddnstr(0, 0, text, COLS);
        attrset(A_NORMAL);
        refresh();
    }

    // Sends the cells whose look changed since they were last sent.
    void drawChanged() {
        if (havePixels_) {
            for (int row = 1; row <= kGridRows; ++row) {
                for (int col = 1; col <= kGridColumns; ++col) {
                    if (shownValid_ && samePixels(row, col)) continue;
                    const TermCell cell = termCellAt(pixels_, row, col);
                    TermCell& shown = shownCells_[row - 1][col - 1];
                    if (shownValid_ && cell == shown) continue;
                    shown = cell;
                    drawCell(row, col, cell);
                }
            }
            shownPixels_ = pixels_;
            shownValid_ = true;
            placeCursor();
        }
        refresh();
    }

    void placeCursor() {
        move(cursorCell_.row - 1, cursorCell_.column - 1);
        shownCursor_ = cursorCell_;
    }

    bool samePixels(int row, int col) const {
        const std::size_t first =
            static_cast<std::size_t>((row - 1) * 8) * kSurfaceWidthPx + (col - 1) * 8;
        for (int y = 0; y < 8; ++y) {
            const std::size_t at = first + static_cast<std::size_t>(y) * kSurfaceWidthPx;
            if (std::memcmp(&pixels_[at], &shownPixels_[at], 8) != 0) return false;
        }
        return true;
    }

    void drawCell(int row, int col, const TermCell& cell) {
        attr_t attrs = cell.inverted ? A_REVERSE : A_NORMAL;
        const short pair = colours_ ? static_cast<short>(cell.colour) : 0;
        if (!colours_ && cell.colour != 3) attrs |= A_BOLD;
        if (unicode_) {
            const wchar_t text[2] = {static_cast<wchar_t>(cell.ch), L'\0'};
            cchar_t out{};
            setcchar(&out, text, attrs, pair, nullptr);
            mvadd_wch(row - 1, col - 1, &out);
            return;
        }
        chtype out = lineSetFor(cell.ch);
        if (out == 0) out = static_cast<unsigned char>(asciiFallback(cell.ch));
        mvaddch(row - 1, col - 1, out | attrs | COLOR_PAIR(pair));
    }

    SCREEN* screen_ = nullptr;
    bool open_ = false;
    bool unicode_ = false;
    bool colours_ = false;
    bool inputGone_ = false;
    bool handingOver_ = false;  // the display goes back for the next program
    bool tooSmall_ = false;     // the grid does not fit: the lesson is paused
    int foundCursor_ = ERR;
    termios foundModes_{};
    std::string resetBytes_;

    Pixels pixels_{};
    Pixels shownPixels_{};
    bool havePixels_ = false;
    bool shownValid_ = false;
    std::array<CellRow, kGridRows> shownCells_{};
    GridCell cursorCell_;   // where the cursor is to stand
    GridCell shownCursor_;  // where it was last put

    std::deque<std::string> keys_;
    PausableClock clock_;
    BellQueue bells_;
};

}  // namespace

std::unique_ptr<Platform> openTerminalPlatform(std::string& whyNot) {
    auto platform = std::make_unique<TerminalPlatform>();
    if (!platform->open(whyNot)) return nullptr;
    return platform;
}

}  // namespace zafirek
