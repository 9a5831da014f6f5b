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

#include "platform/posix/posix_start_folder.h"
#include "platform/posix/posix_system.h"
#include "platform/posix/posix_temporaries.h"

namespace zafirek {
namespace {

constexpr int kTemporaryNameAttempts = 100;
// A new score file's mode, less the umask.
constexpr mode_t kNewFileMode = 0644;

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

// What the new file takes over from the file it replaces.
struct Replaced {
    bool keepMode = false;  // its permission bits, never set-id ones
    mode_t mode = 0;
    bool keepOwner = false;  // its owner and group: root saves over a student's file
    uid_t owner = 0;
    gid_t group = 0;
};

// The file that is replaced. A file we could not open for writing is not
// replaced either, and a file without a single write bit is not replaced even
// by root, who may write anything: a teacher who made it read-only meant it.
// Only a file of our own gives the new file its permission bits; one that
// someone else left under the name gives nothing, and the new file has the
// mode of any new one. Root keeps the owner, group and mode of the file it
// replaces, so that its owner can save again. A file that is gone by the time
// it is looked at (a rename over it by another writer, not atomic on FAT) has
// nothing to keep.
int checkReplaced(int dirFd, const std::string& name, Replaced& replaced) {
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
    const uid_t self = ::geteuid();
    replaced.keepMode = info.st_uid == self || self == 0;
    replaced.mode = info.st_mode & 0777;
    replaced.keepOwner = self == 0 && info.st_uid != self;
    replaced.owner = info.st_uid;
    replaced.group = info.st_gid;
    return 0;
}

// Best effort: a file system without owners or permission bits has none to
// keep. Where root cannot hand the file to its owner, the owner's mode would
// only lock root's file away from them: the new file's own mode stays.
void takeOver(int fd, const Replaced& replaced) {
    if (replaced.keepOwner && ::fchown(fd, replaced.owner, replaced.group) != 0) return;
    if (replaced.keepMode) ::fchmod(fd, replaced.mode);
}

int nextTemporaryName(const std::string& name, std::string& temporary) {
    std::string randomPart;
    if (const int error = randomTemporaryPart(randomPart); error != 0) return error;
    temporary = temporaryName(name, ::getpid(), randomPart);
    return 0;
}

// Puts the written file under its temporary name; the caller renames it.
// Created exclusively and never through a symbolic link, so whatever lies in
// the directory under our temporary name is never opened or overwritten.
int createNamedTemporary(int dirFd, const std::string& name, std::string& temporary) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        if (const int error = nextTemporaryName(name, temporary); error != 0) return -error;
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
        if (const int error = nextTemporaryName(name, temporary); error != 0) return -error;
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

// A large file (the class report's CSV runs to hundreds of megabytes) is
// sent on to the disk while it is still being written, so that the closing
// sync has only the last part left to wait for. Score files never get here.
constexpr std::size_t kWritebackStep = std::size_t{16} << 20;

void startWriteback(int fd, std::size_t written, std::size_t& sentOn) {
#ifdef SYNC_FILE_RANGE_WRITE
    if (written - sentOn < kWritebackStep) return;
    ::sync_file_range(fd, static_cast<off_t>(sentOn), static_cast<off_t>(written - sentOn),
                      SYNC_FILE_RANGE_WRITE);
    sentOn = written;
#else
    (void)fd, (void)written, (void)sentOn;
#endif
}

// Writes what `produce` gives and syncs; `offered` counts the bytes it gave.
int fillAndSync(const FileDescriptor& file, const FileProducer& produce, const Replaced& replaced,
                std::size_t& offered) {
    takeOver(file.get(), replaced);
    offered = 0;
    std::size_t sentOn = 0;
    int error = produce([&](std::string_view piece) {
        offered += piece.size();
        const int failed = writeAll(file.get(), piece);
        if (failed == 0) startWriteback(file.get(), offered, sentOn);
        return failed;
    });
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
int saveUnnamed(int dirFd, const std::string& name, const FileProducer& produce,
                const Replaced& replaced, std::size_t& offered) {
    FileDescriptor file(::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode));
    if (file.get() < 0) {
        // ENOENT here is the folder itself, for the named way to report.
        const int error = errno;
        return unsupportedHere(error) ? -ENOTSUP : error;
    }
    startTemporary(dirFd, file, name);
    if (const int error = fillAndSync(file, produce, replaced, offered); error != 0) return error;
    std::string temporary;
    if (const int linked = linkUnnamed(file.get(), dirFd, name, temporary); linked != 0) {
        return linked == -ENOTSUP ? linked : -linked;
    }
    return replaceWith(dirFd, file, temporary, name);
}

int saveNamed(int dirFd, const std::string& name, const FileProducer& produce,
              const Replaced& replaced, std::size_t& offered) {
    std::string temporary;
    FileDescriptor file(createNamedTemporary(dirFd, name, temporary));
    if (file.get() < 0) return -file.get();
    startTemporary(dirFd, file, name);
    if (const int error = fillAndSync(file, produce, replaced, offered); error != 0) {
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

int save(const SaveFolder& folder, const std::string& name, const FileProducer& produce,
         SaveMethod method) {
    const FileDescriptor dirFd(::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() < 0) return folderAwareError(errno, folder.path);
    // What now stands under the start folder's path on another file system (the
    // empty mount point of a stick pulled out) is not where the lesson is kept.
    if (folder.start && !isStartFolderAgain(dirFd.get())) return kFolderGone;
    Replaced replaced;
    std::size_t offered = 0;
    int result = checkReplaced(dirFd.get(), name, replaced);
    if (result == 0) {
        result = method == SaveMethod::Unnamed
                     ? saveUnnamed(dirFd.get(), name, produce, replaced, offered)
                     : -ENOTSUP;
        if (result == -ENOTSUP) result = saveNamed(dirFd.get(), name, produce, replaced, offered);
    }
    // A file system whose driver died answers ENOTCONN to everything (and
    // ECONNABORTED to what was under way), though cached looks at the folder
    // may still seem fine for a moment.
    if (result == ENOTCONN || result == -ENOTCONN || result == ECONNABORTED ||
        result == -ECONNABORTED) {
        return kFolderGone;
    }
    if (result != 0 && folderLostDuringSave(dirFd.get(), folder)) return kFolderGone;
    return fullDiskOr(result, dirFd.get(), offered);
}

}  // namespace

int posixReplaceFile(const std::string& dir, const std::string& name, const FileProducer& produce,
                     SaveMethod method) {
    if (!isPlainName(name)) return EINVAL;
    const FileSizeSignalIgnored noSizeSignal;
    return save(folderToSaveIn(dir), name, produce, method);
}

int posixSaveFile(const std::string& dir, const std::string& name, std::string_view bytes,
                  SaveMethod method) {
    return posixReplaceFile(
        dir, name, [bytes](const FileWriter& write) { return write(bytes); }, method);
}

}  // namespace zafirek
