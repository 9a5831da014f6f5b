// The only door to the outside world. A back end moves pixels, keys, tones,
// time and files; every rule of the screen and keyboard lives in the console.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "pc/keys.h"
#include "surface/surface.h"

namespace zafirek {

// One tick is one pass of a pause or polling loop; real back ends make it 100 us.
using Ticks = std::int64_t;
inline constexpr Ticks kTicksPerSecond = 10'000;
inline constexpr Ticks kNoDeadline = std::numeric_limits<Ticks>::max();

// The beep: a period of 1492 cycles of the PC timer's 1,193,182 Hz clock, 0.247 s.
inline constexpr double kBeepHz = 1'193'182.0 / 1492.0;
inline constexpr Ticks kBeepTicks = 2470;

struct LocalTime {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
};

// Keys a host holds for takeKey(): beyond this many further keys are dropped,
// like a PC's keyboard buffer, but F10 (pc::isAbortKey) is always queued, so
// the teacher can stop a lesson under any flood of keys.
inline constexpr std::size_t kTypeAheadKeys = 4096;
// Whether a host's queue that holds `queuedKeys` keys takes `keyText`.
constexpr bool typeAheadTakes(std::size_t queuedKeys, std::string_view keyText) {
    return queuedKeys < kTypeAheadKeys || pc::isAbortKey(keyText);
}

// What the file and program operations return in place of ENOENT when the
// folder they work in no longer exists (removed while the program ran).
inline constexpr int kFolderGone = -1;

// What the program waits for: nothing (a pause), any key, or a letter or a line.
enum class InputKind { None, AnyKey, Text };

// Where the lesson waits for the student: nowhere in particular, on the entry
// mark of a line being typed, or on the label of the option under the choice cursor.
enum class WaitSpot { None, Entry, Choice };

// The screen as text, handed with each present: what the console wrote in each
// cell, and where the lesson waits. Hosts that neither read the screen aloud nor
// place a cursor of their own ignore it.
struct ShownText {
    // The font code last written in each cell, row 1 first; a blank where nothing
    // was written since the screen was cleared. Pen lines are not text.
    std::array<std::array<unsigned char, kColumns>, kRows> cells{};
    // A running count of row changes, as it stood when each row last changed: rows
    // changed since the last present can be told in the order they were written.
    std::array<std::uint32_t, kRows> rowChanged{};
    // One more at every clearing of the whole screen: a new screen.
    std::uint32_t screenNumber = 0;
    // What the wait after this present takes (None: a pause, or no wait at all).
    InputKind waitingFor = InputKind::None;
    WaitSpot spot = WaitSpot::None;
    int spotRow = 0;  // 1-based first cell of the spot; 0 with WaitSpot::None
    int spotColumn = 0;
    int spotLength = 0;  // cells: 1 for the entry mark, the label's length for a choice
};

// The lesson as a host may see it while the program waits: a host that can be closed
// or dropped with no close request ever reaching the program (a page the browser
// hides or discards) keeps the lesson so far through it. Neither call waits or
// changes what the lesson does next.
class LessonKeeper {
public:
    // True from the completed login while answers of the lesson are in no save.
    virtual bool unsavedAnswers() = 0;
    // The score file a close would save now, as `name` and `bytes`; false when there
    // is nothing to keep, or nothing changed since the last save or the last file
    // handed out here. The lesson's own saves go on as if none was handed out.
    virtual bool lessonSoFar(std::string& name, std::string& bytes) = 0;

protected:
    ~LessonKeeper() = default;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Shows the surface; the console calls it before every wait when the surface changed.
    virtual void present(const Pixels& pixels) = 0;
    // The text of the screen, whenever it, the spot or the wait changed since it was
    // last handed: just before a present(), or alone. Hosts that do not use it ignore it.
    virtual void presentText(const ShownText&) {}
    // Takes the oldest typed key as a key text (one byte, or 0 and a PC scan code);
    // false when none is waiting. Never blocks.
    virtual bool takeKey(std::string& keyText) = 0;
    // Monotonic time in ticks.
    virtual Ticks now() = 0;
    // Sleeps until `deadline` (kNoDeadline: none) or until a key or a close request waits.
    virtual void waitUntil(Ticks deadline) = 0;
    // What the waits from now on take; a touch screen needs it, other hosts ignore it.
    virtual void expectInput(InputKind) {}
    // True once the user or the system asked the program to close (window close, SIGTERM).
    virtual bool closeRequested() = 0;
    // Lets closeRequested() turn false again until the next request, so that a report
    // can stay up after the closing save failed; hosts that cannot keep it true.
    virtual void forgetCloseRequest() {}
    // True once the display has gone (the window system ended, the window was killed):
    // nothing shown is seen any more, and closeRequested() stays true.
    virtual bool displayLost() { return false; }
    // The lesson a host that may vanish keeps (nullptr: none any more); others ignore it.
    virtual void offerKeeper(LessonKeeper*) {}
    // Queues a square-wave tone behind any still sounding; returns at once.
    virtual void queueTone(double toneHz, Ticks durationTicks) = 0;
    // Returns when every queued tone has finished.
    virtual void waitTonesDone() = 0;
    // Local date and time with hundredths.
    virtual LocalTime localTime() = 0;
    // Writes `bytes` as the file `name` in the current directory; an earlier file of that
    // name is replaced only by a complete new one. Returns 0, an errno value or kFolderGone.
    virtual int saveFile(const std::string& name, std::string_view bytes) = 0;
    // 0 when `name` is a program file that can be started, else an errno value or kFolderGone.
    virtual int checkProgram(const std::string& name) = 0;
    // Puts the display back and replaces this process by the program. Returns (an errno
    // value or kFolderGone) only when that failed.
    virtual int execProgram(const std::string& name) = 0;
    // Puts back the display the program found at start. Safe to call twice.
    virtual void restoreDisplay() = 0;
};

}  // namespace zafirek
