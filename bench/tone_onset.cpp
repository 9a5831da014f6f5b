// Reads a 48 kHz mono s16le recording as it is made (parec of a sink's monitor)
// and prints the wall-clock time at which each tone after a silence began:
//   parec ... | tone_onset     one line "onset SECONDS" a tone, flushed at once
// A sample's time is that of the read that brought it, less the samples after
// it in that read; what the recorder buffers comes on top, so the times are late
// by at most its latency.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main() {
    constexpr int kRateHz = 48'000;
    constexpr int kLoud = 1'000;                 // a beep is 6,000; silence is 0
    constexpr int kQuietSamples = kRateHz / 10;  // 0.1 s of silence ends a tone
    std::int16_t samples[2048];
    long quiet = kQuietSamples;
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, samples, sizeof samples);
        if (got <= 0) return 0;
        const double now =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        const long count = got / 2;  // a split sample is lost; harmless for timing
        for (long i = 0; i < count; ++i) {
            if (std::abs(samples[i]) < kLoud) {
                ++quiet;
                continue;
            }
            if (quiet >= kQuietSamples) {
                std::printf("onset %.6f\n", now - static_cast<double>(count - i) / kRateHz);
                std::fflush(stdout);
            }
            quiet = 0;
        }
    }
}
