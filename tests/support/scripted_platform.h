// The in-memory back end of the tests and benchmarks. Time is virtual: it
// moves only while the program waits, and scripted keys arrive at the tick
// they name, so every run is the same and a whole lesson takes milliseconds.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keys.h"
#include "platform/platform.h"

namespace zafirek {

// Thrown when the program waits with nothing left to happen: the script ran
// out, or the tick limit was reached. Tests catch it; the program never does.
struct ScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct RecordedSave {
    std::string name;
    Ticks startTick = 0;
    Ticks endTick = 0;
};

// Where the lesson was said to wait, at the tick it was said.
struct RecordedSpot {
    Ticks at = 0;
    WaitSpot spot = WaitSpot::None;
    int row = 0;
    int column = 0;
    std::string text;  // the cells the spot covers
    InputKind waitingFor = InputKind::None;
    bool operator==(const RecordedSpot&) const = default;
};

// What the host saw when it asked the lesson at a tick scripted with keepAt.
struct RecordedKeep {
    Ticks at = 0;
    bool unsavedAnswers = false;
    bool handedOut = false;  // lessonSoFar gave a file
    std::string name;
    std::string bytes;
};

struct RecordedTone {
    Ticks startTick = 0;
    double toneHz = 0;
    Ticks durationTicks = 0;
};

class ScriptedPlatform final : public Platform {
public:
    ScriptedPlatform();  // makes a fresh temporary directory for the files
    ~ScriptedPlatform() override;

    // --- the script ---------------------------------------------------------
    // A key text (one byte, or 0 and a scan code) arriving at tick `at`.
    void key(Ticks at, std::string keyText);
    // One key per byte of `chars`, all arriving at tick `at`, in order.
    void type(Ticks at, std::string_view chars);
    // `chars` then Enter, arriving at tick `at`.
    void typeLine(Ticks at, std::string_view chars);
    void f10(Ticks at);
    // A close request (window close, SIGTERM) arriving at tick `at`.
    void closeAt(Ticks at);
    // The display goes away at tick `at` (the X server ended): a close request that stays.
    void loseDisplayAt(Ticks at);
    // At tick `at` the program, waiting, is asked for the lesson so far, as a page
    // asks when it is hidden; nothing is asked while no keeper is offered.
    void keepAt(Ticks at);
    // Waiting past this tick throws ScriptExhausted (default: 10^10).
    void setTickLimit(Ticks limit) { tickLimit_ = limit; }
    // With no scripted event left, waiting this many ticks past the last one
    // throws ScriptExhausted: the program would go on alone for ever, as the
    // choice cursor does (default: 10^7, over 16 minutes).
    void setIdleLimit(Ticks limit) { idleLimit_ = limit; }
    // The clock that localTime reads; it does not move with the ticks.
    void setClock(LocalTime time) { clock_ = time; }
    // The next `count` saves fail with `osError` and write nothing.
    void failSaves(int osError, int count = 1);
    // Every save takes this long, as on a slow USB stick: the clock moves on
    // while the file is written, and keys scripted for those ticks arrive meanwhile.
    void setSaveTicks(Ticks durationTicks) { saveTicks_ = durationTicks; }
    // Called as each save begins, before the clock moves, to script keys into it.
    void onSaveStart(std::function<void(ScriptedPlatform&)> hook) {
        onSaveStart_ = std::move(hook);
    }

    // --- what happened ------------------------------------------------------
    const std::vector<RecordedTone>& tones() const { return tones_; }
    const std::vector<RecordedSave>& saves() const { return saves_; }
    const std::vector<RecordedKeep>& keeps() const { return keeps_; }
    LessonKeeper* keeper() const { return keeper_; }
    const std::string& directory() const { return directory_; }
    // Bytes of a file in the directory; "" when it does not exist.
    std::string fileBytes(const std::string& name) const;
    std::vector<std::string> fileNames() const;
    const std::vector<std::string>& programsRun() const { return programsRun_; }
    int presentCount() const { return presentCount_; }
    const Pixels& lastPresented() const { return lastPresented_; }
    // The screen's text as last handed, and every change of spot or wait it told.
    const ShownText& lastText() const { return lastText_; }
    const std::vector<RecordedSpot>& spots() const { return spots_; }
    bool displayRestored() const { return displayRestored_; }
    // What the program last said its waits take.
    InputKind inputKind() const { return inputKind_; }
    size_t pendingEvents() const { return events_.size(); }

    // --- Platform -----------------------------------------------------------
    void present(const Pixels& pixels) override;
    void presentText(const ShownText& text) override;
    bool takeKey(std::string& keyText) override;
    Ticks now() override { return now_; }
    void waitUntil(Ticks deadline) override;
    void expectInput(InputKind kind) override { inputKind_ = kind; }
    bool closeRequested() override;
    void forgetCloseRequest() override;
    bool displayLost() override { return displayLost_; }
    void offerKeeper(LessonKeeper* keeper) override { keeper_ = keeper; }
    void queueTone(double toneHz, Ticks durationTicks) override;
    void waitTonesDone() override;
    LocalTime localTime() override { return clock_; }
    int saveFile(const std::string& name, std::string_view bytes) override;
    int checkProgram(const std::string& name) override;
    int execProgram(const std::string& name) override;
    void restoreDisplay() override { displayRestored_ = true; }

private:
    struct Event {
        Ticks at = 0;
        bool close = false;
        std::string keyText;
        bool displayLost = false;  // a close event: the display has gone
    };
    void schedule(Event event);
    void askKeeper();

    Ticks now_ = 0;
    InputKind inputKind_ = InputKind::None;
    Ticks tickLimit_ = 10'000'000'000;
    Ticks idleLimit_ = 10'000'000;
    Ticks lastEventTick_ = 0;
    std::deque<Event> events_;  // sorted by tick, stable
    bool closeRequested_ = false;
    bool displayLost_ = false;
    LocalTime clock_{1996, 3, 15, 10, 42, 7, 0};
    std::vector<RecordedTone> tones_;
    Ticks tonesEndTick_ = 0;
    std::string directory_;
    int failSaveError_ = 0;
    int failSaveCount_ = 0;
    Ticks saveTicks_ = 0;
    std::function<void(ScriptedPlatform&)> onSaveStart_;
    std::vector<RecordedSave> saves_;
    std::deque<Ticks> keepTicks_;  // sorted
    std::vector<RecordedKeep> keeps_;
    LessonKeeper* keeper_ = nullptr;
    std::vector<std::string> programsRun_;
    int presentCount_ = 0;
    Pixels lastPresented_{};
    ShownText lastText_{};
    std::vector<RecordedSpot> spots_;
    bool displayRestored_ = false;
};

// Tests script keys with the PC's names for them.
using pc::extendedKey;
using pc::kScanF10;
using pc::kScanLeft;
using pc::kScanUp;

}  // namespace zafirek
