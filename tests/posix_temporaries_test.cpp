// The next save of a score file clears away the temporary files that killed
// saves of the same name left, once they are old enough, and touches nothing
// that is not provably one.
#include "platform/posix/posix_temporaries.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/posix_system.h"
#include "support/class_folder.h"

namespace zafirek {
namespace {

namespace fs = std::filesystem;

constexpr const char* kName = "!CSTUDE.ZF2";

// A process that has ended and been reaped.
pid_t deadPid() {
    const pid_t child = ::fork();
    if (child == 0) _exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class PosixTemporariesTest : public ClassFolderTest {
protected:
    void SetUp() override {
        ClassFolderTest::SetUp();
        dead_ = std::to_string(deadPid());
    }

    // A leftover as old as a killed save's file becomes with time, unless
    // `secondsAgo` says otherwise.
    void put(const std::string& entry, const std::string& bytes = "half a save",
             time_t secondsAgo = 2 * kTemporarySafeAgeSeconds) const {
        std::ofstream(dir_ + "/" + entry, std::ios::binary) << bytes;
        age(entry, secondsAgo);
    }
    void age(const std::string& entry, time_t secondsAgo) const {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const timespec times[2] = {{now.tv_sec - secondsAgo, 0}, {now.tv_sec - secondsAgo, 0}};
        ASSERT_EQ(0,
                  ::utimensat(AT_FDCWD, (dir_ + "/" + entry).c_str(), times, AT_SYMLINK_NOFOLLOW));
    }

    std::string dead_;
};

TEST_F(PosixTemporariesTest, TheNameHoldsTheScoreFileThePidAndARandomPart) {
    EXPECT_EQ(".!AAYSE.ZF2.4711.abcdefghijkl2345.tmp",
              temporaryName("!AAYSE.ZF2", 4711, "abcdefghijkl2345"));
    std::vector<std::string> parts(64);
    for (std::string& part : parts) {
        ASSERT_EQ(0, randomTemporaryPart(part));
        EXPECT_EQ(kTemporaryRandomLetters, part.size());
        EXPECT_EQ(std::string::npos, part.find_first_not_of("abcdefghijklmnopqrstuvwxyz234567"));
    }
    std::sort(parts.begin(), parts.end());
    EXPECT_EQ(parts.end(), std::adjacent_find(parts.begin(), parts.end()));
}

TEST_F(PosixTemporariesTest, ASaveRemovesTheDeadSavesOfItsOwnNameAndNothingElse) {
    const std::string prefix = std::string(".") + kName + ".";
    const std::vector<std::string> dead = {prefix + dead_ + ".abcdefghijkl2345.tmp",
                                           prefix + dead_ + ".0.tmp", prefix + dead_ + ".17.tmp"};
    for (const std::string& entry : dead) put(entry);

    std::vector<std::string> kept = {
        prefix + std::to_string(::getpid()) + ".0.tmp",   // a save of this very process
        prefix + std::to_string(::getppid()) + ".0.tmp",  // a live process
        std::string(".!CSTUDX.ZF2.") + dead_ + ".0.tmp",  // another score file
        prefix + dead_ + ".0.tmp.bak",
        prefix + dead_ + ".0.TMP",
        prefix + dead_ + ".x.tmp",
        prefix + dead_ + ".abcdefghijkl234.tmp",
        prefix + dead_ + ".abcdefghijkl23456.tmp",
        prefix + dead_ + ".ABCDEFGHIJKL2345.tmp",
        prefix + dead_ + ".abcdefghijkl2189.tmp",
        prefix + dead_ + "..tmp",
        prefix + dead_ + ".0.1.tmp",
        prefix + "+" + dead_ + ".0.tmp",
        prefix + ".0.tmp",
        prefix + "0.0.tmp",  // pid 0 is no process of its own
        std::string(kName) + "." + dead_ + ".0.tmp",
        "." + std::string(kName) + dead_ + ".0.tmp",
        "notes.txt",
    };
    for (const std::string& entry : kept) put(entry, entry);

    // Named as ours but not ours: a directory, a link, a file still locked by
    // a save that runs on (the pid in its name says nothing across machines).
    const std::string directory = prefix + dead_ + ".1.tmp";
    fs::create_directory(dir_ + "/" + directory);
    put(directory + "/inside", "inside");
    const std::string link = prefix + dead_ + ".2.tmp";
    std::ofstream(root_ + "/victim") << "victim";
    fs::create_symlink(root_ + "/victim", dir_ + "/" + link);
    age(directory, 2 * kTemporarySafeAgeSeconds);
    age(link, 2 * kTemporarySafeAgeSeconds);
    const std::string locked = prefix + dead_ + ".3.tmp";
    put(locked, locked);
    const int lockFd = ::open((dir_ + "/" + locked).c_str(), O_WRONLY);
    ASSERT_EQ(0, ::flock(lockFd, LOCK_EX));
    kept.insert(kept.end(), {directory, link, locked});
    if (::geteuid() == 0) {
        const std::string foreign = prefix + dead_ + ".4.tmp";
        put(foreign, foreign);
        ASSERT_EQ(0, ::chown((dir_ + "/" + foreign).c_str(), 65534, 65534));
        kept.push_back(foreign);
    }

    for (const SaveMethod method : {SaveMethod::Unnamed, SaveMethod::Named}) {
        ASSERT_EQ(0, posixSaveFile(dir_, kName, "scores\r\n", method));
        std::vector<std::string> expected = kept;
        expected.push_back(kName);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, entries());
        for (const std::string& entry : kept) {
            if (entry != directory && entry != link) {
                EXPECT_EQ(entry, read(dir_ + "/" + entry));
            }
        }
        EXPECT_EQ("inside", read(dir_ + "/" + directory + "/inside"));
        EXPECT_EQ("victim", read(root_ + "/victim"));
        EXPECT_TRUE(fs::is_symlink(dir_ + "/" + link));
    }
    ::close(lockFd);

    // Its lock gone with its last holder, the file is cleared with the next save.
    ASSERT_EQ(0, posixSaveFile(dir_, kName, "scores\r\n"));
    EXPECT_FALSE(fs::exists(dir_ + "/" + locked));
}

// Another PC saving the same score file into a shared folder: its process is
// none of ours and its lock is not seen here, yet it is writing. Only the time
// since the file was last written tells, and short of the safe age it stays.
TEST_F(PosixTemporariesTest, AYoungTemporaryStaysWhateverItsPidSays) {
    const std::string prefix = std::string(".") + kName + "." + dead_ + ".";
    struct Case {
        const char* what;
        time_t secondsAgo;
        bool removed;
    } cases[] = {
        {"just written", 0, false},
        {"written a minute ago", 60, false},
        {"a second short of the safe age", kTemporarySafeAgeSeconds - 1, false},
        {"modified later than now (another clock)", -600, false},
        {"a minute past the safe age", kTemporarySafeAgeSeconds + 60, true},
    };
    for (const SaveMethod method : {SaveMethod::Unnamed, SaveMethod::Named}) {
        for (std::size_t serial = 0; serial < std::size(cases); ++serial) {
            put(prefix + std::to_string(serial) + ".tmp", "being written",
                cases[serial].secondsAgo);
        }
        ASSERT_EQ(0, posixSaveFile(dir_, kName, "scores\r\n", method));
        for (std::size_t serial = 0; serial < std::size(cases); ++serial) {
            SCOPED_TRACE(cases[serial].what);
            const std::string entry = dir_ + "/" + prefix + std::to_string(serial) + ".tmp";
            EXPECT_EQ(!cases[serial].removed, fs::exists(entry));
            if (!cases[serial].removed) {
                EXPECT_EQ("being written", read(entry));
            }
        }
        EXPECT_EQ("scores\r\n", read(dir_ + "/" + kName));
    }
}

TEST_F(PosixTemporariesTest, AFailedSaveLeavesNoTemporaryEither) {
    fs::create_directory(dir_ + "/" + kName);  // the rename cannot replace a directory
    for (const SaveMethod method : {SaveMethod::Unnamed, SaveMethod::Named}) {
        EXPECT_NE(0, posixSaveFile(dir_, kName, "x", method));
        EXPECT_EQ(std::vector<std::string>{kName}, entries());
    }
}

}  // namespace
}  // namespace zafirek
