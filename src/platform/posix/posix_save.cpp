// Score files are written whole or not at all: a crash, a power cut or a full
// disk in the middle of a save must never cost the teacher the earlier file.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/posix/posix_system.h"

namespace zafirek {
namespace {

constexpr int kTemporaryNameAttempts = 100;

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;  // a regular file never takes nothing for ever
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

int syncFile(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

// The rename is only durable once the directory entry is on the disk too. A
// file system that cannot sync a directory has nothing more to give us.
int syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    int error = syncFile(fd);
    ::close(fd);
    if (error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP) error = 0;
    return error;
}

// A plain name in `dir`: never a path, never the directory itself or its parent.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Created exclusively and never through a symbolic link, so whatever lies in
// the directory under our temporary name is never opened or overwritten.
int createTemporary(const std::string& dir, const std::string& name, std::string& path) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        path = dir + "/." + name + "." + std::to_string(::getpid()) + "." +
               std::to_string(serial.fetch_add(1)) + ".tmp";
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -errno;
    }
    return -EEXIST;
}

}  // namespace

int posixSaveFile(const std::string& dirIn, const std::string& name, std::string_view bytes) {
    if (!isPlainName(name)) return EINVAL;
    const std::string dir = dirIn.empty() ? std::string(".") : dirIn;

    std::string temporaryPath;
    const int fd = createTemporary(dir, name, temporaryPath);
    if (fd < 0) return -fd;

    int error = writeAll(fd, bytes);
    if (error == 0) error = syncFile(fd);
    // close can report a write that failed late (quota, network file systems).
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error == 0 && ::rename(temporaryPath.c_str(), (dir + "/" + name).c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporaryPath.c_str());
        return error;
    }
    return syncDirectory(dir);
}

}  // namespace zafirek
