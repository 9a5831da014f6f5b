#include "platform/posix/posix_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

namespace zafirek {
namespace {

constexpr std::string_view kTemporaryEnding = ".tmp";
constexpr std::size_t kMaxPidDigits = 9;
constexpr std::size_t kMaxSerialDigits = 10;

// Takes 1 to `maxDigits` decimal digits and the "." after them from `text`.
bool takeNumber(std::string_view& text, std::size_t maxDigits, unsigned long long& value) {
    std::size_t digits = 0;
    value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        value = value * 10 + static_cast<unsigned>(text[digits] - '0');
        ++digits;
    }
    if (digits == 0 || digits > maxDigits || digits >= text.size() || text[digits] != '.') {
        return false;
    }
    text.remove_prefix(digits + 1);
    return true;
}

constexpr std::string_view kRandomAlphabet = "abcdefghijklmnopqrstuvwxyz234567";

// Takes a random part and the "." after it from `text`.
bool takeRandomPart(std::string_view& text) {
    if (text.size() <= kTemporaryRandomLetters || text[kTemporaryRandomLetters] != '.')
        return false;
    for (std::size_t i = 0; i < kTemporaryRandomLetters; ++i) {
        if (kRandomAlphabet.find(text[i]) == std::string_view::npos) return false;
    }
    text.remove_prefix(kTemporaryRandomLetters + 1);
    return true;
}

// The pid in a name made by temporaryName for `name`, or by the versions that
// put a serial number in place of the random part; 0 for any other name.
pid_t pidOfTemporary(std::string_view entry, const std::string& name) {
    const std::string start = "." + name + ".";
    if (!entry.starts_with(start)) return 0;
    entry.remove_prefix(start.size());
    unsigned long long pid = 0;
    unsigned long long serial = 0;
    if (!takeNumber(entry, kMaxPidDigits, pid)) return 0;
    if (!takeRandomPart(entry) && !takeNumber(entry, kMaxSerialDigits, serial)) return 0;
    if (entry != kTemporaryEnding.substr(1)) return 0;  // its "." was taken with the part before
    return static_cast<pid_t>(pid);
}

bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Modified at least the safe age before `now`. A time after `now` (clocks
// set differently) proves nothing.
bool oldEnough(const timespec& modified, const timespec& now) {
    return now.tv_sec >= kTemporarySafeAgeSeconds &&
           modified.tv_sec <= now.tv_sec - kTemporarySafeAgeSeconds;
}

// A plain file of our own user, left alone long enough, that no save holds
// locked. A lock tells only of saves on this machine (a network file system
// does not share it with other clients), the age tells of every save.
bool abandonedFileOfOurs(int dirFd, const std::string& entry, const timespec& now) {
    const int fd =
        ::openat(dirFd, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const bool ours = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                      info.st_uid == ::geteuid() && oldEnough(info.st_mtim, now) &&
                      ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    return ours;
}

}  // namespace

int randomTemporaryPart(std::string& part) {
    // getentropy: the kernel's random source (getrandom on Linux), also in the browser.
    unsigned char bytes[kTemporaryRandomLetters];
    if (::getentropy(bytes, sizeof bytes) != 0) return errno;
    part.clear();
    for (const unsigned char byte : bytes) part += kRandomAlphabet[byte % kRandomAlphabet.size()];
    return 0;
}

std::string temporaryName(const std::string& name, pid_t pid, const std::string& randomPart) {
    return "." + name + "." + std::to_string(pid) + "." + randomPart +
           std::string(kTemporaryEnding);
}

void removeDeadTemporaries(int dirFd, const std::string& name, const timespec& now) {
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return;
    }
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t pid = pidOfTemporary(entry->d_name, name);
        if (pid > 0 && pid != ::getpid() && processGone(pid))
            candidates.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& entry : candidates) {
        if (abandonedFileOfOurs(dirFd, entry, now)) ::unlinkat(dirFd, entry.c_str(), 0);
    }
}

}  // namespace zafirek
