// What one tick of a pause and of the choice dwell costs on the scripted back
// end: a pass with nothing pending must cost about a flag test.
#include <benchmark/benchmark.h>

#include "console/console.h"
#include "support/scripted_platform.h"

namespace zafirek {
namespace {

constexpr Ticks kBenchTickLimit = 1'000'000'000'000'000;

void pauseTicksPerTick(benchmark::State& state) {
    ScriptedPlatform platform;
    platform.setIdleLimit(kBenchTickLimit);
    platform.setTickLimit(kBenchTickLimit);
    Console console(platform);
    const Ticks n = state.range(0);
    for (auto _ : state) console.pauseTicks(n);
    state.counters["time_per_tick"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(pauseTicksPerTick)->Arg(29000)->Arg(10000);

// The dwell with keys arriving now and then: each key ends one dwell.
void dwellPollPerTick(benchmark::State& state) {
    ScriptedPlatform platform;
    platform.setIdleLimit(kBenchTickLimit);
    platform.setTickLimit(kBenchTickLimit);
    Console console(platform);
    const Ticks n = state.range(0);
    Ticks ticks = 0;
    for (auto _ : state) {
        platform.key(platform.now() + n / 2, "x");
        benchmark::DoNotOptimize(console.pollKeyFor(n));
        ticks += n / 2;
    }
    state.counters["time_per_tick"] = benchmark::Counter(
        static_cast<double>(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(dwellPollPerTick)->Arg(10000)->Arg(30000);

}  // namespace
}  // namespace zafirek

namespace zafirek {
namespace {

// The abort check with nothing pending, as every pass of every loop makes it.
void stepBoundaryNothingPending(benchmark::State& state) {
    ScriptedPlatform platform;
    Console console(platform);
    console.armAbortKey();
    console.setAbortHandler([] {});
    for (auto _ : state) {
        console.stepBoundary();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(stepBoundaryNothingPending);

}  // namespace
}  // namespace zafirek
