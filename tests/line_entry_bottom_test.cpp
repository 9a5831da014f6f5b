// Line entry at the bottom of the screen: an answer that wraps into the
// deferred scroll, an entry on row 25 (which never scrolls), and Backspace and
// Esc back across both. After every key the cells on the screen and the bytes
// of the line must tell the same story.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace zafirek::test {
namespace {

struct EntryState {
    ScreenText screen;
    std::string line;  // what Enter would return now
};

// The entry from column 1 of `row` after `keys`: the screen while it still
// waits, and the line from a second run that ends with Enter.
EntryState entryAfter(int row, const std::vector<std::string>& keys) {
    EntryState state;
    {
        Harness h;
        h.console.enterGraphicsMode();
        h.console.moveCursor(row, 1);
        for (const std::string& key : keys) h.platform.key(0, key);
        EXPECT_TRUE(h.runUntilStuck([&] { h.console.readLine(""); }));
        state.screen = h.screen();
    }
    Harness h;
    h.console.enterGraphicsMode();
    h.console.moveCursor(row, 1);
    for (const std::string& key : keys) h.platform.key(0, key);
    h.platform.key(0, "\r");
    state.line = h.console.readLine("");
    return state;
}

std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

TEST(LineEntryBottom, LongAnswerFromRow20WrapsIntoThePendingScrollAndBack) {
    std::vector<std::string> keys;
    const auto letters = [&keys](int count) {
        for (int i = 0; i < count; ++i)
            keys.push_back(std::string(1, static_cast<char>('A' + i % 26)));
    };
    letters(198);  // "? " and 198 bytes fill rows 20 to 24: the scroll is pending
    keys.push_back("\b");
    letters(3);  // pending again, then scrolled
    for (int i = 0; i < 12; ++i) keys.push_back("\b");
    for (char c : std::string("VWXYZ")) keys.push_back(std::string(1, c));
    keys.push_back(extendedKey(kScanLeft));
    keys.push_back("\x1b");
    for (char c : std::string("END")) keys.push_back(std::string(1, c));

    std::string line;  // what the keys so far must have left
    int lastPromptRow = 20;
    for (size_t k = 0; k < keys.size(); ++k) {
        const std::string& key = keys[k];
        if (key == "\b" || key == extendedKey(kScanLeft)) {
            line.pop_back();
        } else if (key == "\x1b") {
            line.clear();
        } else {
            line += key;
        }
        SCOPED_TRACE("after key " + std::to_string(k + 1) + ", line of " +
                     std::to_string(line.size()));
        const std::vector<std::string> typed(keys.begin(), keys.begin() + static_cast<long>(k) + 1);
        const EntryState now = entryAfter(20, typed);
        ASSERT_EQ(line, now.line);

        // The prompt scrolls up with the text, one row per scroll, never down.
        int promptRow = 0;
        for (int r = 1; r <= 20; ++r) {
            if (now.screen.rows[r - 1].starts_with("? ")) promptRow = r;
        }
        ASSERT_NE(0, promptRow);
        EXPECT_LE(promptRow, lastPromptRow);
        lastPromptRow = promptRow;

        std::string shown;
        for (int r = promptRow; r <= kScrollRows; ++r) shown += now.screen.rows[r - 1];
        EXPECT_EQ(trimmed("? " + line), trimmed(shown));
        EXPECT_EQ("", trimmed(now.screen.rows[kRows - 1]));

        // The mark stands where the next byte goes, except while the scroll is pending.
        const int offset = 2 + static_cast<int>(line.size());
        const int markRow = promptRow + offset / kColumns;
        if (markRow > kScrollRows) {
            EXPECT_EQ(0, now.screen.markRow);
        } else {
            EXPECT_EQ(markRow, now.screen.markRow);
            EXPECT_EQ(offset % kColumns + 1, now.screen.markColumn);
        }
    }
    EXPECT_LT(lastPromptRow, 20) << "the answer did scroll";
}

TEST(LineEntryBottom, BackspaceAcrossTheScrollOnRows24And25) {
    const std::string a37(37, 'a');
    struct Step {
        std::vector<std::string> keys;  // added to those of the steps before
        std::string row23, row24, row25;
        std::string line;
        int markRow = 0;  // 0: no mark, the scroll is pending
        int markColumn = 0;
    };
    const struct {
        int startRow;
        std::vector<Step> steps;
    } cases[] = {
        // Row 25 stays put when the line goes on in the scroll area above it.
        {25,
         {
             {{a37, "b"}, "", "", "? " + a37 + "b", a37 + "b", 0, 0},
             {{"\b"}, "", "", "? " + a37, a37, 25, 40},
             {{"b", "c"}, "", "c", "? " + a37 + "b", a37 + "bc", 24, 2},
             {{"\b"}, "", "", "? " + a37 + "b", a37 + "b", 24, 1},
             {{"\b"}, "", "", "? " + a37, a37, 25, 40},
             {{"d", "e", "\x1b"}, "", "", "?", "", 25, 3},
         }},
        // Row 24 scrolls: the first part of the line moves up to row 23.
        {24,
         {
             {{a37, "b"}, "", "? " + a37 + "b", "", a37 + "b", 0, 0},
             {{"\b"}, "", "? " + a37, "", a37, 24, 40},
             {{"b", "c"}, "? " + a37 + "b", "c", "", a37 + "bc", 24, 2},
             {{"\b", "\b"}, "? " + a37, "", "", a37, 23, 40},
             {{"\x1b"}, "?", "", "", "", 23, 3},
         }},
    };
    for (const auto& c : cases) {
        std::vector<std::string> keys;
        for (size_t s = 0; s < c.steps.size(); ++s) {
            const Step& step = c.steps[s];
            SCOPED_TRACE("entry on row " + std::to_string(c.startRow) + ", step " +
                         std::to_string(s + 1));
            for (const std::string& key : step.keys) {
                if (key.size() > 2) {
                    for (char ch : key) keys.push_back(std::string(1, ch));
                } else {
                    keys.push_back(key);
                }
            }
            const EntryState now = entryAfter(c.startRow, keys);
            EXPECT_EQ(step.line, now.line);
            EXPECT_EQ(step.row23, trimmed(now.screen.rows[22]));
            EXPECT_EQ(step.row24, trimmed(now.screen.rows[23]));
            EXPECT_EQ(step.row25, trimmed(now.screen.rows[24]));
            EXPECT_EQ(step.markRow, now.screen.markRow);
            EXPECT_EQ(step.markColumn, now.screen.markColumn);
        }
    }
}

}  // namespace
}  // namespace zafirek::test
