// Saving a score file the way the program does it: a temporary file, fsync,
// rename over the name, fsync of the folder. Measured in a fresh folder
// under the current directory, so on the disk the score files go to (run it
// from the folder to measure; /tmp is often in memory and flatters it).
// Target: well under the 29000-tick pause (2.9 s) a teacher waits anyway.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/posix/posix_system.h"

namespace zafirek {
namespace {

// The size and shape of a whole lesson's file: a header, a legend and 100
// log lines, CR LF each.
std::string scoreFileLikeBytes() {
    std::string bytes =
        "!AAYSE.ZF2    12-22-2026    10:15:00      AYSEOPA       "
        "OVERALL SCORES FOR AYSE: 219\r\n";
    bytes += "1=ED 2=D 3=IED 4=OTHER     1=D 2=T 3=ED 4=OTHER\r\n";
    for (int word = 1; word <= 100; ++word) {
        bytes += std::to_string(word) + ". 4 RIGHT//2 RIGHT//WRAPPED \r\n";
    }
    return bytes;
}

void BM_SaveScoreFileWithFsync(benchmark::State& bench) {
    char dirTemplate[] = "./zafirek-save-bench.XXXXXX";
    const char* dir = ::mkdtemp(dirTemplate);
    if (dir == nullptr) {
        bench.SkipWithError("cannot make a folder in the current directory");
        return;
    }
    const std::string bytes = scoreFileLikeBytes();
    for (auto _ : bench) {
        if (posixSaveFile(dir, "!AAYSE.ZF2", bytes) != 0) {
            bench.SkipWithError("the save failed");
            break;
        }
    }
    bench.counters["bytes"] = static_cast<double>(bytes.size());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveScoreFileWithFsync)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace zafirek
