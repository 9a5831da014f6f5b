// A folder's names in byte order without holding them all: sorted in runs
// of any size, merged, and of a class folder's saves only each lesson run's
// latest, as a whole sorted list would give them.
#include "report/folder_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "report/server_names.h"

namespace zafirek {
namespace {

// The latest saves as they are found with every name in hand: a lesson
// run's highest number, the first in byte order of two with one.
std::vector<std::string> latestWithAllInHand(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    std::map<std::string, std::pair<int, std::size_t>> latest;  // lesson -> number, index
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (const std::optional<ServerSave> save = serverSave(names[i])) {
            auto [it, added] =
                latest.emplace(std::string(save->lesson), std::pair{save->number, i});
            if (!added && it->second.first < save->number) it->second = {save->number, i};
        }
    }
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::optional<ServerSave> save = serverSave(names[i]);
        if (!save || latest.at(std::string(save->lesson)).second == i) kept.push_back(names[i]);
    }
    return kept;
}

std::vector<std::string> throughFolderNames(const std::vector<std::string>& names,
                                            std::size_t inMemory, DetailStore& store) {
    FolderNames folder(store, inMemory);
    for (const std::string& name : names) folder.add(name);
    folder.close();
    EXPECT_EQ(names.size(), folder.added());
    std::vector<std::string> out;
    for (std::string name; folder.next(name);) out.push_back(name);
    EXPECT_EQ(out.size(), folder.size());
    return out;
}

// Names a class folder could hold, and names made to sit inside another
// lesson run's stretch of the order: a login name that looks like a save's
// name, or that begins as one does.
std::vector<std::string> madeUpNames(std::mt19937& random, std::size_t count) {
    const std::vector<std::string> starts = {"!A", "!AB", "!A~K7X2M9Q4~TZ8P3A",
                                             "!A~K7X2M9Q4~TZ8P3A~001",
                                             "!A~K7X2M9Q4~TZ8P3A~002.ZF2~AAAAAAAA~BBBBBB"};
    const std::vector<std::string> stations = {"K7X2M9Q4", "AB2CD3EF", "k7x2m9q4", "K7X2M9Q"};
    const std::vector<std::string> lessons = {"TZ8P3A", "QQ7P3A"};
    std::vector<std::string> names;
    while (names.size() < count) {
        std::string name = starts[random() % starts.size()];
        if (random() % 4 != 0) {
            name += "~" + stations[random() % stations.size()] + "~" +
                    lessons[random() % lessons.size()] + "~";
            const int number = static_cast<int>(random() % 12);
            name += std::string(number < 10 ? "00" : "0") + std::to_string(number);
        } else {
            name += std::to_string(random() % 50);
        }
        name += random() % 8 == 0 ? ".zf2" : ".ZF2";
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

TEST(FolderNames, GiveTheLatestSavesInOrderWhateverTheRunsAndTheNames) {
    std::mt19937 random(2026);
    for (const std::size_t count : {0, 1, 2, 40, 400}) {
        for (int round = 0; round < 5; ++round) {
            const std::vector<std::string> names = madeUpNames(random, count);
            const std::vector<std::string> expected = latestWithAllInHand(names);
            for (const std::size_t inMemory : {1, 2, 3, 7, 64, 100000}) {
                SCOPED_TRACE(std::to_string(count) + " names, runs of " + std::to_string(inMemory));
                MemoryDetailStore store;
                ASSERT_EQ(expected, throughFolderNames(names, inMemory, store));
            }
        }
    }
}

TEST(FolderNames, ALessonRunKeepsItsHighestNumberAndAnInnerRunItsOwn) {
    // "!A~...~001.ZF2~..." is a station's save of a login name that holds
    // another save's name: its own run, inside the first one's stretch.
    const std::string outer = "!A~K7X2M9Q4~TZ8P3A~";
    const std::vector<std::string> names = {
        outer + "002.ZF2", outer + "001.ZF2~AAAAAAAA~BBBBBB~003.ZF2",
        outer + "001.ZF2", outer + "001.ZF2~AAAAAAAA~BBBBBB~001.ZF2",
        outer + "003.zf2", outer + "001.ZF2 notes.ZF2",
        outer + "003.ZF2", "!B.ZF2",
        "!A.ZF2"};
    MemoryDetailStore store;
    EXPECT_EQ((std::vector<std::string>{"!A.ZF2", outer + "001.ZF2 notes.ZF2",
                                        outer + "001.ZF2~AAAAAAAA~BBBBBB~003.ZF2",
                                        outer + "003.ZF2", "!B.ZF2"}),
              throughFolderNames(names, 2, store));
}

}  // namespace
}  // namespace zafirek
