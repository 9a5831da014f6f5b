// What another writer or the disk does at the worst moment of a save, made to
// happen there: the system calls the save makes are taken over in this test
// program, and pass straight through unless a test asks for a fault. A FAT
// driver's rename over a file that is not atomic, a cleanup of another save
// looking at our temporary file while it is renamed, a full FAT stick that
// answers EPERM.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/posix/posix_system.h"
#include "support/class_folder.h"

namespace {

// What a test makes happen before a call goes through, or the errno the call
// fails with instead (0: it goes through).
struct Faults {
    std::function<void(int dirFd, const char* path)> beforeAccess;
    std::function<void(int dirFd, const char* from)> beforeRename;
    std::function<int(int fd)> writeFails;
    std::function<void(struct statvfs& room)> room;
};
Faults faults;

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int faccessat(int dirFd, const char* path, int mode, int flags) noexcept {
    static const auto real = next<int (*)(int, const char*, int, int)>("faccessat");
    if (faults.beforeAccess) faults.beforeAccess(dirFd, path);
    return real(dirFd, path, mode, flags);
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept {
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    if (faults.beforeRename) faults.beforeRename(fromDir, from);
    return real(fromDir, from, toDir, to);
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (faults.writeFails) {
        if (const int error = faults.writeFails(fd); error != 0) {
            errno = error;
            return -1;
        }
    }
    return real(fd, bytes, count);
}

extern "C" int fstatvfs(int fd, struct statvfs* room) noexcept {
    static const auto real = next<int (*)(int, struct statvfs*)>("fstatvfs");
    const int result = real(fd, room);
    if (result == 0 && faults.room) faults.room(*room);
    return result;
}

namespace zafirek {
namespace {

constexpr SaveMethod kMethods[] = {SaveMethod::Unnamed, SaveMethod::Named};

const char* methodName(SaveMethod method) {
    return method == SaveMethod::Unnamed ? "unnamed temporary" : "named temporary";
}

class PosixSaveRacesTest : public ClassFolderTest {
protected:
    void TearDown() override {
        faults = {};
        ClassFolderTest::TearDown();
    }
    void put(const std::string& bytes) const {
        std::ofstream(dir_ + "/" + kName, std::ios::binary) << bytes;
    }
    // The file an open descriptor stands for, by its path.
    static std::string pathOf(int fd) {
        std::vector<char> path(4096);
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = ::readlink(link.c_str(), path.data(), path.size() - 1);
        return length > 0 ? std::string(path.data(), static_cast<size_t>(length)) : "";
    }

    static constexpr const char* kName = "!CSTUDE.ZF2";
};

// Another writer's rename over the score file, on a FAT driver that removes
// the old file first: the file is gone between the look at it and the check
// that it may be written. Nothing is there to keep; the save goes on.
TEST_F(PosixSaveRacesTest, AScoreFileGoneDuringTheChecksIsNotAnError) {
    for (const SaveMethod method : kMethods) {
        SCOPED_TRACE(methodName(method));
        put("the other writer's file\r\n");
        faults.beforeAccess = [](int dirFd, const char* path) {
            if (std::strcmp(path, kName) == 0) ::unlinkat(dirFd, path, 0);
        };
        const int result = posixSaveFile(dir_, kName, "scores\r\n", method);
        faults = {};
        EXPECT_EQ(0, result);
        EXPECT_EQ("scores\r\n", read(dir_ + "/" + kName));
        EXPECT_EQ(std::vector<std::string>{kName}, entries());
    }
}

// A cleanup of another save on this machine may look at our temporary file
// while it gets its name: the lock must still say that it is in use.
TEST_F(PosixSaveRacesTest, TheTemporaryFileIsLockedUntilItIsRenamed) {
    for (const SaveMethod method : kMethods) {
        SCOPED_TRACE(methodName(method));
        int renames = 0;
        bool lockFree = false;
        faults.beforeRename = [&](int dirFd, const char* from) {
            ++renames;
            const int fd = ::openat(dirFd, from, O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0) << from;
            lockFree = lockFree || ::flock(fd, LOCK_SH | LOCK_NB) == 0;
            ::close(fd);
        };
        const int result = posixSaveFile(dir_, kName, "scores\r\n", method);
        faults = {};
        ASSERT_EQ(0, result);
        EXPECT_EQ(1, renames);
        EXPECT_FALSE(lockFree) << "another save could take the temporary file for a dead one";
        EXPECT_EQ("scores\r\n", read(dir_ + "/" + kName));
    }
}

// fusefat answers EPERM to a write on a full disk. The room the file system
// reports tells a full disk (61, free some space) from a refusal (75).
TEST_F(PosixSaveRacesTest, AnEpermFromAFullDiskIsAFullDisk) {
    struct Case {
        const char* what;
        bool full;
        int expected;
    } cases[] = {
        {"no room left", true, ENOSPC},
        {"room enough, so a refusal", false, EPERM},
    };
    for (const SaveMethod method : kMethods) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(methodName(method)) + ", " + c.what);
            put("earlier scores\r\n");
            const std::string folder = dir_ + "/";
            faults.writeFails = [&](int fd) { return pathOf(fd).starts_with(folder) ? EPERM : 0; };
            if (c.full) {
                faults.room = [](struct statvfs& room) { room.f_bavail = room.f_bfree = 0; };
            }
            const int result = posixSaveFile(dir_, kName, std::string(5000, 's'), method);
            faults = {};
            EXPECT_EQ(c.expected, result);
            EXPECT_EQ("earlier scores\r\n", read(dir_ + "/" + kName));
            EXPECT_EQ(std::vector<std::string>{kName}, entries());
        }
    }
    EXPECT_EQ(61, errorNumberFor(ENOSPC));
    EXPECT_EQ(75, errorNumberFor(EPERM));
}

}  // namespace
}  // namespace zafirek
