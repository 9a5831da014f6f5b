/*
 * Fills the roster with a login name and a section for each player and decides whose turn comes
 * next. Answers are stored in the roster before they are checked, so an unfinished login can hold
 * an empty name or an unknown section; loginDone repeats the checks for that reason. Roster places
 * count from 1 to playerCount.
 */
#include "lesson/login.h"

#include <array>
#include <string_view>

#include "lesson/choice_scanner.h"

namespace zafirek {
namespace {

constexpr std::size_t kMaxLoginNameLength = 8;
constexpr std::array<std::string_view, 6> kSectionCodes = {"OPA", "OPB", "OPC",
                                                           "OPD", "OPE", "OPF"};

bool isSectionCode(const std::string& section) {
    for (std::string_view code : kSectionCodes) {
        // The match is exact, so lower case or an extra blank makes a section unknown.
        if (section == code) return true;
    }
    return false;
}

void askLoginName(Console& console, Player& player) {
    for (;;) {
        console.clear();
        console.moveCursor(10, 2);
        console.writeText("WRITE YOUR LOGIN NAME, PLEASE.");
        console.newline();
        console.newline();
        console.moveCursor(12, 1);
        console.writeText("FOR EXAMPLE: QUARDO.03");
        console.newline();
        std::string name = console.readLine("");
        console.stepBoundary();
        player.loginName = name;
        console.stepBoundary();
        // An empty name is the one answer refused here; it beeps and asks again.
        if (player.loginName.empty()) {
            beepLine(console);
            continue;
        }
        console.stepBoundary();
        // A longer name is cut without notice: ABCDEFGHIJ is kept as ABCDEFGH.
        if (player.loginName.size() > kMaxLoginNameLength) {
            player.loginName.resize(kMaxLoginNameLength);
        }
        return;
    }
}

void askSection(Console& console, Player& player) {
    for (;;) {
        console.clear();
        console.moveCursor(10, 2);
        console.writeText("WRITE YOUR SECTION  (OPA, OPB ...)");
        console.newline();
        std::string section = console.readLine("");
        console.stepBoundary();
        player.section = section;
        console.stepBoundary();
        // An empty or unknown section just asks again, without a word.
        if (isSectionCode(player.section)) return;
    }
}

}  // namespace

void runLogin(LessonState& state, Console& console) {
    console.clear();
    console.stepBoundary();
    // Set before the first question, so loginDone already looks at player 1 while the answers are
    // still coming in.
    state.playerCount = 1;
    const int count = state.playerCount;  // read once, before the first player
    for (int i = 1; i <= count; ++i) {
        Player& player = state.roster[i];
        askLoginName(console, player);
        askSection(console, player);
    }
}

bool loginDone(const LessonState& state) {
    // Without this test a count of 0 would skip the loop and report a finished login.
    if (state.playerCount < 1) return false;
    for (int k = 1; k <= state.playerCount; ++k) {
        const Player& player = state.roster[k];
        if (player.loginName.empty() || !isSectionCode(player.section)) return false;
    }
    return true;
}

void listLoginNames(LessonState& state, Console& console) {
    console.clear();
    for (int k = 1; k <= state.playerCount; ++k) {
        console.writeText(state.roster[k].loginName);
        console.newline();
    }
}

void nextPlayer(LessonState& state) {
    if (state.playerCount == 1) return;
    // With three players the turn goes 1, 2, 3, 1. The wrap tests for equality, so currentPlayer
    // must already lie within 1 to playerCount.
    if (state.currentPlayer == state.playerCount) {
        state.currentPlayer = 1;
    } else {
        state.currentPlayer += 1;
    }
}

}  // namespace zafirek
