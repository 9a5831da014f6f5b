// Saves one file over and over through the program's atomic save, each time
// whole and recognisable, until it is killed. The test kills it with SIGKILL
// at random moments and checks that the file under the name is always whole.
// With a third argument, that file holds "1" while a save runs and "0"
// between saves, so the test can tell the kills that struck mid-save.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/posix/posix_system.h"

namespace {

constexpr size_t kFileBytes = 1 << 20;

// "SAVE n", filler, "END n": a file cut short or mixed from two saves shows.
std::string saveNumber(unsigned long n) {
    const std::string head = "SAVE " + std::to_string(n) + "\n";
    const std::string tail = "\nEND " + std::to_string(n) + "\n";
    std::string bytes = head;
    bytes.append(kFileBytes - head.size() - tail.size(), static_cast<char>('a' + n % 26));
    return bytes + tail;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s DIRECTORY NAME [PHASE-FILE]\n", argv[0]);
        return 2;
    }
    const int phase = argc == 4 ? ::open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    const auto mark = [phase](char c) {
        if (phase >= 0 && ::pwrite(phase, &c, 1, 0) != 1) std::exit(3);
    };
    for (unsigned long n = 1;; ++n) {
        const std::string bytes = saveNumber(n);
        mark('1');
        if (const int error = zafirek::posixSaveFile(argv[1], argv[2], bytes); error != 0) {
            std::fprintf(stderr, "save %lu failed: errno %d\n", n, error);
            return 1;
        }
        mark('0');
    }
}
