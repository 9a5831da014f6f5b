// Score files are written whole or not at all: a crash, a power cut or a full
// disk in the middle of a save must never cost the teacher the earlier file,
// and a save killed part-way must not leave its temporary file behind.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/posix/posix_system.h"
#include "platform/posix/posix_temporaries.h"

namespace zafirek {
namespace {

constexpr int kTemporaryNameAttempts = 100;
constexpr mode_t kNewFileMode = 0644;
constexpr int kNoModeToKeep = -1;

// A file-size limit (ulimit -f) must fail the write with EFBIG instead of
// ending the program. Ignored only while a save runs, so that a program we
// hand over to finds the signal as we found it.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        saved_ = ::sigaction(SIGXFSZ, &ignore, &found_) == 0;
    }
    ~FileSizeSignalIgnored() {
        if (saved_) ::sigaction(SIGXFSZ, &found_, nullptr);
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction found_ {};
    bool saved_ = false;
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; close can report a write that failed late (quota, network
    // file systems).
    int close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
    }

private:
    int fd_ = -1;
};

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
int syncDirectory(int dirFd) {
    const int error = syncFile(dirFd);
    return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP ? 0 : error;
}

// A plain name in `dir`: never a path, never the directory itself or its parent.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string nextTemporaryName(const std::string& name) {
    static std::atomic<unsigned> serial{0};
    return temporaryName(name, ::getpid(), serial.fetch_add(1));
}

// The file that is replaced. A file we could not open for writing is not
// replaced either, and a file without a single write bit is not replaced even
// by root, who may write anything: a teacher who made it read-only meant it.
// Its permission bits go to the new file; `mode` stays kNoModeToKeep when
// there is none. A file that is gone by the time it is looked at (a rename
// over it by another writer, not atomic on FAT) has nothing to keep.
int checkReplaced(int dirFd, const std::string& name, int& mode) {
    struct stat info {};
    if (::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? 0 : errno;
    }
    // A link or anything else under the name is replaced by a plain file (or,
    // a directory, refused by the rename), as before.
    if (!S_ISREG(info.st_mode)) return 0;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
    if (::faccessat(dirFd, name.c_str(), W_OK, AT_EACCESS) != 0) {
        return errno == ENOENT ? 0 : errno;
    }
    mode = static_cast<int>(info.st_mode & 0777);
    return 0;
}

// Puts the written file under its temporary name; the caller renames it.
// Created exclusively and never through a symbolic link, so whatever lies in
// the directory under our temporary name is never opened or overwritten.
int createNamedTemporary(int dirFd, const std::string& name, std::string& temporary) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        temporary = nextTemporaryName(name);
        const int fd = ::openat(dirFd, temporary.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -errno;
    }
    return -EEXIST;
}

// What a system without /proc, without the right to link by descriptor or
// without unnamed files at all says; the save then goes the named way.
bool unsupportedHere(int error) {
    return error == ENOENT || error == EPERM || error == ENOSYS || error == ENOTSUP ||
           error == EOPNOTSUPP || error == EINVAL || error == EISDIR || error == EXDEV;
}

// Gives the unnamed file a temporary name once it is complete. Without /proc
// only a privileged process may link by descriptor; -ENOTSUP then means
// "write it again the named way".
int linkUnnamed(int fd, int dirFd, const std::string& name, std::string& temporary) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        temporary = nextTemporaryName(name);
        if (::linkat(AT_FDCWD, self.c_str(), dirFd, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return 0;
        }
        if (errno == EEXIST) continue;
        if (!unsupportedHere(errno)) return -errno;
        if (::linkat(fd, "", dirFd, temporary.c_str(), AT_EMPTY_PATH) == 0) return 0;
        if (errno == EEXIST) continue;
        return unsupportedHere(errno) ? -ENOTSUP : -errno;
    }
    return -EEXIST;
}

// Locks the new temporary file, which tells a save on this machine that we
// are alive until it is renamed, and clears away what killed saves left. Our
// file was just made, so its time is the file system's own clock: the age of
// a leftover is told by that, whatever the clocks of other machines say.
void startTemporary(int dirFd, const FileDescriptor& file, const std::string& name) {
    ::flock(file.get(), LOCK_EX | LOCK_NB);
    struct stat made {};
    if (::fstat(file.get(), &made) == 0) removeDeadTemporaries(dirFd, name, made.st_mtim);
}

// What a save writes, and how much of it was written, for fullDiskOr.
struct Filling {
    const SaveFiller& fill;
    std::size_t written = 0;
};

// Writes in pieces of at least this size: a streamed file gives many small ones.
constexpr std::size_t kWriteBuffer = 256 * 1024;

// Writes and syncs.
int fillAndSync(const FileDescriptor& file, Filling& filling, int mode) {
    // Best effort: a file system without permission bits has none to keep.
    if (mode != kNoModeToKeep) ::fchmod(file.get(), static_cast<mode_t>(mode));
    std::string buffer;
    int error = 0;
    const auto flush = [&] {
        if (error == 0) error = writeAll(file.get(), buffer);
        filling.written += buffer.size();
        buffer.clear();
        return error;
    };
    const int filled = filling.fill([&](std::string_view piece) {
        if (buffer.size() + piece.size() < kWriteBuffer) {
            buffer += piece;
            return error;
        }
        if (flush() == 0) error = writeAll(file.get(), piece);
        filling.written += piece.size();
        return error;
    });
    flush();
    if (error == 0) error = filled;
    if (error == 0) error = syncFile(file.get());
    return error;
}

// Renamed while still open and locked: until its name is gone, a save on this
// machine sees the temporary file in use. Closed only then.
int replaceWith(int dirFd, FileDescriptor& file, const std::string& temporary,
                const std::string& name) {
    if (::renameat(dirFd, temporary.c_str(), dirFd, name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(dirFd, temporary.c_str(), 0);
        return error;
    }
    if (const int error = file.close(); error != 0) return error;
    return syncDirectory(dirFd);
}

// Nothing has a name until it is complete: a kill part-way leaves nothing.
// -ENOTSUP when the file system or the system cannot do it.
int saveUnnamed(int dirFd, const std::string& name, Filling& bytes, int mode) {
    FileDescriptor file(::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode));
    if (file.get() < 0) {
        // ENOENT here is the folder itself, for the named way to report.
        const int error = errno;
        return unsupportedHere(error) ? -ENOTSUP : error;
    }
    startTemporary(dirFd, file, name);
    if (const int error = fillAndSync(file, bytes, mode); error != 0) return error;
    std::string temporary;
    if (const int linked = linkUnnamed(file.get(), dirFd, name, temporary); linked != 0) {
        return linked == -ENOTSUP ? linked : -linked;
    }
    return replaceWith(dirFd, file, temporary, name);
}

int saveNamed(int dirFd, const std::string& name, Filling& bytes, int mode) {
    std::string temporary;
    FileDescriptor file(createNamedTemporary(dirFd, name, temporary));
    if (file.get() < 0) return -file.get();
    startTemporary(dirFd, file, name);
    if (const int error = fillAndSync(file, bytes, mode); error != 0) {
        ::unlinkat(dirFd, temporary.c_str(), 0);
        return error;
    }
    return replaceWith(dirFd, file, temporary, name);
}

// A FAT driver may answer EPERM where the disk is full: told from a refusal by
// the room the file system says is left.
int fullDiskOr(int error, int dirFd, std::size_t bytes) {
    if (error != EPERM) return error;
    struct statvfs room {};
    if (::fstatvfs(dirFd, &room) != 0) return error;
    const unsigned long long block = room.f_frsize != 0 ? room.f_frsize : room.f_bsize;
    const unsigned long long left = static_cast<unsigned long long>(room.f_bavail) * block;
    return left < bytes + block ? ENOSPC : error;
}

int save(const std::string& dir, const std::string& name, Filling& bytes, SaveMethod method) {
    const FileDescriptor dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() < 0) return errno;
    int mode = kNoModeToKeep;
    if (const int error = checkReplaced(dirFd.get(), name, mode); error != 0) return error;
    if (method == SaveMethod::Unnamed) {
        const int result = saveUnnamed(dirFd.get(), name, bytes, mode);
        if (result != -ENOTSUP) return fullDiskOr(result, dirFd.get(), bytes.written);
        bytes.written = 0;
    }
    const int result = saveNamed(dirFd.get(), name, bytes, mode);
    return fullDiskOr(result, dirFd.get(), bytes.written);
}

// The folder the program was started in: its path, and what it was then.
struct StartFolder {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
};

StartFolder& startFolder() {
    static StartFolder folder;
    return folder;
}

[[maybe_unused]] const bool kStartFolderRemembered = (rememberStartFolder(), true);

// "" and "." are the folder the program was started in. While the current
// folder is that one (or cannot be looked at), the save opens it afresh by its
// path: a stick pulled and put back, or a folder removed and made again, is
// found there, where the old one is gone for good. Where the path leads to no
// folder, the current one is all there is.
std::string folderToSaveIn(const std::string& dir) {
    if (!dir.empty() && dir != ".") return dir;
    const StartFolder& start = startFolder();
    if (start.path.empty()) return ".";
    struct stat here {};
    if (::stat(".", &here) == 0 && (here.st_dev != start.device || here.st_ino != start.inode)) {
        return ".";  // moved on to another folder on purpose
    }
    struct stat there {};
    if (::stat(start.path.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) return start.path;
    return ".";
}

}  // namespace

void rememberStartFolder() {
    StartFolder& start = startFolder();
    start = {};
    char* path = ::getcwd(nullptr, 0);
    struct stat here {};
    if (path != nullptr && path[0] == '/' && ::stat(".", &here) == 0) {
        start.path = path;
        start.device = here.st_dev;
        start.inode = here.st_ino;
    }
    std::free(path);
}

std::string currentFolder() { return folderToSaveIn(""); }

int posixSaveFile(const std::string& dir, const std::string& name, std::string_view bytes,
                  SaveMethod method) {
    return posixSaveFile(
        dir, name,
        [bytes](const std::function<int(std::string_view)>& write) { return write(bytes); },
        method);
}

int posixSaveFile(const std::string& dirIn, const std::string& name, const SaveFiller& fill,
                  SaveMethod method) {
    if (!isPlainName(name)) return EINVAL;
    const std::string dir = folderToSaveIn(dirIn);
    const FileSizeSignalIgnored noSizeSignal;
    Filling filling{fill};
    return folderAwareError(save(dir, name, filling, method), dir);
}

}  // namespace zafirek
