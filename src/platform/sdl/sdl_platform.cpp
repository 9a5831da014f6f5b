// The window back end: shows the console's surface, turns SDL's key events
// into key texts and plays the beep. It never draws anything of its own.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "language/language.h"
#include "pc/palette.h"
#include "platform/posix/posix_system.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_scale.h"
#include "platform/sdl/sdl_signals.h"
#include "platform/sdl/sdl_tones.h"
#include "platform/sdl/sdl_x11.h"

namespace zafirek {
namespace {

constexpr Ticks kTicksPerMs = kTicksPerSecond / 1000;
constexpr Ticks kLongestTimeoutMs = 24 * 60 * 60 * 1000;  // fits SDL's int; a day is plenty

class SdlPlatform final : public Platform {
public:
    // `connection`: the X connection to wait on, or -1 to wait in SDL.
    SdlPlatform(SDL_Window* window, SDL_Rect desktop, SDL_Rect windowedSize, int connection)
        : window_(window),
          desktop_(desktop),
          windowedSize_(windowedSize),
          connection_(connection),
          signals_(std::make_unique<SdlSignals>(connection < 0)) {}
    // The program's last act. SDL's clean-up waits for the X server's answers, for
    // ever if the server goes away meanwhile (a logout); the lesson is saved by now,
    // so a connection that breaks here just ends the process.
    ~SdlPlatform() override {
        endAtOnceOnDisplayLoss();
        shutDown();
    }

    // Before the window is first exposed only kept: the expose draws it, so that
    // the first frame the window shows is this one, drawn once.
    void present(const Pixels& pixels) override {
        shown_ = pixels;
        framePresented_ = true;
        redraw();
    }

    bool takeKey(std::string& keyText) override {
        handleEvents();
        if (keys_.empty()) return false;
        keyText = std::move(keys_.front());
        keys_.pop_front();
        return true;
    }

    Ticks now() override { return monotonicTicks(); }

    // Sleeps in one piece until the next event or the earlier of `deadline` and the
    // moment the sound device is to be let go.
    void waitUntil(Ticks deadline) override {
        for (;;) {
            handleEvents();
            if (!keys_.empty() || closeRequested_) return;
            const Ticks at = monotonicTicks();
            tones_.update(at);
            if (at >= deadline) return;
            sleepUntil(std::min(deadline, tones_.nextDeadline()), at);
        }
    }

    bool closeRequested() override {
        handleEvents();
        return closeRequested_;
    }

    // A lost display stays a close request.
    void forgetCloseRequest() override {
        handleEvents();
        if (!displayLost_) closeRequested_ = false;
    }

    bool displayLost() override {
        noteDisplayLoss();
        return displayLost_;
    }

    void queueTone(double toneHz, Ticks durationTicks) override {
        tones_.queue(toneHz, durationTicks, monotonicTicks());
    }

    // Keys and window events are still taken meanwhile.
    void waitTonesDone() override {
        for (Ticks at = monotonicTicks(), quiet = tones_.quietAt(at); quiet > at;
             at = monotonicTicks(), quiet = tones_.quietAt(at)) {
            handleEvents();
            sleepUntil(quiet, at);
        }
        tones_.close();
    }

    LocalTime localTime() override { return systemLocalTime(); }
    int saveFile(const std::string& name, std::string_view bytes) override {
        return posixSaveFile(".", name, bytes);
    }
    int checkProgram(const std::string& name) override { return posixCheckProgram(name); }

    int execProgram(const std::string& name) override {
        endAtOnceOnDisplayLoss();
        shutDown();
        return posixExecProgram(name);
    }

    // The desktop's mode is never changed, so nothing needs putting back; the window
    // closes with the program (see the destructor), after the report on standard error.
    void restoreDisplay() override {}

private:
    // At the end and before another program takes the screen (the window must be gone
    // by then). On a lost display nothing more is asked of the X server: SDL's clean-up
    // would wait for its answers for ever, and SDL's other connection to it would end
    // the program from inside libX11.
    void shutDown() {
        if (window_ && !displayLost()) SDL_DestroyWindow(window_);
        window_ = nullptr;
        tones_.close();
        signals_.reset();  // nothing may post events into a closed SDL
        if (sdlRunning_ && !displayLost_) SDL_Quit();
        sdlRunning_ = false;
    }

    // Sleeps until `wakeAt` (kNoDeadline: none), a window event or a signal. On X11
    // on the connection itself and the signals' pipe, so that no other thread ever
    // makes a call on the X connection; elsewhere in SDL, woken by posted events.
    void sleepUntil(Ticks wakeAt, Ticks at) {
        const Ticks ms = wakeAt == kNoDeadline ? kLongestTimeoutMs
                                               : (wakeAt - at + kTicksPerMs - 1) / kTicksPerMs;
        const int sleepMs = static_cast<int>(std::min<Ticks>(ms, kLongestTimeoutMs));
        const bool inSdl = connection_ < 0 && sdlRunning_ && !displayLost_;
        if (!inSdl) {
            pollfd watched[2] = {};
            nfds_t count = 0;
            if (connection_ >= 0 && sdlRunning_ && !displayLost_) {
                watched[count++] = {connection_, POLLIN, 0};
            }
            if (signals_ && signals_->readableOnSignal() >= 0) {
                watched[count++] = {signals_->readableOnSignal(), POLLIN, 0};
            }
            poll(watched, count, wakeAt == kNoDeadline ? -1 : sleepMs);
            return;
        }
        SDL_Event event;
        const int got =
            wakeAt == kNoDeadline ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, sleepMs);
        if (got) handleEvent(event);
    }

    // Takes every waiting event, then redraws once if any asked for it. A redraw
    // talks to the X server, which may bring more events; they are taken too, so
    // that nothing lies unread in the library while the program sleeps on the connection.
    void handleEvents() {
        if (signals_ && signals_->takeSignal()) closeRequested_ = true;
        if (!sdlRunning_ || noteDisplayLoss()) return;
        SDL_Event event;
        for (;;) {
            while (SDL_PollEvent(&event)) handleEvent(event);
            if (!redrawDue_ || noteDisplayLoss()) break;
            redraw();
        }
    }

    // A lost display is a close request: the lesson is saved and the program ends.
    bool noteDisplayLoss() {
        if (!displayLost_ && x11DisplayLost()) displayLost_ = closeRequested_ = true;
        return displayLost_;
    }

    void handleEvent(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT: closeRequested_ = true; break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED) exposed_ = redrawDue_ = true;
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) redrawDue_ = true;
                break;
            case SDL_TEXTINPUT:
                for (char byte : typedBytes(event.text.text)) pushKey(std::string(1, byte));
                break;
            case SDL_KEYDOWN: onKeyDown(event.key.keysym, event.key.repeat != 0); break;
            case SDL_SYSWMEVENT: noteX11Event(event); break;
            default: break;
        }
    }

    void onKeyDown(const SDL_Keysym& key, bool repeat) {
        const bool alt = key.mod & KMOD_ALT;
        if (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) {
            if (!repeat) toggleFullScreen();
            return;
        }
        if (alt && key.sym == SDLK_F4) {  // also where no window manager does it for us
            closeRequested_ = true;
            return;
        }
        std::string keyText;
        if (keyTextForKeyDown(key, keyText)) pushKey(std::move(keyText));
    }

    void pushKey(std::string keyText) {
        if (typeAheadTakes(keys_.size(), keyText)) keys_.push_back(std::move(keyText));
    }

    // The window is sized by hand both ways so that it also fills the screen
    // where no window manager carries out the full-screen request.
    void toggleFullScreen() {
        if (!window_) return;
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
            SDL_SetWindowFullscreen(window_, 0);
            SDL_SetWindowSize(window_, windowedSize_.w, windowedSize_.h);
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        } else {
            SDL_SetWindowPosition(window_, desktop_.x, desktop_.y);
            SDL_SetWindowSize(window_, desktop_.w, desktop_.h);
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        redraw();
    }

    // Scales the last frame by whole factors into the middle of the window; black around it.
    // Nothing before the window is first exposed or before a first frame.
    void redraw() {
        redrawDue_ = false;
        if (!window_ || !exposed_ || !framePresented_ || noteDisplayLoss()) return;
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (!target) return;
        const PixelScale scale = chooseScale(target->w, target->h);
        SDL_Rect place{0, 0, kSurfaceWidthPx * scale.x, kSurfaceHeightPx * scale.y};
        place.x = (target->w - place.w) / 2;
        place.y = (target->h - place.h) / 2;
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        if (target->format->BytesPerPixel == 4 && SDL_LockSurface(target) == 0) {
            copyScaled(*target, place, scale);
            SDL_UnlockSurface(target);
        } else {  // displays of other depths: SDL converts, more slowly
            std::vector<Uint32> argb(shown_.size());
            for (size_t i = 0; i < shown_.size(); ++i)
                argb[i] = 0xFF000000u | pc::kPaletteRgb[shown_[i] & 3];
            SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
                argb.data(), kSurfaceWidthPx, kSurfaceHeightPx, 32, kSurfaceWidthPx * 4,
                SDL_PIXELFORMAT_ARGB8888);
            if (frame) SDL_BlitScaled(frame, nullptr, target, &place), SDL_FreeSurface(frame);
        }
        SDL_UpdateWindowSurface(window_);
    }

    // Each surface row once, widened; its other copies by memcpy.
    void copyScaled(SDL_Surface& target, const SDL_Rect& place, PixelScale scale) {
        Uint32 colours[4];
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t rgb = pc::kPaletteRgb[i];
            colours[i] = SDL_MapRGB(target.format, pc::red(rgb), pc::green(rgb), pc::blue(rgb));
        }
        auto rowAt = [&](int y) {
            return reinterpret_cast<Uint32*>(static_cast<Uint8*>(target.pixels) +
                                             y * target.pitch) +
                   place.x;
        };
        for (int y = 0; y < kSurfaceHeightPx; ++y) {
            Uint32* first = rowAt(place.y + y * scale.y);
            Uint32* out = first;
            for (int x = 0; x < kSurfaceWidthPx; ++x) {
                out = std::fill_n(out, scale.x, colours[shown_[y * kSurfaceWidthPx + x] & 3]);
            }
            for (int copy = 1; copy < scale.y; ++copy) {
                std::memcpy(rowAt(place.y + y * scale.y + copy), first, place.w * sizeof(Uint32));
            }
        }
    }

    SDL_Window* window_ = nullptr;
    Pixels shown_{};           // the last presented surface, for redrawing
    SDL_Rect desktop_{};       // the whole screen
    SDL_Rect windowedSize_{};  // the window's size out of full screen
    int connection_ = -1;      // the X connection the program sleeps on; -1: sleeps in SDL
    SdlTones tones_;
    std::unique_ptr<SdlSignals> signals_;  // a close request by signal, also mid-sleep
    bool sdlRunning_ = true;
    bool closeRequested_ = false;
    bool displayLost_ = false;
    bool exposed_ = false;         // the window has been shown: drawing into it is seen
    bool framePresented_ = false;  // shown_ holds a frame of the console's
    bool redrawDue_ = false;       // an expose or resize since the last redraw
    std::deque<std::string> keys_;
};

}  // namespace

std::unique_ptr<Platform> openSdlPlatform(std::string& whyNot) {
    // Plain copies into the window are plenty for 320 x 200; an OpenGL stack
    // would cost tens of megabytes and a thread per core.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // SdlSignals has them
    const bool composeCacheChosen = chooseComposeCache();
    const int started = SDL_Init(SDL_INIT_VIDEO);
    if (composeCacheChosen) unsetenv("XCOMPOSECACHE");  // read while SDL opened the display
    if (started != 0) {
        whyNot = fill(tr("no window: {1}"), {SDL_GetError()});
        return nullptr;
    }
    // Without a display SDL quietly falls back to drivers that show nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        whyNot = tr("no window: no display");
        SDL_Quit();
        return nullptr;
    }
    SDL_Rect desktop{0, 0, kSurfaceWidthPx * 3, kSurfaceHeightPx * 3};
    SDL_GetDisplayBounds(0, &desktop);
    SDL_Rect usable = desktop;
    SDL_GetDisplayUsableBounds(0, &usable);
    const PixelScale windowed = chooseScale(usable.w * 9 / 10, usable.h * 9 / 10);
    const SDL_Rect windowedSize{0, 0, kSurfaceWidthPx * windowed.x, kSurfaceHeightPx * windowed.y};
    SDL_Window* window = SDL_CreateWindow("ZAFIREK-2", desktop.x, desktop.y, desktop.w, desktop.h,
                                          SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_RESIZABLE);
    if (!window) {
        whyNot = fill(tr("no window: {1}"), {SDL_GetError()});
        SDL_Quit();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, kSurfaceWidthPx, kSurfaceHeightPx);
    SDL_ShowCursor(SDL_DISABLE);  // the program is driven by the keyboard alone
    SDL_StartTextInput();
    const int connection = watchX11Display(window);
    return std::make_unique<SdlPlatform>(window, desktop, windowedSize, connection);
}

}  // namespace zafirek
