// A whole scripted lesson at FAST through the real driver and console: all
// 73 verbs, every question right at the first try, up to the stop screen.
// Target: at most 50 ms a lesson (about 11 million virtual ticks).
#include <benchmark/benchmark.h>

#include <memory>

#include "console/console.h"
#include "lesson/lesson_driver.h"
#include "lesson/lesson_state.h"
#include "platform/scripted/scripted_platform.h"

namespace zafirek {
namespace {

// The keys of the whole lesson. Picks land in the middle of their dwell; the
// answer and the score board's key are typed during the pronunciation's
// rising label, which does not poll, so they wait for the sentence question.
Ticks scriptWholeLesson(ScriptedPlatform& platform, const VerbCatalogue& catalogue) {
    platform.key(0, "S");
    platform.typeLine(0, "ALI");
    platform.typeLine(0, "OPA");
    platform.key(0, "C");
    platform.typeLine(0, "3");
    constexpr Ticks dwell = kFastDwellTicks;
    Ticks now = 0;
    for (int word = 1; catalogue[word].base != "EOF"; ++word) {
        const VerbRecord& verb = catalogue[word];
        now += 1000 + (verb.spellingCode - 1) * dwell + dwell / 2;
        platform.key(now, "P");
        now += 6 * dwell + (verb.pronunciationCode - 1) * dwell + dwell / 2;
        platform.key(now, "P");
        platform.typeLine(now + 1, verb.answer);
        platform.key(now + 2, "B");
        now += 6 * dwell + 1000 + 1500 + 29000;
    }
    return now;
}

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
            ticksPerLesson = scriptWholeLesson(*platform, catalogue);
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
