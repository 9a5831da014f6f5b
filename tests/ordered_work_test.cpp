// Work shared by threads and taken in order: every item once, in its order,
// with its own input and result, however the threads finish; a failure
// thrown where its item would have been taken.
#include "report/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zafirek {
namespace {

TEST(OrderedWork, EveryItemIsGivenWorkedAndTakenOnceInOrder) {
    constexpr std::size_t kItems = 500;
    constexpr std::size_t kSlots = 5;
    // The checks must hold with no workers, one and several, so neither the order nor the slot
    // limit may depend on the thread count.
    for (const unsigned workers : {0u, 1u, 4u}) {
        std::vector<std::size_t> input(kSlots);
        std::vector<std::size_t> result(kSlots);
        std::vector<std::size_t> given;
        std::vector<std::size_t> taken;
        std::atomic<std::size_t> inFlight = 0;
        std::atomic<std::size_t> mostInFlight = 0;
        inOrder(
            kItems, kSlots, workers,
            [&](std::size_t item, std::size_t slot) {
                given.push_back(item);
                // Items 2, 7 and 12 share slot 2. If a slot were given out again before its result
                // was taken, the later item would overwrite this input.
                input[slot] = item * 3;
                // Counts items given but not yet taken. The compare and store that follow are two
                // steps, and given is a plain vector, so both rely on giving calls not
                // overlapping.
                const std::size_t now = ++inFlight;
                if (now > mostInFlight) mostInFlight = now;
            },
            [&](std::size_t item, std::size_t slot) {
                // Later items often done first.
                if (item % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
                result[slot] = input[slot] + 1;
            },
            [&](std::size_t item, std::size_t slot) {
                EXPECT_EQ(item % kSlots, slot);
                // Item 7 puts 21 in slot 2 and expects 22 back; item 12's result there would be
                // 37.
                EXPECT_EQ(item * 3 + 1, result[slot]) << "item " << item << ", " << workers;
                taken.push_back(item);
                --inFlight;
            });
        std::vector<std::size_t> all(kItems);
        for (std::size_t i = 0; i < kItems; ++i) all[i] = i;
        EXPECT_EQ(all, given) << workers << " workers";
        EXPECT_EQ(all, taken) << workers << " workers";
        EXPECT_LE(mostInFlight.load(), kSlots) << workers << " workers";
    }
}

TEST(OrderedWork, AFailureIsThrownWhereItsItemWouldBeTakenAndNothingAfterIt) {
    for (const unsigned workers : {0u, 3u}) {
        for (const bool inGiving : {false, true}) {
            std::vector<std::size_t> taken;
            const auto fail = [inGiving](bool giving, std::size_t item) {
                // Throws in the chosen stage only: the giving call passes true and the working
                // call false.
                if (giving == inGiving && item == 37) throw std::runtime_error("item 37");
            };
            EXPECT_THROW(
                inOrder(
                    100, 4, workers, [&](std::size_t item, std::size_t) { fail(true, item); },
                    [&](std::size_t item, std::size_t) { fail(false, item); },
                    [&](std::size_t item, std::size_t) { taken.push_back(item); }),
                std::runtime_error);
            // Items 0 to 36 make 37 taken before the throw. A wrong count stops the test here,
            // since back() needs a non-empty vector.
            ASSERT_EQ(37u, taken.size()) << workers << " workers";
            EXPECT_EQ(36u, taken.back());
        }
    }
}

}  // namespace
}  // namespace zafirek
