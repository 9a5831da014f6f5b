/*
 * Checks the login by scripting whole lines at the keyboard and then looking at the roster, the
 * screen and the beeps. runLogin asks for a name and then a section, and repeats a question until
 * its entry is accepted, so a script that is too short leaves it waiting. That is how the tests
 * tell a finished login from one still asking. The player is stored in roster[1], as the roster
 * counts from 1. The last two tests cover the list of names and the passing of the turn, which
 * work on that same roster.
 */
#include "lesson/login.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace zafirek {
namespace {

using test::Harness;

// Types each line at its own tick, 100 ticks apart.
void typeLines(Harness& h, const std::vector<std::string>& lines) {
    // The lines come at ticks 100, 200, 300 and so on, so the longest script here, five lines,
    // ends at 500.
    Ticks at = 100;
    for (const std::string& line : lines) {
        h.platform.typeLine(at, line);
        at += 100;
    }
}

TEST(Login, NameScreen) {
    Harness h;
    h.prepareLesson();
    EXPECT_TRUE(h.runUntilStuck([&] { runLogin(h.state, h.console); }));
    EXPECT_GOLDEN(h, "login_name_screen");
    // The player is counted before a name has been entered, so an abort on this screen also leaves
    // a count of 1.
    EXPECT_EQ(1, h.state.playerCount);
}

TEST(Login, SectionScreen) {
    Harness h;
    h.prepareLesson();
    typeLines(h, {"QUARDO.03"});
    EXPECT_TRUE(h.runUntilStuck([&] { runLogin(h.state, h.console); }));
    EXPECT_GOLDEN(h, "login_section_screen");
}

struct LoginCase {
    const char* name = "";
    std::vector<std::string> lines;
    std::string loginName;
    std::string section;
    // Only an empty name beeps. A refused section asks again in silence, so those cases expect 0.
    size_t beeps = 0;
};

TEST(Login, ChecksTheNameAndTheSection) {
    // The name is cut to its first eight characters with trailing blanks included: "ABCDEFG" and
    // three blanks make ten, and the cut leaves one blank. The section gets no such help. "OPA"
    // with a trailing blank is refused, although leading blanks are skipped.
    const LoginCase cases[] = {
        {"one character", {"A", "OPA"}, "A", "OPA", 0},
        {"eight characters", {"ABCDEFGH", "OPB"}, "ABCDEFGH", "OPB", 0},
        {"twelve characters, cut to eight", {"ABCDEFGHIJKL", "OPC"}, "ABCDEFGH", "OPC", 0},
        {"an empty name beeps and asks again", {"", "ALI", "OPD"}, "ALI", "OPD", 1},
        {"only blanks is an empty name", {"   ", "", "ALI", "OPE"}, "ALI", "OPE", 2},
        {"trailing blanks are kept", {"AB  ", "OPF"}, "AB  ", "OPF", 0},
        {"trailing blanks count towards eight", {"ABCDEFG   ", "OPA"}, "ABCDEFG ", "OPA", 0},
        {"leading blanks are dropped by the entry", {"  ZED", "OPA"}, "ZED", "OPA", 0},
        {"a comma ends the name", {"AB,CD", "OPB"}, "AB", "OPB", 0},
        {"lower case section refused", {"ALI", "opa", "OPA"}, "ALI", "OPA", 0},
        {"unknown, short and long sections refused",
         {"ALI", "OPG", "OP", "OPAB", "OPF"},
         "ALI",
         "OPF",
         0},
        {"an empty section or a trailing blank refused",
         {"ALI", "", "OPA ", "OPE"},
         "ALI",
         "OPE",
         0},
        {"leading blanks before the section are skipped", {"ALI", "  OPC"}, "ALI", "OPC", 0},
        {"a blank inside the section refused", {"ALI", "O PA", "OPD"}, "ALI", "OPD", 0},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.prepareLesson();
        typeLines(h, c.lines);
        // The login must return once the last line is read, never asking the name again.
        EXPECT_FALSE(h.runUntilStuck([&] { runLogin(h.state, h.console); }));
        EXPECT_EQ(1, h.state.playerCount);
        EXPECT_EQ(c.loginName, h.state.roster[1].loginName);
        EXPECT_EQ(c.section, h.state.roster[1].section);
        EXPECT_EQ(0, h.state.roster[1].score);
        EXPECT_EQ(c.beeps, h.platform.tones().size());
        // No keys may be left, which shows that each line of the case was really asked for.
        EXPECT_EQ(0u, h.platform.pendingEvents());
        // Asking again must fill the same roster entry, not move on to a second one.
        EXPECT_EQ("", h.state.roster[2].loginName);
    }
}

// The golden screens are the ones used for a first visit, so any trace of the refused entry, or a
// changed layout, makes the comparison fail.
TEST(Login, ARefusedEntryDrawsItsScreenAnew) {
    const struct {
        const char* name;
        std::vector<std::string> lines;
        const char* golden;
    } cases[] = {
        {"an empty name", {""}, "login_name_screen"},
        {"two empty names", {"", "  "}, "login_name_screen"},
        {"a name that is empty before its comma", {",ABC"}, "login_name_screen"},
        {"an empty section", {"ALI", ""}, "login_section_screen"},
        {"a wrong section", {"QUARDO.03", "opa"}, "login_section_screen"},
        {"a section too long for its row", {"ALI", std::string(45, 'X')}, "login_section_screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.prepareLesson();
        typeLines(h, c.lines);
        EXPECT_TRUE(h.runUntilStuck([&] { runLogin(h.state, h.console); }));
        EXPECT_GOLDEN(h, c.golden);
    }
}

TEST(Login, AbortKeyLeavesWhatWasStoredSoFar) {
    struct AbortCase {
        const char* name = "";
        std::vector<std::string> lines;
        std::string loginName;
        std::string section;
    };
    // The third case keeps "opa" because a section is stored before it is checked, and a refused
    // one stays until the next entry replaces it. The "OPB" typed during the abort must not show
    // up in any case, not even as a name in the first.
    const AbortCase cases[] = {
        {"on the name screen", {}, "", ""},
        {"on the section screen", {"ABCDEFGHIJ"}, "ABCDEFGH", ""},
        {"after a refused section", {"ALI", "opa"}, "ALI", "opa"},
    };
    for (const AbortCase& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.prepareLesson();
        typeLines(h, c.lines);
        // The entry under way goes on until Enter; the key fires just after it,
        // before the line is stored.
        h.platform.f10(5000);
        h.platform.typeLine(6000, "OPB");
        EXPECT_TRUE(h.abortedBy([&] { runLogin(h.state, h.console); }));
        EXPECT_EQ(1, h.state.playerCount);
        EXPECT_EQ(c.loginName, h.state.roster[1].loginName);
        EXPECT_EQ(c.section, h.state.roster[1].section);
    }
}

TEST(ListLoginNames, WritesEachNameOnItsOwnRowFromTheTop) {
    Harness h;
    h.prepareLesson();
    typeLines(h, {"ABC", "OPA"});
    // The listing needs a stored name, so the test stops here if the login did not finish.
    ASSERT_FALSE(h.runUntilStuck([&] { runLogin(h.state, h.console); }));
    listLoginNames(h.state, h.console);
    EXPECT_EQ("ABC", h.trimmedRow(1));
    EXPECT_EQ("", h.trimmedRow(2));
    // The cursor ends on the row below the last name: row 2 after one name, row 4 after three.
    EXPECT_EQ(2, h.console.cursorRow());

    // The login stores one player, so the other two are put into the roster by hand.
    h.state.playerCount = 3;
    h.state.roster[2].loginName = "DEFGHIJK";
    h.state.roster[3].loginName = "L";
    // The cursor stands on row 2 from the first listing, yet the names must start at row 1 again.
    listLoginNames(h.state, h.console);
    EXPECT_EQ("ABC", h.trimmedRow(1));
    EXPECT_EQ("DEFGHIJK", h.trimmedRow(2));
    EXPECT_EQ("L", h.trimmedRow(3));
    EXPECT_EQ(4, h.console.cursorRow());
    EXPECT_EQ(1, h.console.cursorColumn());
}

TEST(NextPlayer, PassesTheTurnRoundTheRoster) {
    struct TurnCase {
        int playerCount = 0;
        int currentPlayer = 0;
        int expected = 0;
    };
    // The turn goes up by one and returns to 1 after the last player: 2 of 3 gives 3, and 3 of 3
    // gives 1. A player alone always gets the next turn too.
    const TurnCase cases[] = {
        {1, 1, 1}, {2, 1, 2}, {2, 2, 1}, {3, 1, 2}, {3, 2, 3}, {3, 3, 1}, {10, 10, 1},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.currentPlayer) + " of " + std::to_string(c.playerCount));
        // Passing the turn touches only the state, so no console or keyboard is needed.
        LessonState state;
        state.playerCount = c.playerCount;
        state.currentPlayer = c.currentPlayer;
        nextPlayer(state);
        EXPECT_EQ(c.expected, state.currentPlayer);
        EXPECT_EQ(c.playerCount, state.playerCount);
    }
}

}  // namespace
}  // namespace zafirek
