// A whole scripted lesson at FAST through the real driver and console: all
// 73 verbs, every question right at the first try, up to the stop screen.
// The keys are those the test player pressed in such a lesson, played again,
// so only the program is timed.
// Target: at most 50 ms a lesson (about 11 million virtual ticks).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "console/console.h"
#include "lesson/lesson_driver.h"
#include "lesson/lesson_state.h"
#include "lesson_player.h"
#include "support/scripted_platform.h"

namespace zafirek {
namespace {

constexpr int kBuiltInVerbs = 73;

const std::vector<test::PlayedKey>& rightLessonKeys() {
    static const std::vector<test::PlayedKey> keys = [] {
        test::LessonPlayer player;
        player.speed = "3";
        player.play();
        return player.playedKeys();
    }();
    return keys;
}

void BM_WholeLessonAtFast(benchmark::State& bench) {
    Ticks ticksPerLesson = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        auto platform = std::make_unique<ScriptedPlatform>();
        auto console = std::make_unique<Console>(*platform);
        auto state = std::make_unique<LessonState>();
        test::replayKeys(*platform, rightLessonKeys());
        int stopWord = 0;
        LessonDriver driver(*state, *console, [&] {
            stopWord = state->wordNumber;
            ControlTransfer end;
            end.kind = ControlTransfer::Kind::End;
            transferControl(end);
        });
        bench.ResumeTiming();

        try {
            driver.run();
        } catch (const ControlTransfer&) {
        }

        bench.PauseTiming();
        if (stopWord != kBuiltInVerbs + 1 || platform->pendingEvents() != 0 ||
            state->roster[1].score != 3 * kBuiltInVerbs) {
            bench.SkipWithError("the scripted lesson did not run right to the stop screen");
        }
        ticksPerLesson = platform->now();
        benchmark::DoNotOptimize(state->wordLog[kBuiltInVerbs]);
        state.reset();
        console.reset();
        platform.reset();
        bench.ResumeTiming();
    }
    bench.counters["ticks"] = static_cast<double>(ticksPerLesson);
}
BENCHMARK(BM_WholeLessonAtFast)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zafirek
