// The window back end: shows the console's surface, turns SDL's key events
// into key texts and plays the beep. It never draws anything of its own.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "pc/palette.h"
#include "platform/posix/posix_system.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_scale.h"
#include "platform/sdl/sdl_signals.h"
#include "platform/sdl/sdl_tones.h"

namespace zafirek {
namespace {

constexpr size_t kTypeAheadKeys = 256;
constexpr Ticks kTicksPerMs = kTicksPerSecond / 1000;
constexpr Ticks kLongestTimeoutMs = 24 * 60 * 60 * 1000;  // fits SDL's int; a day is plenty

class SdlPlatform final : public Platform {
public:
    SdlPlatform(SDL_Window* window, SDL_Rect desktop, SDL_Rect windowedSize)
        : window_(window),
          desktop_(desktop),
          windowedSize_(windowedSize),
          signals_(std::make_unique<SdlSignals>()) {}
    ~SdlPlatform() override { shutDown(); }

    void present(const Pixels& pixels) override {
        shown_ = pixels;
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
            Ticks at = monotonicTicks();
            tones_.update(at);
            if (at >= deadline) return;
            const Ticks wakeAt = std::min(deadline, tones_.nextDeadline());
            const Ticks ms = wakeAt == kNoDeadline ? kLongestTimeoutMs
                                                   : (wakeAt - at + kTicksPerMs - 1) / kTicksPerMs;
            const int sleepMs = static_cast<int>(std::min<Ticks>(ms, kLongestTimeoutMs));
            if (!sdlRunning_) {
                SDL_Delay(static_cast<Uint32>(sleepMs));
                continue;
            }
            SDL_Event event;
            const int got = wakeAt == kNoDeadline ? SDL_WaitEvent(&event)
                                                  : SDL_WaitEventTimeout(&event, sleepMs);
            if (got) handleEvent(event);
        }
    }

    bool closeRequested() override {
        handleEvents();
        return closeRequested_;
    }

    void queueTone(double toneHz, Ticks durationTicks) override {
        tones_.queue(toneHz, durationTicks, monotonicTicks());
    }

    void waitTonesDone() override {
        for (Ticks at = monotonicTicks(), quiet = tones_.quietAt(at); quiet > at;
             at = monotonicTicks(), quiet = tones_.quietAt(at)) {
            waitAnyway(static_cast<Uint32>((quiet - at + kTicksPerMs - 1) / kTicksPerMs));
        }
        tones_.close();
    }

    LocalTime localTime() override { return systemLocalTime(); }
    int saveFile(const std::string& name, std::string_view bytes) override {
        return posixSaveFile(".", name, bytes);
    }
    int checkProgram(const std::string& name) override { return posixCheckProgram(name); }

    int execProgram(const std::string& name) override {
        shutDown();
        return posixExecProgram(name);
    }

    void restoreDisplay() override {
        if (window_) SDL_DestroyWindow(window_), window_ = nullptr;
    }

private:
    void shutDown() {
        restoreDisplay();
        tones_.close();
        signals_.reset();  // nothing may post events into a closed SDL
        if (sdlRunning_) SDL_Quit(), sdlRunning_ = false;
    }

    // Sleeps about `ms` while still taking keys and window events.
    void waitAnyway(Uint32 ms) {
        const Uint32 until = SDL_GetTicks() + ms;
        for (Uint32 t = SDL_GetTicks(); static_cast<Sint32>(until - t) > 0; t = SDL_GetTicks()) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, static_cast<int>(until - t))) handleEvent(event);
        }
    }

    void handleEvents() {
        if (!sdlRunning_) return;
        SDL_Event event;
        while (SDL_PollEvent(&event)) handleEvent(event);
    }

    void handleEvent(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT: closeRequested_ = true; break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    redraw();
                }
                break;
            case SDL_TEXTINPUT:
                for (char byte : typedBytes(event.text.text)) pushKey(std::string(1, byte));
                break;
            case SDL_KEYDOWN: onKeyDown(event.key.keysym, event.key.repeat != 0); break;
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

    // Like a PC's keyboard buffer, a full queue drops further keys.
    void pushKey(std::string keyText) {
        if (keys_.size() < kTypeAheadKeys) keys_.push_back(std::move(keyText));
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
    void redraw() {
        if (!window_) return;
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
    SdlTones tones_;
    std::unique_ptr<SdlSignals> signals_;  // a close request by signal, also mid-sleep
    bool sdlRunning_ = true;
    bool closeRequested_ = false;
    std::deque<std::string> keys_;
};

}  // namespace

std::unique_ptr<Platform> openSdlPlatform(std::string& whyNot) {
    // Plain copies into the window are plenty for 320 x 200; an OpenGL stack
    // would cost tens of megabytes and a thread per core.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // SdlSignals has them
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        whyNot = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    // Without a display SDL quietly falls back to drivers that show nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        whyNot = "no window: no display";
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
        whyNot = std::string("no window: ") + SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, kSurfaceWidthPx, kSurfaceHeightPx);
    SDL_ShowCursor(SDL_DISABLE);  // the program is driven by the keyboard alone
    SDL_StartTextInput();
    return std::make_unique<SdlPlatform>(window, desktop, windowedSize);
}

}  // namespace zafirek
