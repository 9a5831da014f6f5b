// A whole scripted lesson at FAST through the real driver and console: all
// 73 verbs, every question right at the first try, up to the stop screen.
// Target: at most 50 ms a lesson (about 11 million virtual ticks).
#include <benchmark/benchmark.h>

#include <memory>

#include "console/console.h"
#include "lesson/lesson_driver.h"
#include "lesson/lesson_state.h"
#include "support/scripted_platform.h"
#include "support/lesson_script.h"

namespace zafirek {
namespace {

void BM_WholeLessonAtFast(benchmark::State& bench) {
    Ticks ticksPerLesson = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        auto platform = std::make_unique<ScriptedPlatform>();
        auto console = std::make_unique<Console>(*platform);
        auto state = std::make_unique<LessonState>();
        {
            VerbCatalogue catalogue;
            loadCatalogue(catalogue, *console);
            ticksPerLesson = scriptRightLesson(*platform, catalogue);
        }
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
        if (stopWord != 74 || platform->now() != ticksPerLesson) {
            bench.SkipWithError("the scripted lesson did not run to the stop screen");
        }
        benchmark::DoNotOptimize(state->wordLog[73]);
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
