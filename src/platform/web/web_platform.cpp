#include "platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <deque>
#include <string>

#include "pc/codepage857.h"
#include "pc/keys.h"
#include "pc/palette.h"
#include "pc/utf8.h"
#include "platform/posix/posix_system.h"
#include "platform/web/web_keys.h"

// Our JavaScript, in web_library.js. The waits suspend the program (ASYNCIFY).
extern "C" {
void zafirek_present(const std::uint32_t* rgba);
// The 25 rows as UTF-8 lines, when each last changed, and where the lesson waits.
void zafirek_present_text(const char* rows, const std::uint32_t* rowChanged, double screenNumber,
                          int waitingFor, int spot, int spotRow, int spotColumn, int spotLength);
void zafirek_tone(double toneHz, double durationSeconds);
void zafirek_wake();
void zafirek_wait(double milliseconds);  // < 0: until woken
int zafirek_mount_scores(const char* dir);
int zafirek_store_score(const char* dir, const char* name);
int zafirek_check_page(const char* page);
void zafirek_open_page(const char* page);
void zafirek_restore_display();
void zafirek_show_ended();
void zafirek_touch_start();
void zafirek_offline_start();
void zafirek_expect_input(int kind);
int zafirek_focus_on_page();  // 1 while the focus is on a control of the page's own
void zafirek_kept(const char* name, const char* bytes, std::size_t size);
}

namespace zafirek {
namespace {

constexpr const char* kScoreDir = "/scores";

// The canvas takes RGBA in memory order; as a little-endian word that is ABGR.
constexpr std::uint32_t canvasWord(std::uint32_t rgb) {
    return 0xFF000000u | std::uint32_t{pc::blue(rgb)} << 16 | std::uint32_t{pc::green(rgb)} << 8 |
           pc::red(rgb);
}
constexpr std::array<std::uint32_t, 4> kPalette{
    canvasWord(pc::kPaletteRgb[0]), canvasWord(pc::kPaletteRgb[1]), canvasWord(pc::kPaletteRgb[2]),
    canvasWord(pc::kPaletteRgb[3])};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A program name as a page beside this one: NAVIKOR, or NAVIKOR.EXE, is NAVIKOR.html.
// Empty for a name that would lead anywhere else.
std::string pageFor(const std::string& name) {
    if (name.empty() || name.find_first_of("/\\:?#%") != std::string::npos) return {};
    std::string base = name;
    if (const auto dot = base.rfind('.'); dot != std::string::npos) {
        const std::string_view extension = std::string_view(base).substr(dot);
        if (equalsIgnoringCase(extension, ".EXE") || equalsIgnoringCase(extension, ".COM") ||
            equalsIgnoringCase(extension, ".BAT")) {
            base.erase(dot);
        }
    }
    if (base.empty() || base.front() == '.') return {};
    return base + ".html";
}

class WebPlatform;
WebPlatform* pageKeyTarget = nullptr;  // the platform the page's own calls reach

class WebPlatform final : public Platform {
public:
    WebPlatform() {
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &onKeyDown);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &onKeyUp);
        pageKeyTarget = this;
        zafirek_touch_start();
    }
    ~WebPlatform() override {
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        if (pageKeyTarget == this) pageKeyTarget = nullptr;
    }

    // A key the page makes (a tap, the device keyboard's text, the teacher's
    // gesture) goes the way of a keydown of that key; true when it was queued.
    bool pageKey(std::string_view key) { return queue(mapBrowserKey({key, ""})); }

    void present(const Pixels& pixels) override {
        for (std::size_t i = 0; i < pixels.size(); ++i) rgba_[i] = kPalette[pixels[i] & 3];
        zafirek_present(rgba_.data());
    }

    void presentText(const ShownText& text) override {
        rows_.clear();
        for (const auto& row : text.cells) {
            // Code 0 is drawn as a blank; every other code as the character it shows.
            for (unsigned char code : row)
                pc::appendUtf8(rows_, code == 0 ? U' ' : pc::shownCharacter(code));
            rows_ += '\n';
        }
        zafirek_present_text(rows_.c_str(), text.rowChanged.data(), text.screenNumber,
                             static_cast<int>(text.waitingFor), static_cast<int>(text.spot),
                             text.spotRow, text.spotColumn, text.spotLength);
    }

    bool takeKey(std::string& keyText) override {
        if (keys_.empty()) return false;
        keyText = std::move(keys_.front());
        keys_.pop_front();
        return true;
    }

    Ticks now() override {
        return static_cast<Ticks>(emscripten_get_now() * (kTicksPerSecond / 1000.0));
    }

    void expectInput(InputKind kind) override { zafirek_expect_input(static_cast<int>(kind)); }

    void waitUntil(Ticks deadline) override {
        if (!keys_.empty()) return;
        if (deadline == kNoDeadline) {
            zafirek_wait(-1);
            return;
        }
        const Ticks remaining = deadline - now();
        if (remaining <= 0) return;
        // One sleep to the deadline: every wake-up costs milliseconds, so never
        // wake early and never in slices.
        zafirek_wait(std::ceil(static_cast<double>(remaining) * 1000.0 / kTicksPerSecond));
    }

    bool closeRequested() override { return false; }

    // The page may go at any moment without a close request: it keeps the
    // lesson so far whenever it is hidden, and asks before closing while
    // answers would be lost.
    void offerKeeper(LessonKeeper* keeper) override { keeper_ = keeper; }

    // Called by the page while the program waits; hands it the file at once,
    // so that it reaches the store before the browser lets the page go.
    bool keepLesson() {
        if (keeper_ == nullptr) return false;
        std::string name;
        std::string bytes;
        if (!keeper_->lessonSoFar(name, bytes)) return false;
        zafirek_kept(name.c_str(), bytes.data(), bytes.size());
        return true;
    }

    bool unsavedAnswers() { return keeper_ != nullptr && keeper_->unsavedAnswers(); }

    void queueTone(double toneHz, Ticks durationTicks) override {
        zafirek_tone(toneHz, static_cast<double>(durationTicks) / kTicksPerSecond);
        tonesEnd_ = std::max(tonesEnd_, now()) + durationTicks;
    }

    void waitTonesDone() override {
        // Keys must not cut this short, so a plain sleep rather than waitUntil.
        for (Ticks left = tonesEnd_ - now(); left > 0; left = tonesEnd_ - now()) {
            emscripten_sleep(static_cast<unsigned>(std::ceil(left * 1000.0 / kTicksPerSecond)));
        }
    }

    LocalTime localTime() override { return systemLocalTime(); }

    int saveFile(const std::string& name, std::string_view bytes) override {
        const int error = posixSaveFile(kScoreDir, name, bytes);
        if (error != 0) return error;
        // Only a file that reached the browser's storage counts as saved; the
        // page offers it for download either way, so the scores are never lost.
        // Where the browser can keep no files at all, the page says so at
        // the start and offers each file instead. Sending it to a class
        // folder is the page's business, after this.
        return zafirek_store_score(kScoreDir, name.c_str());
    }

    int checkProgram(const std::string& name) override {
        const std::string page = pageFor(name);
        return page.empty() ? ENOENT : zafirek_check_page(page.c_str());
    }

    int execProgram(const std::string& name) override {
        const std::string page = pageFor(name);
        if (page.empty()) return ENOENT;
        zafirek_open_page(page.c_str());
        // The page goes away; nothing of this program may run on meanwhile.
        for (;;) emscripten_sleep(60'000);
    }

    void restoreDisplay() override { zafirek_restore_display(); }

private:
    static EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void* self) {
        const KeyMapping mapping =
            mapBrowserKey({event->key, event->code, event->ctrlKey != 0, event->shiftKey != 0,
                           event->altKey != 0, event->metaKey != 0});
        if (pagesOwnKey(*event, mapping)) return EM_FALSE;
        static_cast<WebPlatform*>(self)->queue(mapping);
        return mapping.preventDefault ? EM_TRUE : EM_FALSE;
    }

    // From the keyboard alone the page is a page: Tab and Shift+Tab move the focus
    // between the lesson and the page's controls, and a key typed on one of them is
    // its own. F10 is the teacher's wherever it is pressed.
    static bool pagesOwnKey(const EmscriptenKeyboardEvent& event, const KeyMapping& mapping) {
        if (pc::isAbortKey(mapping.keyText)) return false;
        const bool plainTab = std::string_view(event.key) == "Tab" && !event.ctrlKey &&
                              !event.altKey && !event.metaKey;
        return plainTab || zafirek_focus_on_page() != 0;
    }

    bool queue(const KeyMapping& mapping) {
        if (mapping.keyText.empty() || !typeAheadTakes(keys_.size(), mapping.keyText)) return false;
        keys_.push_back(mapping.keyText);
        zafirek_wake();
        return true;
    }

    // Some browsers act on the release of F10 (the menu bar) or Alt.
    static EM_BOOL onKeyUp(int, const EmscriptenKeyboardEvent* event, void*) {
        const KeyMapping mapping =
            mapBrowserKey({event->key, event->code, event->ctrlKey != 0, event->shiftKey != 0,
                           event->altKey != 0, event->metaKey != 0});
        return mapping.preventDefault ? EM_TRUE : EM_FALSE;
    }

    std::array<std::uint32_t, kSurfaceWidthPx * kSurfaceHeightPx> rgba_{};
    std::string rows_;
    std::deque<std::string> keys_;
    Ticks tonesEnd_ = 0;
    LessonKeeper* keeper_ = nullptr;
};

}  // namespace

std::unique_ptr<Platform> openWebPlatform() {
    zafirek_offline_start();
    // The page lists the files kept in the browser; a browser that keeps
    // none still takes new files and offers each for download.
    if (zafirek_mount_scores(kScoreDir) == 0) ::chdir(kScoreDir);
    return std::make_unique<WebPlatform>();
}

void showProgramEnded() { zafirek_show_ended(); }

}  // namespace zafirek

// `key` (UTF-8) is a KeyboardEvent.key: one character or a key name.
extern "C" EMSCRIPTEN_KEEPALIVE int zafirek_page_key(const char* key) {
    return zafirek::pageKeyTarget != nullptr && zafirek::pageKeyTarget->pageKey(key) ? 1 : 0;
}

// The lesson so far to the page (zafirek_kept); 0 when there was nothing new to keep.
extern "C" EMSCRIPTEN_KEEPALIVE int zafirek_keep_lesson() {
    return zafirek::pageKeyTarget != nullptr && zafirek::pageKeyTarget->keepLesson() ? 1 : 0;
}
// 1 while closing the page would lose answers of the lesson.
extern "C" EMSCRIPTEN_KEEPALIVE int zafirek_unsaved_answers() {
    return zafirek::pageKeyTarget != nullptr && zafirek::pageKeyTarget->unsavedAnswers() ? 1 : 0;
}
