// Keys, line entry, pauses, the abort key and the clock texts.
#include <gtest/gtest.h>

#include "console/items.h"
#include "support/harness.h"

namespace zafirek::test {
namespace {

// Runs the console's key handling against a scripted platform: a test queues keys at given ticks,
// makes a console call, and compares what it returned, what the screen shows and the tick at which
// it ended. An abort, a close request or the end of a program leaves the call as a thrown
// ControlTransfer, and a wait that no scripted key ends throws ScriptExhausted. An abort fires
// once the key is armed, a handler is set and F10 is pressed, and then stays suspended until it is
// reset.
struct KeyboardTest : ::testing::Test {
    Harness h;
    void SetUp() override {
        h.console.enterGraphicsMode();
        h.console.clear();
    }
    Console& c() { return h.console; }
    ScriptedPlatform& p() { return h.platform; }
    // Both calls are needed before a press can fire: arming alone just records it. The handler is
    // empty because the tests look at the thrown transfer and not at what the handler does.
    void armWithHandler() {
        c().armAbortKey();
        c().setAbortHandler([] {});
    }
    // Runs `body`; returns true when the abort key fired inside it.
    bool fired(const std::function<void()>& body) {
        try {
            body();
        } catch (const ControlTransfer& t) {
            EXPECT_EQ(ControlTransfer::Kind::Abort, t.kind);
            return true;
        }
        return false;
    }
};

TEST_F(KeyboardTest, PollFlushAndWaits) {
    EXPECT_EQ("", c().pollKey());
    p().type(0, "a");
    EXPECT_EQ("a", c().pollKey());
    EXPECT_EQ("", c().pollKey());

    p().type(0, "12345");
    c().flush();
    EXPECT_EQ("", c().pollKey());

    p().key(100, extendedKey(kScanUp));
    c().waitAnyKey();  // an extended key ends the wait and is taken
    EXPECT_EQ(100, p().now());
    EXPECT_EQ("", c().pollKey());

    p().type(200, "sX");
    p().key(200, extendedKey(59));
    p().type(300, "SZ");
    // The wait takes and drops the small s, the X and the extended key, since a capital S is
    // needed to end it. Of the two keys that arrive at tick 300 it takes the S.
    c().waitForChar('S');
    EXPECT_EQ(300, p().now());
    EXPECT_EQ("Z", c().pollKey()) << "keys after the S stay waiting";
}

// A touch screen taps for any key and opens its keyboard for a letter or a
// line, so every wait says which it takes before it sleeps.
TEST_F(KeyboardTest, EveryWaitSaysWhatItTakes) {
    // Each row expects another kind than the row before it, so a wait that failed to announce its
    // own would show the earlier one.
    const struct {
        const char* what;
        std::function<void()> wait;
        InputKind kind;
    } cases[] = {
        {"any key", [&] { c().waitAnyKey(); }, InputKind::AnyKey},
        {"a pause", [&] { c().pauseTicks(50'000'000); }, InputKind::None},
        {"the letter S", [&] { c().waitForChar('S'); }, InputKind::Text},
        {"the choice dwell", [&] { c().pollKeyFor(50'000'000); }, InputKind::AnyKey},
        {"a line", [&] { c().readLine(""); }, InputKind::Text},
        {"a pause again", [&] { c().pauseTicks(50'000'000); }, InputKind::None},
        {"a number", [&] { c().readNumber(""); }, InputKind::Text},
    };
    // The limit of 1,000,000 ticks lies far below the 50,000,000 of the timed waits, so these too
    // end in ScriptExhausted while still waiting, and the kind they announced can be read.
    p().setIdleLimit(1'000'000);
    for (const auto& one : cases) {
        EXPECT_THROW(one.wait(), ScriptExhausted) << one.what;
        EXPECT_EQ(one.kind, p().inputKind()) << one.what;
    }
    // The kind holds only while the program waits: a wait that ends at once says nothing new.
    p().type(p().now(), "a");
    c().waitAnyKey();
    // The key was ready at the current tick, so this call did not sleep and the Text left by
    // readNumber still stands.
    EXPECT_EQ(InputKind::Text, p().inputKind());
}

TEST_F(KeyboardTest, ScriptRunsOutInsteadOfHanging) {
    EXPECT_THROW(c().waitAnyKey(), ScriptExhausted);
}

TEST_F(KeyboardTest, LineEntryPromptAndPositions) {
    c().moveCursor(21, 1);
    p().typeLine(5, "4");
    EXPECT_EQ("4", c().readLine("YOUR CHOICE: "));
    EXPECT_EQ("YOUR CHOICE: ? 4", h.trimmedRow(21));
    EXPECT_EQ(22, c().cursorRow());
    EXPECT_EQ(1, c().cursorColumn());

    // The mark stands where the next byte goes.
    c().moveCursor(5, 1);
    p().type(10, "AB");
    EXPECT_TRUE(h.runUntilStuck([&] { c().readLine(""); }));
    EXPECT_EQ("? AB", h.trimmedRow(5));
    EXPECT_EQ(5, h.screen().markRow);
    EXPECT_EQ(5, h.screen().markColumn);
}

TEST_F(KeyboardTest, LineEntryEditing) {
    const std::string bs = "\b";
    const std::string left = extendedKey(kScanLeft);
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string line;
        std::string shown;
    };
    const Case cases[] = {
        {"backspace", {"A", "B", bs, "C"}, "AC", "? AC"},
        {"left arrow erases too", {"A", "B", left, "C"}, "AC", "? AC"},
        {"esc empties the line", {"A", "B", "\x1b", "D"}, "D", "? D"},
        {"backspace on an empty line", {bs, bs, "E"}, "E", "? E"},
        {"an extended key stores 0", {"F", extendedKey(59)}, std::string("F\0", 2), "? F\xb7"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Harness fresh;
        fresh.console.enterGraphicsMode();
        fresh.console.clear();
        for (const auto& key : k.keys) fresh.platform.key(0, key);
        fresh.platform.key(0, "\r");
        EXPECT_EQ(k.line, fresh.console.readLine(""));
        std::string shown;
        // The 0 byte is swapped for \xb7 because the expected text is built from a C string, which
        // would end at a 0.
        for (char ch : fresh.trimmedRow(1)) shown += (ch == '\0') ? '\xb7' : ch;
        EXPECT_EQ(k.shown, shown);
        EXPECT_EQ(0, fresh.screen().markRow) << "mark removed after Enter";
    }
}

TEST_F(KeyboardTest, BackspaceCrossesRowsAndTheLineHoldsAtMost255Bytes) {
    c().moveCursor(3, 1);
    p().type(0, std::string(38, 'x'));  // "? " plus 38 fills row 3
    p().type(0, "y");
    p().key(0, "\b");
    // The y is the 39th byte and lands on row 4. The first backspace takes it off, the second goes
    // back to column 40 of row 3 and erases the last x, which leaves 38 - 1 = 37.
    p().key(0, "\b");
    p().typeLine(0, "");
    EXPECT_EQ(std::string(37, 'x'), c().readLine(""));
    EXPECT_EQ("", h.trimmedRow(4));
    EXPECT_EQ(' ', h.row(3)[39]);

    c().clear();
    p().type(0, std::string(260, 'k'));
    p().key(0, "\r");
    EXPECT_EQ(std::string(255, 'k'), c().readLine(""));
    int shown = 0;
    for (int r = 1; r <= 25; ++r)
        for (char ch : h.row(r)) shown += ch == 'k';
    EXPECT_EQ(255, shown) << "the ignored keys are not drawn either";
}

TEST_F(KeyboardTest, TypedControlCharactersActAndAreStored) {
    c().moveCursor(10, 1);
    // The literal is split after \x0c because a hex escape takes in each hex digit that follows,
    // and B is one: unsplit, \x0cB would be a single byte.
    p().type(0,
             "A\a\x0c"
             "B");
    p().key(0, "\r");
    EXPECT_EQ(
        "A\a\x0c"
        "B",
        c().readLine(""));
    EXPECT_EQ(1u, p().tones().size());
    EXPECT_EQ("B", h.trimmedRow(1)) << "12 cleared the screen";
}

TEST_F(KeyboardTest, ItemsOfATypedLine) {
    // Leading blanks, tabs and line feeds are skipped and trailing blanks kept. A bare item ends
    // at a comma; one that opens with a quote keeps its commas and ends at the next quote or, if
    // none comes, at the end of the line.
    const std::pair<const char*, const char*> textItems[] = {
        {"  OPA", "OPA"},   {"OPA  ", "OPA  "}, {"AB,CD", "AB"}, {"\"AB,CD", "AB,CD"},
        {"\"AB\"CD", "AB"}, {"", ""},           {"  ", ""},      {"\t\nX", "X"},
    };
    for (const auto& [line, item] : textItems) EXPECT_EQ(item, readTextItem(line)) << line;

    // The longest start of the text that makes a number counts, so "2X" is 2 and "1E" is 1; with
    // no such start the value is 0. D marks an exponent as E does. After &, H is hexadecimal (&H1F
    // is 16 + 15 = 31), B binary, and O, Q or no letter octal (&17 is 8 + 7 = 15).
    const std::pair<const char*, double> numbers[] = {
        {"2", 2},
        {"  3", 3},
        {"2X", 2},
        {"X", 0},
        {"1.5", 1.5},
        {"", 0},
        {"3.0", 3},
        {"THREE", 0},
        {"-2", -2},
        {"+4", 4},
        {"1E2", 100},
        {"1d2", 100},
        {"2.5e-1", 0.25},
        {"1E", 1},
        {".5", 0.5},
        {"&H1F", 31},
        {"&h1f", 31},
        {"&B101", 5},
        {"&O17", 15},
        {"&17", 15},
        {"&Q7", 7},
        {"3.", 3},
        {"-", 0},
        {".", 0},
        {"123456789012345678", 123456789012345678.0},
        {"1234567890123456789", 0},  // more than 18 digits
        {"1E307", 0},
        {"1E-307", 0},  // exponent out of range
        {"1E39", 0},
        {"-5E38", 0},  // beyond the number type: 0, not the end of the lesson
        {"3E38", 3e38},
    };
    for (const auto& [line, value] : numbers)
        EXPECT_DOUBLE_EQ(value, readNumericItem(line)) << line;
}

// A key without a character puts a 0 byte into the line, and that byte ends
// the number like any other; it once passed for an exponent mark, so that
// 2, Up, 1 read as 20 (found by fuzzing).
TEST_F(KeyboardTest, AZeroByteEndsANumber) {
    p().type(0, "2");
    p().key(0, extendedKey(72));
    p().type(0, "1");
    p().key(0, "\r");
    EXPECT_EQ(2, c().readNumber(""));

    // The lengths are given because a string built from a bare literal would stop at the 0 byte.
    // Where a digit follows, the literal is split so that \0 and the digit are not read as one
    // octal escape.
    const std::pair<std::string, double> numbers[] = {
        {std::string("333\0"
                     "3",
                     5),
         333},
        {std::string("1.5\0"
                     "2",
                     5),
         1.5},
        {std::string("7\0", 2), 7},
        {std::string("1E2\0"
                     "5",
                     5),
         100},
    };
    for (const auto& [line, value] : numbers)
        EXPECT_DOUBLE_EQ(value, readNumericItem(line)) << line;
}

TEST_F(KeyboardTest, PausesAndTheDwellCountTicks) {
    c().pauseTicks(29000);
    EXPECT_EQ(29000, p().now());
    c().pauseTicks(0);
    c().pauseTicks(-5);
    EXPECT_EQ(29000, p().now());

    // A dwell of 100 begun at tick t looks at t to t + 99, so a key at 29099 is taken and one at t
    // + 100 is left for the next call.
    p().type(29000 + 99, "k");
    EXPECT_EQ("k", c().pollKeyFor(100)) << "a key at the last pass of the dwell";
    p().type(p().now() + 100, "m");
    EXPECT_EQ("", c().pollKeyFor(100)) << "one tick too late";
    EXPECT_EQ("m", c().pollKeyFor(1));

    p().type(p().now() + 10, "q");
    c().pauseTicks(50);
    EXPECT_EQ("q", c().pollKey()) << "a pause leaves keys waiting";
}

TEST_F(KeyboardTest, AbortKeyStates) {
    // Off: F10 is an ordinary key, whatever shift key is held.
    p().key(0, extendedKey(103));
    EXPECT_EQ(std::string("\0\x44", 2), c().pollKey());

    // Armed: withheld, and fires at the next pass of a pause, once.
    armWithHandler();
    p().f10(1000);
    p().key(1001, extendedKey(93));  // a second press, Shift+F10
    // The press at 1000 cuts the pause of 29000 short at that tick; the one at 1001 falls within
    // the next pause, when the key is already suspended.
    EXPECT_TRUE(fired([&] { c().pauseTicks(29000); }));
    EXPECT_EQ(1000, p().now());
    EXPECT_EQ(AbortState::Suspended, c().abortState());
    EXPECT_FALSE(fired([&] { c().pauseTicks(100); }));
    EXPECT_EQ("", c().pollKey()) << "presses while suspended are withheld";

    // A program start puts it back to off; armed again, one press fires again.
    c().resetAbortKey();
    EXPECT_EQ(AbortState::Off, c().abortState());
    armWithHandler();
    p().key(p().now() + 5, extendedKey(113));  // Alt+F10
    EXPECT_TRUE(fired([&] { c().waitAnyKey(); }));
}

TEST_F(KeyboardTest, AbortKeyWaitsForAHandlerAndForTheEndOfALineEntry) {
    c().armAbortKey();
    p().f10(0);
    EXPECT_FALSE(fired([&] { c().pauseTicks(10); })) << "no handler yet";
    EXPECT_TRUE(c().abortPending());
    c().setAbortHandler([] {});
    EXPECT_TRUE(fired([&] { c().stepBoundary(); }));

    c().resetAbortKey();
    armWithHandler();
    p().type(20, "A");
    p().f10(21);
    // The press at 21 falls between the A at 20 and the B and Enter at 22. It is kept until the
    // line is complete and fires at the next console call.
    p().typeLine(22, "B");
    std::string line;
    EXPECT_FALSE(fired([&] { line = c().readLine(""); })) << "the entry is never cut";
    EXPECT_EQ("AB", line);
    EXPECT_TRUE(fired([&] { c().newline(); }));
}

// F10 and a key typed together, both there before the wait begins: the abort
// key fires before any key is taken, and the key stays typed ahead.
TEST_F(KeyboardTest, AKeyTypedWithF10StaysTypedAhead) {
    // Each key list is one that the call beside it would take or throw away if it looked at the
    // keys first; for readLine it is a whole entry with its Enter.
    const struct {
        const char* wait;
        std::function<void(Console&)> body;
        const char* keys;
    } cases[] = {
        {"waitForChar", [](Console& k) { k.waitForChar('S'); }, "S"},
        {"waitAnyKey", [](Console& k) { k.waitAnyKey(); }, "x"},
        {"pollKeyFor", [](Console& k) { k.pollKeyFor(100); }, "x"},
        {"pollKey", [](Console& k) { k.pollKey(); }, "x"},
        {"flush", [](Console& k) { k.flush(); }, "xy"},
        {"pauseTicks", [](Console& k) { k.pauseTicks(100); }, "x"},
        {"readLine", [](Console& k) { k.readLine("NAME"); }, "AB\r"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.wait);
        Harness fresh;
        fresh.console.enterGraphicsMode();
        fresh.console.clear();
        fresh.platform.f10(0);
        fresh.platform.type(0, k.keys);
        EXPECT_TRUE(fresh.abortedBy([&] { k.body(fresh.console); }));
        EXPECT_EQ(0, fresh.platform.now());
        fresh.console.resetAbortKey();  // nothing may fire while the rest is read
        std::string left;
        for (std::string key = fresh.console.pollKey(); !key.empty();
             key = fresh.console.pollKey()) {
            left += key;
        }
        EXPECT_EQ(k.keys, left);
        EXPECT_EQ("", fresh.trimmedRow(1)) << "nothing written before the abort key fired";
    }
}

TEST_F(KeyboardTest, F10ThatArrivesDuringAStepOfTheHostFiresAtTheNextBoundary) {
    armWithHandler();
    p().setSaveTicks(400);
    p().onSaveStart([](ScriptedPlatform& s) { s.f10(s.now() + 300); });
    EXPECT_FALSE(fired([&] { EXPECT_EQ(0, c().saveFile("SLOW.TXT", "bytes")); }));
    EXPECT_EQ(400, p().now());
    EXPECT_EQ("bytes", p().fileBytes("SLOW.TXT")) << "the step itself is never cut";
    EXPECT_TRUE(fired([&] { c().moveCursor(1, 1); }));
}

TEST_F(KeyboardTest, TypeAheadKeepsTheOldestKeysAndStillRecordsF10) {
    std::string typed;
    for (size_t i = 0; i < kTypeAheadKeys + 100; ++i) typed += static_cast<char>('a' + i % 26);
    p().type(0, typed);
    p().f10(0);
    EXPECT_TRUE(h.abortedBy([&] { c().pollKey(); })) << "a full type-ahead still sees F10";
    std::string kept;
    for (std::string key = c().pollKey(); !key.empty(); key = c().pollKey()) kept += key;
    EXPECT_EQ(typed.substr(0, kTypeAheadKeys), kept);
}

// The rule every host's key queue keeps (console, terminal, window, browser).
TEST(HostTypeAhead, AFullQueueDropsKeysButNeverF10) {
    const std::string letter = "a";
    const std::string f9 = pc::extendedKey(pc::functionKeyScanCode(9, pc::Modifier::None));
    // F10 is taken even when the queue is full, so the count can go past the limit; the test for a
    // full queue must be "at least", not "equal to". The F9 row shows that being a function key is
    // not enough to be taken.
    const struct {
        std::size_t queued;
        std::string key;
        bool taken;
    } cases[] = {
        {0, letter, true},
        {kTypeAheadKeys - 1, letter, true},
        {kTypeAheadKeys, letter, false},
        {kTypeAheadKeys, f9, false},
        {kTypeAheadKeys + 50, letter, false},
        {kTypeAheadKeys, pc::extendedKey(pc::kScanF10), true},
        {kTypeAheadKeys + 50, pc::extendedKey(pc::functionKeyScanCode(10, pc::Modifier::Shift)),
         true},
        {kTypeAheadKeys, pc::extendedKey(pc::functionKeyScanCode(10, pc::Modifier::Ctrl)), true},
        {kTypeAheadKeys, pc::extendedKey(pc::functionKeyScanCode(10, pc::Modifier::Alt)), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.taken, typeAheadTakes(c.queued, c.key)) << c.queued << " keys queued";
    }
}

TEST(ErrorReport, LocationOnlyForNumbersBelow256) {
    const struct {
        int errorNumber;
        int location;
        const char* report;
    } cases[] = {
        {53, 130, "Error 53  at pgm-ctr: 130 "},
        {255, 410, "Error 255  at pgm-ctr: 410 "},
        {256, 410, "Error 256 "},
        {1000, 110, "Error 1000 "},
    };
    for (const auto& k : cases) EXPECT_EQ(k.report, errorReportText(k.errorNumber, k.location));
}

TEST_F(KeyboardTest, ClockTexts) {
    struct Case {
        LocalTime time;
        const char* text;
    };
    // The time is rounded to the nearest second: 50 or more in the last field carries, through
    // minutes and hours if need be, so 10:59:59 with 62 becomes 11:00:00. At midnight the hour
    // returns to 00.
    const Case times[] = {
        {{1996, 3, 5, 10, 59, 59, 62}, "11:00:00"},
        {{1996, 3, 5, 23, 59, 59, 50}, "00:00:00"},
        {{1996, 3, 5, 10, 15, 30, 49}, "10:15:30"},
        {{1996, 3, 5, 9, 5, 7, 0}, "09:05:07"},
    };
    for (const Case& k : times) {
        p().setClock(k.time);
        EXPECT_EQ(k.text, c().timeText());
        EXPECT_EQ("03-05-1996", c().dateText()) << "the date is not touched by the carry";
    }
}

TEST_F(KeyboardTest, CloseRequestEndsAnyWait) {
    p().closeAt(50);
    try {
        // No key comes, so the request at tick 50 ends the entry. An abort would have to wait for
        // Enter; a close does not.
        c().readLine("");
        FAIL();
    } catch (const ControlTransfer& t) {
        EXPECT_EQ(ControlTransfer::Kind::Close, t.kind);
    }
}

TEST_F(KeyboardTest, RunProgramLooksInTheCurrentDirectoryOnly) {
    try {
        c().runProgram("NAVIKOR");
        FAIL();
    } catch (const ControlTransfer& t) {
        EXPECT_EQ(ControlTransfer::Kind::End, t.kind);
        EXPECT_EQ("Error 53  at pgm-ctr: 130 ", t.report);
    }
    // The report is also written to the screen, on the row below the cleared top one. The search
    // leaves off the trailing blank, which trimmedRow would not keep.
    EXPECT_NE(std::string::npos, h.trimmedRow(2).find("Error 53  at pgm-ctr: 130"))
        << h.trimmedRow(2);
}

}  // namespace
}  // namespace zafirek::test
