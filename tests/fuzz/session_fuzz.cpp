// Whole sessions on the scripted back end: the real lesson, stop screen,
// score file and teacher's menu driven by a stream of keys at any ticks.
// Checked at every call the program makes to its host: the cursor on the
// grid and every pixel one of the four colours; at every save: a plain name
// and 102 lines ending in CR LF, the legend line and the word numbers where
// they belong, all by the score file's format, and the class report's reader
// takes the file. When the stream has run out, an F10 follows: it must reach the
// stop screen and the teacher's menu (or, fired already, do nothing), with
// an Enter after it to end a line entry in progress and, should the program
// wait again before the menu, another to pass a failed save's report.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/session.h"
#include "catalogue/verb_catalogue.h"
#include "fuzz_input.h"
#include "lesson/lesson_driver.h"
#include "pc/codepage857.h"
#include "pc/keys.h"
#include "records/score_format.h"
#include "records/teacher_menu.h"
#include "report/score_reader.h"
#include "support/scripted_platform.h"
#include "surface/screen_reader.h"

namespace zafirek::fuzz {
namespace {

constexpr int kSaveLines = score_format::kLines;
// Longer than any pause, so that the stream's end is noticed only when the
// program has nothing left to do but wait for keys or move the choice cursor.
constexpr Ticks kIdleTicks = 300'000;
constexpr Ticks kTicksPerDeltaUnit = 4;
constexpr std::array<int, 4> kStopScans = {68, 93, 103, 113};
constexpr int kMaxExtraKeys = 2;

bool isDiskNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

void checkSave(const std::string& name, const std::string& bytes) {
    const std::string from = "save of " + shown(name);
    const std::size_t ending = score_format::kNameEnding.size();
    ZAFIREK_FUZZ_CHECK(name.size() <= 11 && score_format::isScoreFileName(name) &&
                           name.ends_with(score_format::kNameEnding),
                       from);
    for (std::size_t i = 1; i + ending < name.size(); ++i) {
        ZAFIREK_FUZZ_CHECK(isDiskNameCharacter(name[i]), from + ": not a plain upper-case name");
    }
    std::vector<std::string_view> lines;
    std::string_view rest(bytes);
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        ZAFIREK_FUZZ_CHECK(end != std::string_view::npos, from + ": the last line has no CR LF");
        const std::string_view line = rest.substr(0, end);
        ZAFIREK_FUZZ_CHECK(line.find('\r') == std::string_view::npos, from + ": a stray CR");
        lines.push_back(line);
        rest.remove_prefix(end + 2);
    }
    ZAFIREK_FUZZ_CHECK(lines.size() == kSaveLines,
                       from + ": " + std::to_string(lines.size()) + " lines");
    // The header begins with the name as typed.
    ZAFIREK_FUZZ_CHECK(
        lines[0].size() > name.size() && lines[0].starts_with(score_format::kNameStart) &&
            lines[0].substr(name.size() - ending, ending) == score_format::kNameEnding,
        from + ": header " + shown(lines[0].substr(0, 20)));
    ZAFIREK_FUZZ_CHECK(lines[1] == score_format::legendLine(),
                       from + ": legend line " + shown(lines[1]));
    for (int w = 1; w <= score_format::kLogLines; ++w) {
        const std::string_view line = lines[w + 1];
        const std::string& start = score_format::wordStart(w);
        ZAFIREK_FUZZ_CHECK(line.empty() || line.substr(0, start.size()) == start,
                           from + ": word line " + std::to_string(w) + " is " + shown(line));
    }
    // Every file the program writes is one the report reads.
    const ScoreFileReading reading = readScoreFile(bytes);
    ZAFIREK_FUZZ_CHECK(reading.ok, from + ": the report refuses it: " + reading.reason);
}

// The scripted back end with every call checked.
class CheckedPlatform final : public Platform {
public:
    explicit CheckedPlatform(ScriptedPlatform& inner, int stopScan)
        : inner_(inner), stopScan_(stopScan) {}
    void watch(const Console& console) { console_ = &console; }

    // The stop screen is entered (the lesson's end or F10). A login name with
    // control characters has their effect when the stop screen writes it (12
    // clears the screen), so its own text is looked for only without them.
    void stopScreenEntered(bool namesHoldControls) {
        ++stopScreens_;
        if (phase_ == Phase::Injected)
            phase_ = namesHoldControls ? Phase::StopShown : Phase::StopEntered;
    }

    void present(const Pixels& pixels) override {
        checkStep();
        // Every pixel one of the four colours. Each pass of the loop costs a
        // traced comparison, so the test runs on every 16th picture shown (and
        // the last), in blocks of 64 pixels.
        if (++presents_ % 16 == 0) checkColours(pixels);
        inner_.present(pixels);
    }
    static void checkColours(const Pixels& pixels) {
        static_assert(std::tuple_size_v<Pixels> % 64 == 0);
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 64) {
            std::array<std::uint64_t, 8> words{};
            std::memcpy(words.data(), pixels.data() + i, 64);
            bits |= words[0] | words[1] | words[2] | words[3] | words[4] | words[5] | words[6] |
                    words[7];
        }
        ZAFIREK_FUZZ_CHECK((bits & 0xFCFCFCFCFCFCFCFCull) == 0, "a pixel outside the four colours");
    }
    bool takeKey(std::string& keyText) override {
        checkStep();
        return inner_.takeKey(keyText);
    }
    Ticks now() override {
        const Ticks tick = inner_.now();
        ZAFIREK_FUZZ_CHECK(tick >= lastTick_, "time went back");
        lastTick_ = tick;
        return tick;
    }
    void waitUntil(Ticks deadline) override {
        checkStep();
        try {
            inner_.waitUntil(deadline);
        } catch (const ScriptExhausted&) {
            if (phase_ == Phase::Stream) {
                injectStopKey();
            } else if (stateAtStop_ == AbortState::Armed && phase_ != Phase::MenuShown &&
                       extraKeys_ < kMaxExtraKeys) {
                // A failed save's report waits for a key typed after it.
                ++extraKeys_;
                inner_.key(inner_.now() + 1, std::string(pc::kEnterKey));
            } else {
                throw;
            }
            inner_.waitUntil(deadline);
        }
    }
    bool closeRequested() override { return inner_.closeRequested(); }
    void queueTone(double toneHz, Ticks durationTicks) override {
        checkStep();
        ZAFIREK_FUZZ_CHECK(toneHz > 0 && durationTicks > 0, "a tone of nothing");
        inner_.queueTone(toneHz, durationTicks);
    }
    void waitTonesDone() override { inner_.waitTonesDone(); }
    LocalTime localTime() override { return inner_.localTime(); }
    int saveFile(const std::string& name, std::string_view bytes) override {
        checkStep();
        ++saves_;
        checkSave(name, std::string(bytes));
        const int error = inner_.saveFile(name, bytes);
        if (error == 0)
            ZAFIREK_FUZZ_CHECK(inner_.fileBytes(name) == bytes, "the file on disk differs");
        return error;
    }
    int checkProgram(const std::string& name) override { return inner_.checkProgram(name); }
    int execProgram(const std::string& name) override { return inner_.execProgram(name); }
    void restoreDisplay() override { inner_.restoreDisplay(); }

    // After the session: the F10 that followed the stream did what it must.
    void checkEnd(bool sessionReturned) const {
        checkColours(console_->pixels());
        if (phase_ == Phase::Stream) {
            // The session ended within the stream (menu choice 1 or 2, a close).
            ZAFIREK_FUZZ_CHECK(sessionReturned,
                               "the program stopped waiting without the stream ending");
            return;
        }
        if (stateAtStop_ == AbortState::Armed) {
            ZAFIREK_FUZZ_CHECK(phase_ == Phase::MenuShown,
                               "F10 at tick " + std::to_string(stopTick_) + " did not reach " +
                                   (phase_ == Phase::Injected      ? "the stop screen"
                                    : phase_ == Phase::StopEntered ? "the stop screen's text"
                                                                   : "the teacher's menu") +
                                   "; the screen:\n" + dumpScreen(readScreen(console_->pixels())));
        } else {
            ZAFIREK_FUZZ_CHECK(stopScreens_ == stopScreensAtStop_, "F10 fired twice in one run");
        }
    }

private:
    enum class Phase { Stream, Injected, StopEntered, StopShown, MenuShown };

    void checkStep() {
        if (!console_) return;
        const int row = console_->cursorRow(), column = console_->cursorColumn();
        ZAFIREK_FUZZ_CHECK(
            row >= 1 && row <= kRows && column >= 1 && column <= kColumns,
            "cursor at row " + std::to_string(row) + ", column " + std::to_string(column));
        // What the console has drawn, whether or not it was shown before the
        // menu took keys typed ahead.
        if (phase_ == Phase::StopEntered || phase_ == Phase::StopShown)
            lookForStopAndMenu(console_->pixels());
    }

    void injectStopKey() {
        phase_ = Phase::Injected;
        stateAtStop_ = console_->abortState();
        ZAFIREK_FUZZ_CHECK(stateAtStop_ != AbortState::Off,
                           "the program waits with the abort key off");
        stopScreensAtStop_ = stopScreens_;
        stopTick_ = inner_.now() + 1;
        inner_.key(stopTick_, pc::extendedKey(stopScan_));
        // A line entry goes on until Enter before F10 is acted on.
        inner_.key(stopTick_ + 1, std::string(pc::kEnterKey));
    }

    void lookForStopAndMenu(const Pixels& pixels) {
        if (phase_ == Phase::StopEntered && rowStartsWith(pixels, 8, "STOPPED AFTER QUESTION :") &&
            rowStartsWith(pixels, 10, "SCORES ")) {
            phase_ = Phase::StopShown;
        }
        if (phase_ == Phase::StopShown && rowStartsWith(pixels, 5, "TEACHER'S MENU ") &&
            rowStartsWith(pixels, 18, "4. SAVE SCORES ")) {
            phase_ = Phase::MenuShown;
        }
    }

    // Reads only the cells it needs: this runs at every step of the stop screen.
    static bool rowStartsWith(const Pixels& pixels, int row, std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const CellMatch cell = matchCell(pixels, row, static_cast<int>(i) + 1);
            if (cell.inverted || cell.code != static_cast<unsigned char>(text[i])) return false;
        }
        return true;
    }

    ScriptedPlatform& inner_;
    const Console* console_ = nullptr;
    int stopScan_ = kStopScans[0];
    Phase phase_ = Phase::Stream;
    AbortState stateAtStop_ = AbortState::Off;
    int stopScreens_ = 0;
    int stopScreensAtStop_ = 0;
    Ticks stopTick_ = 0;
    Ticks lastTick_ = 0;
    int extraKeys_ = 0;
    int saves_ = 0;
    int presents_ = 0;

public:
    // For a person replaying one input with ZAFIREK_FUZZ_SHOW=1.
    void show(bool sessionReturned) const {
        std::fprintf(stderr, "%s at tick %lld, %d stop screen(s), %d save(s), F10 phase %d\n%s",
                     sessionReturned ? "session ended" : "waiting",
                     static_cast<long long>(inner_.now()), stopScreens_, saves_,
                     static_cast<int>(phase_), dumpScreen(readScreen(console_->pixels())).c_str());
    }
};

const VerbCatalogue& catalogue() {
    static const std::unique_ptr<VerbCatalogue> loaded = [] {
        auto table = std::make_unique<VerbCatalogue>();
        ScriptedPlatform platform;
        Console console(platform);
        loadCatalogue(*table, console);
        return table;
    }();
    return *loaded;
}

int verbCount() {
    int count = 0;
    while (count < kCatalogueSlots && catalogue()[count + 1].base != "EOF") ++count;
    return count;
}

// The keys of one event of the stream, all at one tick.
void scheduleToken(ScriptedPlatform& platform, Ticks at, FuzzInput& in) {
    const std::uint8_t token = in.byte();
    const auto key = [&](std::string text) { platform.key(at, std::move(text)); };
    if (token < 0x60) return key(std::string(1, static_cast<char>(0x20 + token)));  // ASCII and DEL
    if (token < 0x70) return key(std::string(pc::kEnterKey));
    if (token < 0x74) return key(std::string(pc::kBackspaceKey));
    if (token < 0x76) return key(std::string(pc::kEscapeKey));
    if (token == 0x76) return key(pc::extendedKey(pc::kScanLeft));
    if (token < 0x7B) return key(pc::extendedKey(kStopScans[token - 0x77]));
    if (token == 0x7B) return key(pc::extendedKey(in.byte()));
    if (token == 0x7C) return key(std::string(1, static_cast<char>(in.byte() % 32)));
    if (token == 0x7D) return key(std::string(1, static_cast<char>(in.byte())));
    if (token == 0x7E) {
        platform.typeLine(at, std::string("OP") + static_cast<char>('A' + in.byte() % 6));
        return;
    }
    if (token == 0x7F) {
        platform.typeLine(at, catalogue()[1 + in.byte() % verbCount()].answer);
        return;
    }
    if (token == 0x80) return platform.closeAt(at);
    if (token < 0x8D)
        return key(std::string(1, static_cast<char>(pc::kTurkishLetters[token - 0x81].byte)));
    const int letter = (token - 0x8D) % 52;
    key(std::string(1, static_cast<char>(letter < 26 ? 'A' + letter : 'a' + letter - 26)));
}

constexpr std::array<int, 4> kSaveErrors = {ENOSPC, EROFS, EACCES, EIO};

}  // namespace
}  // namespace zafirek::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Thousands of sessions a minute each make a folder and save into it: keep
    // them in memory where there is a place for that.
    if (!std::getenv("TMPDIR") && access("/dev/shm", W_OK) == 0) setenv("TMPDIR", "/dev/shm", 1);
    return 0;
}

// The input: a flag byte (the F10 that follows, saves that fail), then events
// of two bytes of ticks since the last one (in units of 4) and a key token.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zafirek;
    using namespace zafirek::fuzz;
    if (size > 8192) return 0;
    FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();

    ScriptedPlatform scripted;
    scripted.setIdleLimit(kIdleTicks);
    if ((flags >> 2) % 8 < kSaveErrors.size())
        scripted.failSaves(kSaveErrors[(flags >> 2) % 8], 1 + (flags >> 5));
    Ticks at = 0;
    while (!in.empty()) {
        at += static_cast<Ticks>(in.word()) * kTicksPerDeltaUnit;
        scheduleToken(scripted, at, in);
    }

    CheckedPlatform platform(scripted, kStopScans[flags % 4]);
    Console console(platform);
    platform.watch(console);
    auto state = std::make_unique<LessonState>();
    bool returned = false;
    try {
        runSession(console, *state, [&] {
            bool controls = false;
            for (int k = 1; k <= state->playerCount; ++k) {
                for (const char c : state->roster[k].loginName)
                    controls |= static_cast<unsigned char>(c) < 32;
            }
            platform.stopScreenEntered(controls);
            runStopScreen(*state, console);
        });
        returned = true;
    } catch (const ScriptExhausted&) {
    }
    if (std::getenv("ZAFIREK_FUZZ_SHOW")) platform.show(returned);
    platform.checkEnd(returned);
    return 0;
}
