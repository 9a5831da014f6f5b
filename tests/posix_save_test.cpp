// The atomic save on a real file system: a complete new file or the old one,
// never a mix, never a stray temporary file, never a file outside the directory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/posix_system.h"
#include "support/class_folder.h"

namespace zafirek {
namespace {

namespace fs = std::filesystem;

// The directory under test, dir_, lies directly below root_, so files put in root_ stand for
// things a save must not reach; the "../escape" case counts on that.
class PosixSaveTest : public ClassFolderTest {
protected:
    static void put(const std::string& path, const std::string& bytes) {
        // The stream is a temporary and closes at the end of this statement, so the bytes are in
        // the file before the next line runs.
        std::ofstream(path, std::ios::binary) << bytes;
    }
};

TEST_F(PosixSaveTest, WritesEveryByteAndLeavesOnlyTheFile) {
    std::string bytes = "!CSTUDE.ZF2   \r\n";
    // The length is given because the literal begins with a NUL; without it the string would end
    // there and be empty.
    bytes += std::string("\0\x01\xff\r\n", 5);
    bytes += std::string(300'000, 'x');  // more than one write's worth on some systems

    ASSERT_EQ(0, posixSaveFile(dir_, "!CSTUDE.ZF2", bytes));
    EXPECT_EQ(bytes, read(dir_ + "/!CSTUDE.ZF2"));
    EXPECT_EQ(std::vector<std::string>{"!CSTUDE.ZF2"}, entries());
    struct stat info {};
    ASSERT_EQ(0, ::stat((dir_ + "/!CSTUDE.ZF2").c_str(), &info));
    EXPECT_TRUE(S_ISREG(info.st_mode));
}

TEST_F(PosixSaveTest, ReplacesAnEarlierFileWholeIncludingALongerOne) {
    put(dir_ + "/!AB12.ZF2", std::string(5000, 'o'));
    ASSERT_EQ(0, posixSaveFile(dir_, "!AB12.ZF2", "new\r\n"));
    EXPECT_EQ("new\r\n", read(dir_ + "/!AB12.ZF2"));

    // Empty contents are a valid save: the file stays, with length 0.
    ASSERT_EQ(0, posixSaveFile(dir_, "!AB12.ZF2", ""));
    EXPECT_EQ("", read(dir_ + "/!AB12.ZF2"));
    EXPECT_EQ(std::vector<std::string>{"!AB12.ZF2"}, entries());
}

TEST_F(PosixSaveTest, AnEmptyDirectoryMeansTheCurrentOne) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    const int result = posixSaveFile("", "!.ZF2", "x\r\n");
    // The current directory belongs to the whole process. It goes back before the ASSERT, which
    // returns from the test when it fails and would leave later tests running in this folder.
    fs::current_path(before);
    ASSERT_EQ(0, result);
    EXPECT_EQ("x\r\n", read(dir_ + "/!.ZF2"));
}

TEST_F(PosixSaveTest, ASymbolicLinkUnderTheNameIsReplacedNotFollowed) {
    const std::string victim = root_ + "/victim.txt";
    put(victim, "keep me");
    fs::create_symlink(victim, dir_ + "/!AB12.ZF2");

    ASSERT_EQ(0, posixSaveFile(dir_, "!AB12.ZF2", "scores\r\n"));
    EXPECT_EQ("keep me", read(victim));
    EXPECT_FALSE(fs::is_symlink(dir_ + "/!AB12.ZF2"));
    EXPECT_EQ("scores\r\n", read(dir_ + "/!AB12.ZF2"));
}

TEST_F(PosixSaveTest, NamesThatAreNotPlainFileNamesAreRefused) {
    put(root_ + "/escape", "outside");
    // Built with a length of 3, the last name keeps its NUL. As a plain literal it would be "a",
    // an ordinary file name.
    const std::string names[] = {"", ".", "..", "../escape", "sub/file", std::string("a\0b", 3)};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(EINVAL, posixSaveFile(dir_, name, "x"));
    }
    EXPECT_EQ("outside", read(root_ + "/escape"));
    EXPECT_TRUE(entries().empty());
}

struct FailureCase {
    const char* what;
    // A function rather than a string, since dir_ and root_ are known only once the fixture is set
    // up.
    std::string (*directory)(const std::string& dir, const std::string& root);
    int expected;
};

TEST_F(PosixSaveTest, FailuresReturnTheErrorAndTouchNothing) {
    const FailureCase cases[] = {
        {"missing directory",
         [](const std::string&, const std::string& root) { return root + "/gone"; }, kFolderGone},
        {"a file as directory",
         [](const std::string&, const std::string& root) { return root + "/plain"; }, ENOTDIR},
    };
    put(root_ + "/plain", "plain");
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, posixSaveFile(c.directory(dir_, root_), "!AB12.ZF2", "x"));
    }
    EXPECT_EQ("plain", read(root_ + "/plain"));
}

TEST_F(PosixSaveTest, ADirectoryUnderTheNameStaysAndTheTemporaryFileGoes) {
    // With a file inside, the directory can neither be renamed over nor removed as an empty one.
    // The error number is left open; only its not being 0 matters.
    fs::create_directory(dir_ + "/!AB12.ZF2");
    put(dir_ + "/!AB12.ZF2/inside", "inside");

    const int result = posixSaveFile(dir_, "!AB12.ZF2", "x");
    EXPECT_NE(0, result);
    EXPECT_EQ("inside", read(dir_ + "/!AB12.ZF2/inside"));
    EXPECT_EQ(std::vector<std::string>{"!AB12.ZF2"}, entries());
}

// A write that fails half-way (here the file size limit, as a full disk would)
// must leave the earlier file as it was and no temporary file behind.
TEST_F(PosixSaveTest, AWriteFailingHalfWayKeepsTheEarlierFile) {
    const std::string earlier = "earlier scores\r\n";
    put(dir_ + "/!CSTUDE.ZF2", earlier);

    // The save runs in a child so that the size limit and the ignored signal end with it and don't
    // reach later tests.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills the process, and WIFEXITED below would be false. Ignored,
        // it lets the write fail with EFBIG instead.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The save's error travels as the exit status, which keeps the low 8 bits. _exit skips the
        // exit handlers and stream buffers copied from the parent.
        _exit(posixSaveFile(dir_, "!CSTUDE.ZF2", std::string(100'000, 'n')));
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(EFBIG, WEXITSTATUS(status));
    EXPECT_EQ(earlier, read(dir_ + "/!CSTUDE.ZF2"));
    EXPECT_EQ(std::vector<std::string>{"!CSTUDE.ZF2"}, entries());
}

// A file too large to hold whole, streamed in pieces: the same whole new file,
// or, when its maker fails part-way, the earlier one and nothing else.
TEST_F(PosixSaveTest, AStreamedFileIsWrittenWholeOrNotAtAll) {
    const std::string earlier = "earlier page\n";
    for (const SaveMethod method : {SaveMethod::Unnamed, SaveMethod::Named}) {
        // Put back in each round, because the successful half of the round before replaced it.
        put(dir_ + "/class.html", earlier);
        const FileProducer failing = [](const FileWriter& write) {
            if (const int error = write(std::string(300'000, 'a')); error != 0) return error;
            // Reached after 300,000 bytes were accepted, so the failure comes with a part of the
            // new file already handed over.
            return EIO;
        };
        EXPECT_EQ(EIO, posixReplaceFile(dir_, "class.html", failing, method));
        EXPECT_EQ(earlier, read(dir_ + "/class.html"));
        EXPECT_EQ(std::vector<std::string>{"class.html"}, entries());

        std::string whole;
        const FileProducer pieces = [&whole](const FileWriter& write) {
            // Cleared at the start so that whole matches one run of the producer, even if it were
            // called again.
            whole.clear();
            for (int piece = 0; piece < 1000; ++piece) {
                const std::string text = "<tr><td>" + std::to_string(piece) + "</td></tr>\n";
                whole += text;
                if (const int error = write(text); error != 0) return error;
            }
            return 0;
        };
        ASSERT_EQ(0, posixReplaceFile(dir_, "class.html", pieces, method));
        EXPECT_EQ(whole, read(dir_ + "/class.html"));
        EXPECT_EQ(std::vector<std::string>{"class.html"}, entries());
    }
}

}  // namespace
}  // namespace zafirek
