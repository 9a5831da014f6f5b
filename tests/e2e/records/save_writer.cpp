// One of many writers saving into one folder at once: says it is ready and
// waits until the test lets every writer go together, then saves its file
// `count` times, each a score file of 102 CR LF lines that names the writer
// and the save.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/posix/posix_system.h"

namespace {

constexpr int kLines = 102;

std::string fileOf(const std::string& writer, int save) {
    const std::string tag = writer + " SAVE " + std::to_string(save);
    std::string bytes = "WRITER " + tag + "\r\n";
    for (int line = 2; line < kLines; ++line) {
        bytes += " " + std::to_string(line) + ". " + tag + " RIGHT//\r\n";
    }
    return bytes + "END " + tag + "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s START-FOLDER DIRECTORY NAME WRITER COUNT\n", argv[0]);
        return 2;
    }
    const std::string start = argv[1];
    if (!std::ofstream(start + "/ready." + argv[4])) return 3;
    const timespec pause{0, 1'000'000};
    while (::access((start + "/go").c_str(), F_OK) != 0) ::nanosleep(&pause, nullptr);
    const int count = std::atoi(argv[5]);
    for (int save = 1; save <= count; ++save) {
        if (const int error = zafirek::posixSaveFile(argv[2], argv[3], fileOf(argv[4], save));
            error != 0) {
            std::fprintf(stderr, "%s: save %d failed: %d\n", argv[4], save, error);
            return 1;
        }
    }
    return 0;
}
