#include "platform/sdl/sdl_tones.h"

#include <dlfcn.h>

#include <algorithm>
#include <vector>

namespace zafirek {
namespace {

constexpr int kAudioRateHz = 48'000;
constexpr int kAudioBufferSamples = 480;  // 10 ms: a beep starts without a noticeable lag
constexpr Sint16 kToneAmplitude = 6'000;  // a square wave is loud; well below full scale
// What the device may still hold after SDL's queue has run dry: its buffers.
constexpr Ticks kDeviceLatencyTicks = 3 * kAudioBufferSamples * kTicksPerSecond / kAudioRateHz;
// How long the device stays open once SDL's queue is empty: what the device and a
// sound server may still hold, so that closing never cuts a tone's end.
constexpr Ticks kDrainTicks = 5 * kAudioBufferSamples * kTicksPerSecond / kAudioRateHz;

// libasound reports a missing sound card on standard error, the student's
// terminal. SDL loads the same library by the same name, so a handler set here
// holds for SDL's use of it too; the library stays loaded for that reason.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return true;
        using SetHandler = int (*)(AlsaErrorHandler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
            set(ignoreAlsaError);
        }
        return true;
    }();
    (void)done;
}

}  // namespace

bool SdlTones::open() {
    silenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kAudioRateHz;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kAudioBufferSamples;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (audio_ == 0) {
        // Nothing keeps the sound drivers' threads running for a device that is not there.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    tonePhase_ = 0;
    return true;
}

void SdlTones::queue(double toneHz, Ticks durationTicks, Ticks now) {
    if (toneHz <= 0 || durationTicks <= 0) return;
    const bool wasOpen = audio_ != 0;
    if (!wasOpen && !open()) return;
    const size_t count = static_cast<size_t>(durationTicks * kAudioRateHz / kTicksPerSecond);
    std::vector<Sint16> samples(count);
    const double step = toneHz / kAudioRateHz;
    for (Sint16& sample : samples) {
        sample = tonePhase_ < 0.5 ? kToneAmplitude : -kToneAmplitude;
        tonePhase_ += step;
        if (tonePhase_ >= 1.0) tonePhase_ -= 1.0;
    }
    SDL_QueueAudio(audio_, samples.data(), static_cast<Uint32>(count * sizeof(Sint16)));
    // A fresh device starts only now, with the tone already queued: no silence ahead of it.
    if (!wasOpen) SDL_PauseAudioDevice(audio_, 0);
    tonesEnd_ = std::max(tonesEnd_, now) + durationTicks;
    closeAt_ = tonesEnd_;
    drained_ = false;
}

Ticks SdlTones::quietAt(Ticks now) const {
    if (audio_ == 0) return now;
    if (const Uint32 bytes = SDL_GetQueuedAudioSize(audio_)) {
        return now + static_cast<Ticks>(bytes / sizeof(Sint16)) * kTicksPerSecond / kAudioRateHz +
               kDeviceLatencyTicks;
    }
    // SDL's queue is empty; the device's buffers hold at most the rest.
    return std::min(now + kDeviceLatencyTicks, std::max(now, tonesEnd_ + kDeviceLatencyTicks));
}

// A running device wakes its thread every buffer (a hundred times a second), so it
// is let go as soon as the tones have played; opening it again for the next beep
// costs a few milliseconds.
void SdlTones::update(Ticks now) {
    if (audio_ == 0 || now < closeAt_) return;
    if (const Uint32 bytes = SDL_GetQueuedAudioSize(audio_)) {  // started late: look again then
        closeAt_ =
            now + static_cast<Ticks>(bytes / sizeof(Sint16)) * kTicksPerSecond / kAudioRateHz;
        return;
    }
    if (!drained_) {  // the queue has run dry by now; the device plays out what it holds
        drained_ = true;
        closeAt_ = now + kDrainTicks;
        return;
    }
    close();
}

void SdlTones::close() {
    if (audio_ == 0) return;
    SDL_CloseAudioDevice(audio_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_ = 0;
    tonesEnd_ = 0;
    closeAt_ = kNoDeadline;
    drained_ = false;
}

}  // namespace zafirek
