// Whatever a keyboard can produce, line entry takes it without harm: the
// cursor stays on the grid, the line never passes 255 bytes, and every key
// sequence ends with Enter.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "console/items.h"
#include "support/harness.h"

namespace zafirek::test {
namespace {

// Values 3 to 5 all reach the default, so about half the keys are arbitrary single bytes.
// Backspace has a case of its own so that lines also shrink often.
std::string randomKey(std::mt19937& random) {
    switch (random() % 6) {
        case 0: return extendedKey(static_cast<int>(random() % 256));
        case 1: return std::string(1, static_cast<char>(random() % 32));  // control characters
        case 2: return "\b";
        default: return std::string(1, static_cast<char>(random() % 256));
    }
}

TEST(LineEntryFuzz, AnyKeysAtAnyPlaceStayOnTheGrid) {
    // The fixed seed gives the same keys on each run, so a failure can be repeated.
    std::mt19937 random(20261222);
    for (int round = 0; round < 300; ++round) {
        Harness h;
        h.console.enterGraphicsMode();
        const int row = 1 + static_cast<int>(random() % 25);
        const int col = 1 + static_cast<int>(random() % 40);
        h.console.moveCursor(row, col);
        std::string typed;
        // Up to 399 keys, enough to push a line past its limit of 255 bytes.
        const int keys = static_cast<int>(random() % 400);
        for (int k = 0; k < keys; ++k) {
            std::string key = randomKey(random);
            // An early Enter would end the entry with keys still unread, so only the one scheduled
            // after the loop may do so.
            if (key == "\r") key = "x";
            h.platform.key(k, key);
        }
        h.platform.key(keys, "\r");
        std::string line;
        ASSERT_NO_THROW(line = h.console.readLine(random() % 2 ? "" : "YOUR CHOICE: "));
        EXPECT_LE(line.size(), 255u);
        EXPECT_GE(h.console.cursorRow(), 1);
        EXPECT_LE(h.console.cursorRow(), 25);
        EXPECT_GE(h.console.cursorColumn(), 1);
        EXPECT_LE(h.console.cursorColumn(), 40);
        EXPECT_EQ(0, h.screen().markRow) << "the mark is gone after Enter";
        // The value is ignored. The point is that the number reader copes with whatever line the
        // entry returned.
        readNumericItem(line);
    }
}

TEST(LineEntryFuzz, NumberReaderTakesAnyBytes) {
    std::mt19937 random(7);
    // Mostly characters that occur in numbers, so that random lines often get deep into the reader
    // instead of failing at the first byte.
    const std::string alphabet = "0123456789+-.eEdD&hHbBoOqQ ,\t\"x";
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) line += alphabet[random() % alphabet.size()];
        const double value = readNumericItem(line);
        // Random digits after an E can spell something like 1E999, too large for a double. The
        // result must still be finite.
        EXPECT_TRUE(std::isfinite(value)) << line;
        EXPECT_LE(std::fabs(value), 3.5e38) << line;
    }
}

}  // namespace
}  // namespace zafirek::test
