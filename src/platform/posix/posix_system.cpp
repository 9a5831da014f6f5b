#include "platform/posix/posix_system.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace zafirek {

namespace {

bool plainName(const std::string& name) { return name.find('/') == std::string::npos; }

// A plain name is looked for in the current folder only, never on PATH: the
// start folder by its path when it was mounted or made again.
std::string programPath(const std::string& name) {
    if (!plainName(name)) return name;
    const std::string folder = currentFolder();
    return folder == "." ? "./" + name : folder + "/" + name;
}

std::string programFolder(const std::string& name) {
    if (plainName(name)) return currentFolder();
    const std::size_t slash = name.rfind('/');
    return slash == 0 ? "/" : name.substr(0, slash);
}

// A removed folder can still be the current directory: it then has no links.
// A folder whose file system went away (a network folder cut off, a stick
// pulled while mounted by FUSE) is gone as well.
bool folderGone(const std::string& dir) {
    struct stat info {};
    if (stat(dir.c_str(), &info) != 0) {
        return errno == ENOENT || errno == ENOTDIR || errno == ENOTCONN || errno == ESTALE ||
               errno == ENODEV;
    }
    return info.st_nlink == 0;
}

}  // namespace

Ticks monotonicTicks() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<Ticks>(now.tv_sec) * kTicksPerSecond + now.tv_nsec / 100'000;
}

LocalTime systemLocalTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(now.tv_nsec / 10'000'000)};
}

int folderAwareError(int error, const std::string& dir) {
    return error != 0 && error != kFolderGone && folderGone(dir) ? kFolderGone : error;
}

int posixCheckProgram(const std::string& name) {
    if (name.empty()) return folderAwareError(ENOENT, ".");
    const std::string path = programPath(name);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return folderAwareError(errno, programFolder(name));
    if (!S_ISREG(info.st_mode)) return EACCES;
    if (access(path.c_str(), X_OK) != 0) return errno;
    return 0;
}

int posixExecProgram(const std::string& name) {
    // The program runs in the folder it comes from, not in one that is gone.
    if (const std::string folder = currentFolder(); plainName(name) && folder != ".") {
        if (chdir(folder.c_str()) == 0) rememberStartFolder();
    }
    const std::string path = programPath(name);
    char* const argv[] = {const_cast<char*>(name.c_str()), nullptr};
    execv(path.c_str(), argv);
    return folderAwareError(errno, programFolder(name));
}

}  // namespace zafirek
