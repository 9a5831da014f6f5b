// Real faults of the machine during a save, in a child process each so that
// limits, a removed folder, mounts and another user stay out of the test
// runner: a file-size limit, a read-only score file, the permission bits of a
// replaced file, a current folder that was removed, and the folder the program
// was started in made again or mounted again.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "console/console.h"
#include "platform/posix/posix_system.h"
#include "support/class_folder.h"

namespace zafirek {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobodyUid = 65534;
constexpr gid_t kNobodyGid = 65534;
constexpr SaveMethod kMethods[] = {SaveMethod::Unnamed, SaveMethod::Named};

const char* methodName(SaveMethod method) {
    return method == SaveMethod::Unnamed ? "unnamed temporary" : "named temporary";
}

// What a child reports: a small number as its exit status, or death by a signal.
struct ChildEnd {
    bool exited = false;
    int status = -1;  // exit status, or the signal that ended it
};

ChildEnd runInChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) _exit(body() & 0xff);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) return {true, WEXITSTATUS(status)};
    return {false, WIFSIGNALED(status) ? WTERMSIG(status) : -1};
}

// errno values as exit statuses; kFolderGone does not fit one.
constexpr int kFolderGoneStatus = 200;
int asStatus(int result) { return result == kFolderGone ? kFolderGoneStatus : result; }

class PosixSaveFaultsTest : public ClassFolderTest {
protected:
    static void put(const std::string& path, const std::string& bytes, mode_t mode) {
        std::ofstream(path, std::ios::binary) << bytes;
        ::chmod(path.c_str(), mode);
    }
    static mode_t modeOf(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(0, ::stat(path.c_str(), &info));
        return info.st_mode & 07777;
    }

    // As root every file may be written: the saves run as another user then.
    static bool root() { return ::geteuid() == 0; }
    static uid_t saver() { return root() ? kNobodyUid : ::geteuid(); }
    void shareFolder() const {
        fs::permissions(root_, fs::perms::owner_all | fs::perms::others_exec);
        fs::permissions(dir_, fs::perms::all);  // a shared class folder anyone may write
    }
    // `save` in a child with `umask`, as the saver unless `byRoot`.
    static ChildEnd saveAs(bool byRoot, mode_t umask, const std::function<int()>& save) {
        return runInChild([&] {
            ::umask(umask);
            if (root() && !byRoot && (::setgid(kNobodyGid) != 0 || ::setuid(saver()) != 0)) {
                return 98;
            }
            return save();
        });
    }
};

// ulimit -f: without care the kernel ends the program with SIGXFSZ in the
// middle of the save, lesson and terminal lost.
TEST_F(PosixSaveFaultsTest, AFileSizeLimitFailsTheSaveWithEfbigInsteadOfEndingTheProgram) {
    const std::string earlier = "earlier scores\r\n";
    for (const SaveMethod method : kMethods) {
        SCOPED_TRACE(methodName(method));
        put(dir_ + "/!AAYSE.ZF2", earlier, 0644);
        for (const rlim_t limitBytes : {rlim_t{0}, rlim_t{4096}}) {
            SCOPED_TRACE(limitBytes);
            const ChildEnd end = runInChild([&] {
                std::signal(SIGXFSZ, SIG_DFL);
                const rlimit limit{limitBytes, limitBytes};
                ::setrlimit(RLIMIT_FSIZE, &limit);
                const int result =
                    posixSaveFile(dir_, "!AAYSE.ZF2", std::string(100'000, 'n'), method);
                // The signal is ours to ignore only while the save runs.
                struct sigaction after {};
                ::sigaction(SIGXFSZ, nullptr, &after);
                return after.sa_handler == SIG_DFL ? result : 99;
            });
            EXPECT_TRUE(end.exited) << "ended by signal " << end.status;
            EXPECT_EQ(EFBIG, end.status);
            EXPECT_EQ(earlier, read(dir_ + "/!AAYSE.ZF2"));
            EXPECT_EQ(1u, entries().size()) << "a temporary file was left";
        }
    }
    EXPECT_EQ(61, errorNumberFor(EFBIG));
}

// Refused as opening the file for writing in place would be refused, also
// when the folder itself may be written.
TEST_F(PosixSaveFaultsTest, AScoreFileWeMayNotWriteIsNotReplaced) {
    shareFolder();

    struct Case {
        const char* what;
        mode_t mode;
        bool otherOwner;
        bool byRoot;  // saved by root, who may write every file
    } cases[] = {
        {"read-only file of the saver", 0444, false, false},
        {"read-only file, no bits at all", 0000, false, false},
        {"another user's file", 0644, true, false},
        {"read-only file, saved by root", 0444, false, true},
        {"no bits at all, saved by root", 0000, false, true},
    };
    for (const SaveMethod method : kMethods) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(methodName(method)) + ", " + c.what);
            if ((c.otherOwner || c.byRoot) && !root()) {
                std::cout << "[  SKIPPED ] " << c.what << ": needs root\n";
                continue;
            }
            const std::string path = dir_ + "/!BB12.ZF2";
            fs::remove(path);
            put(path, "the teacher's copy\r\n", c.mode);
            // Owned by the saver unless the case gives it to someone else.
            if (root()) {
                ASSERT_EQ(0, ::chown(path.c_str(), c.otherOwner ? 0 : saver(), kNobodyGid));
            }
            const ChildEnd end = saveAs(
                c.byRoot, 022, [&] { return posixSaveFile(dir_, "!BB12.ZF2", "new\r\n", method); });
            ASSERT_TRUE(end.exited);
            EXPECT_EQ(EACCES, end.status);
            EXPECT_EQ(c.mode, modeOf(path));
            EXPECT_EQ(1u, entries().size());
            ::chmod(path.c_str(), 0644);  // read by an ordinary user too
            EXPECT_EQ("the teacher's copy\r\n", read(path));
        }
    }
    EXPECT_EQ(75, errorNumberFor(EACCES));
}

// The replaced file's permission bits go to the new file only where that file
// is the saver's own, never its set-id bits; a file someone else left under
// the name gives nothing. Root saving over a student's file leaves it the
// student's, so that the student can save again.
TEST_F(PosixSaveFaultsTest, TheNewFileTakesTheModeOfTheReplacedFileOnlyFromItsOwnFile) {
    shareFolder();
    constexpr int kNoFile = -1;
    struct Case {
        const char* what;
        int mode;  // of the file replaced, or kNoFile
        bool otherOwner;
        bool byRoot;
        mode_t umask;
        mode_t expected;
    } cases[] = {
        {"own file 0600", 0600, false, false, 022, 0600},
        {"own file 0640", 0640, false, false, 022, 0640},
        {"own file 0664", 0664, false, false, 022, 0664},
        {"own file 0666", 0666, false, false, 022, 0666},
        {"own file with set-id bits", 06755, false, false, 022, 0755},
        {"no file before", kNoFile, false, false, 022, 0644},
        {"no file before, umask 077", kNoFile, false, false, 077, 0600},
        {"another user's file 0666", 0666, true, false, 022, 0644},
        {"another user's file 6777", 06777, true, false, 027, 0640},
        {"the student's file 0600, saved by root", 0600, false, true, 022, 0600},
    };
    for (const SaveMethod method : kMethods) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(methodName(method)) + ", " + c.what);
            if ((c.otherOwner || c.byRoot) && !root()) {
                std::cout << "[  SKIPPED ] " << c.what << ": needs root\n";
                continue;
            }
            const std::string path = dir_ + "/!CSTUDE.ZF2";
            fs::remove(path);
            if (c.mode != kNoFile) {
                put(path, "old\r\n", 0600);
                if (root()) {
                    ASSERT_EQ(0, ::chown(path.c_str(), c.otherOwner ? 0 : saver(), kNobodyGid));
                }
                ASSERT_EQ(0, ::chmod(path.c_str(), static_cast<mode_t>(c.mode)));  // after chown
            }
            const ChildEnd end = saveAs(c.byRoot, c.umask, [&] {
                return posixSaveFile(dir_, "!CSTUDE.ZF2", "new\r\n", method);
            });
            ASSERT_TRUE(end.exited);
            ASSERT_EQ(0, end.status);
            EXPECT_EQ("new\r\n", read(path));
            EXPECT_EQ(c.expected, modeOf(path));
            struct stat info {};
            ASSERT_EQ(0, ::stat(path.c_str(), &info));
            EXPECT_EQ(saver(), info.st_uid);
            if (c.byRoot) {
                EXPECT_EQ(kNobodyGid, info.st_gid);
            }
        }
    }
}

// The folder the program was started in removed under it: the save and the
// look for NAVIKOR tell this from a missing file (53 in the report).
TEST_F(PosixSaveFaultsTest, ARemovedCurrentFolderIsToldFromAMissingFile) {
    put(dir_ + "/!AB12.ZF2", "old\r\n", 0644);
    const std::string here = dir_ + "/here";
    fs::create_directory(here);
    const ChildEnd present = runInChild([&] {
        if (::chdir(here.c_str()) != 0) return 98;
        return posixCheckProgram("NAVIKOR") == ENOENT && posixExecProgram("NAVIKOR") == ENOENT ? 0
                                                                                               : 97;
    });
    EXPECT_TRUE(present.exited && present.status == 0) << "a missing NAVIKOR in an existing folder";

    for (const SaveMethod method : kMethods) {
        SCOPED_TRACE(methodName(method));
        fs::create_directory(here);
        const auto inRemovedFolder = [&](const std::function<int()>& body) {
            return runInChild([&] {
                if (::chdir(here.c_str()) != 0 || ::rmdir(here.c_str()) != 0) return 98;
                return asStatus(body());
            });
        };
        const ChildEnd save =
            inRemovedFolder([&] { return posixSaveFile("", "!AB12.ZF2", "x", method); });
        EXPECT_TRUE(save.exited);
        EXPECT_EQ(kFolderGoneStatus, save.status);
        fs::create_directory(here);
        const ChildEnd check = inRemovedFolder([] { return posixCheckProgram("NAVIKOR"); });
        EXPECT_EQ(kFolderGoneStatus, check.status);
        fs::create_directory(here);
        const ChildEnd exec = inRemovedFolder([] { return posixExecProgram("NAVIKOR"); });
        EXPECT_EQ(kFolderGoneStatus, exec.status);
    }
    // A folder the program moved into after it started is no start folder: one
    // of the same name made anew is not the one the program was in.
    fs::create_directory(here);
    const ChildEnd replaced = runInChild([&] {
        if (::chdir(here.c_str()) != 0 || ::rmdir(here.c_str()) != 0 ||
            ::mkdir(here.c_str(), 0755) != 0) {
            return 98;
        }
        return asStatus(posixSaveFile("", "!AB12.ZF2", "x"));
    });
    EXPECT_EQ(kFolderGoneStatus, replaced.status);
    EXPECT_TRUE(fs::is_empty(here));
    EXPECT_EQ("old\r\n", read(dir_ + "/!AB12.ZF2"));

    EXPECT_EQ(76, errorNumberFor(kFolderGone));
    EXPECT_EQ(53, errorNumberFor(ENOENT));
}

// The folder the program was started in made again, or its file system
// mounted again at the same path (a USB stick pulled and put back): "4" saves
// there, into the folder the teacher sees, and never into the old one nor
// into the empty mount point while the stick is away; "2" finds NAVIKOR there.
TEST_F(PosixSaveFaultsTest, TheStartFolderMadeAgainOrMountedAgainIsSavedTo) {
    const std::string here = dir_ + "/stick";
    for (const std::string& current : {std::string(""), std::string(".")}) {
        SCOPED_TRACE("saved into '" + current + "'");
        fs::create_directory(here);
        const ChildEnd madeAgain = runInChild([&] {
            if (::chdir(here.c_str()) != 0) return 98;
            rememberStartFolder();
            if (posixSaveFile(current, "!AB12.ZF2", "first\r\n") != 0) return 97;
            std::error_code error;
            if (fs::remove_all(here, error) != 2 || ::mkdir(here.c_str(), 0755) != 0) return 96;
            return asStatus(posixSaveFile(current, "!AB12.ZF2", "again\r\n"));
        });
        EXPECT_TRUE(madeAgain.exited);
        EXPECT_EQ(0, madeAgain.status);
        EXPECT_EQ("again\r\n", read(here + "/!AB12.ZF2"));
        fs::remove_all(here);
    }

    // Gone and not back yet: the save says the folder is gone, and works again
    // once it is back.
    fs::create_directory(here);
    const ChildEnd back = runInChild([&] {
        if (::chdir(here.c_str()) != 0) return 98;
        rememberStartFolder();
        if (::rmdir(here.c_str()) != 0) return 97;
        if (posixSaveFile("", "!AB12.ZF2", "lost\r\n") != kFolderGone) return 96;
        if (::mkdir(here.c_str(), 0755) != 0) return 95;
        return asStatus(posixSaveFile("", "!AB12.ZF2", "back\r\n"));
    });
    EXPECT_EQ(0, back.status);
    EXPECT_EQ("back\r\n", read(here + "/!AB12.ZF2"));
    fs::remove_all(here);

    // NAVIKOR too is looked for there, and runs there.
    fs::create_directory(here);
    const ChildEnd navikor = runInChild([&] {
        if (::chdir(here.c_str()) != 0) return 98;
        rememberStartFolder();
        std::error_code error;
        if (fs::remove_all(here, error) != 1 || ::mkdir(here.c_str(), 0755) != 0) return 97;
        std::ofstream(here + "/NAVIKOR") << "#!/bin/sh\npwd -P > ran\n";
        ::chmod((here + "/NAVIKOR").c_str(), 0755);
        if (const int checked = posixCheckProgram("NAVIKOR"); checked != 0) {
            return asStatus(checked);
        }
        return asStatus(posixExecProgram("NAVIKOR"));
    });
    EXPECT_TRUE(navikor.exited);
    EXPECT_EQ(0, navikor.status);
    EXPECT_EQ(fs::canonical(here).string() + "\n", read(here + "/ran"));
    fs::remove_all(here);

    if (::geteuid() != 0) {
        std::cout << "[  SKIPPED ] mounting again needs root\n";
        return;
    }
    // In a mount namespace of the child's own, so that no mount outlives it.
    fs::create_directory(here);
    const ChildEnd mountedAgain = runInChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return 98;
        }
        if (::mount("stick", here.c_str(), "tmpfs", 0, "size=1m") != 0 ||
            ::chdir(here.c_str()) != 0) {
            return 97;
        }
        rememberStartFolder();
        if (posixSaveFile("", "!AB12.ZF2", "before\r\n") != 0) return 96;
        // Pulled while the program is in it: only a lazy unmount takes it.
        if (::umount2(here.c_str(), MNT_DETACH) != 0) return 95;
        // Its mount point, left on the disk beneath, is no place for the lesson.
        if (posixSaveFile("", "!AB12.ZF2", "hidden\r\n") != kFolderGone) return 92;
        if (!fs::is_empty(here)) return 91;
        if (::mount("stick", here.c_str(), "tmpfs", 0, "size=1m") != 0) return 94;
        if (const int result = posixSaveFile("", "!AB12.ZF2", "after\r\n"); result != 0) {
            return asStatus(result);
        }
        return read(here + "/!AB12.ZF2") == "after\r\n" ? 0 : 93;
    });
    EXPECT_TRUE(mountedAgain.exited);
    EXPECT_EQ(0, mountedAgain.status);
}

}  // namespace
}  // namespace zafirek
