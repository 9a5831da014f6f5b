#include "app/report_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace zafirek {
namespace {

// Makes each missing folder of the absolute `path`, private to the user as the
// state folder is; true when the whole path is there.
bool makeFolders(const std::string& path) {
    for (size_t end = path.find('/', 1); end != std::string::npos; end = path.find('/', end + 1)) {
        if (mkdir(path.substr(0, end).c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) && stat(path.c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode);
}

std::string logFolder() {
    std::string folder;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
        folder = std::string(state) + "/zafirek2";
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        folder = std::string(home) + "/.local/state/zafirek2";
    }
    return !folder.empty() && makeFolders(folder) ? folder : "";
}

// Where the program runs; Linux names a removed folder with " (deleted)" behind it.
std::string runFolder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/cwd", path, sizeof path);
    if (length > 0 && static_cast<size_t>(length) < sizeof path) return std::string(path, length);
    return getcwd(path, sizeof path) ? path : "?";
}

}  // namespace

void keepReportInStateFolder(const std::string& report, const std::string& unsavedFile) {
    const std::string folder = logFolder();
    if (folder.empty()) return;
    char when[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    std::string line = std::string(when) + " " + runFolder() + ": " + report;
    // The report ends in a blank already.
    if (!unsavedFile.empty()) line += "(" + unsavedFile + " was not saved)";
    line += '\n';
    const int fd =
        open((folder + "/errors.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // One write, so that two programs ending at once do not mix their lines.
    if (write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) fsync(fd);
    close(fd);
}

}  // namespace zafirek
