// The report's table of files met: each file once, whatever the order and
// however near their numbers lie, through every growth of the table.
#include <gtest/gtest.h>

#include "report/report_files.h"

namespace zafirek {
namespace {

TEST(FileIdentities, EachFileOnceThroughEveryGrowth) {
    FileIdentities files;
    EXPECT_FALSE(files.contains({1, 1}));
    // Inode numbers in a row on two devices, and a few far apart, as a folder has them.
    std::vector<FileIdentity> all;
    for (ino_t ino = 0; ino < 50000; ++ino) all.push_back({dev_t{2049}, ino});
    for (ino_t ino = 0; ino < 3000; ++ino) all.push_back({dev_t{66}, ino * 4096});
    all.push_back({dev_t{0}, ino_t{0}});
    for (std::size_t i = 0; i < all.size(); ++i) {
        ASSERT_TRUE(files.insert(all[i])) << i;
        ASSERT_FALSE(files.insert(all[i])) << i;
        if (i % 997 == 0) {
            for (std::size_t j = 0; j <= i; j += 101) ASSERT_TRUE(files.contains(all[j])) << j;
        }
    }
    for (const FileIdentity& file : all) EXPECT_FALSE(files.insert(file));
    EXPECT_FALSE(files.contains({dev_t{2049}, ino_t{50000}}));
    EXPECT_FALSE(files.contains({dev_t{66}, ino_t{1}}));
    EXPECT_FALSE(files.contains({dev_t{3}, ino_t{0}}));
}

}  // namespace
}  // namespace zafirek
