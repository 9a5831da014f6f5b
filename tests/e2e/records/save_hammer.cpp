// Saves one file over and over through the program's atomic save, each time
// whole and recognisable, until it is killed. The test kills it with SIGKILL
// at random moments and checks that the file under the name is always whole.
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIRECTORY NAME\n", argv[0]);
        return 2;
    }
    for (unsigned long n = 1;; ++n) {
        if (const int error = zafirek::posixSaveFile(argv[1], argv[2], saveNumber(n)); error != 0) {
            std::fprintf(stderr, "save %lu failed: errno %d\n", n, error);
            return 1;
        }
    }
}
