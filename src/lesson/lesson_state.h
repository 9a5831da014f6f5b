// All state of one run. Every start and every restart resets it whole.
#pragma once

#include <array>
#include <string>

#include "catalogue/verb_catalogue.h"
#include "platform/platform.h"

namespace zafirek {

inline constexpr int kRosterSize = 10;
inline constexpr int kWordLogLines = 100;

struct Player {
    std::string loginName;
    std::string section;
    long long score = 0;
};

// Entries 1 to 10; entry 0 is unused.
struct PlayerRoster {
    std::array<Player, kRosterSize + 1> players{};
    Player& operator[](int k) { return players.at(k); }
    const Player& operator[](int k) const { return players.at(k); }
};

// Lines 1 to 100, only ever appended to; line 0 is unused.
struct WordLog {
    std::array<std::string, kWordLogLines + 1> lines{};
    std::string& operator[](int w) { return lines.at(w); }
    const std::string& operator[](int w) const { return lines.at(w); }
};

// The blanks `overallScores` starts with, before any save's entry.
inline constexpr std::size_t kOverallScoresLeadBlanks = 40;

struct LessonState {
    Ticks dwellTicks = 0;
    int wordNumber = 0;
    int currentPlayer = 0;
    int playerCount = 0;
    std::string namesAndSections;
    std::string overallScores;
    std::string spellingLegend;
    std::string numberLegend;
    std::string pronunciationLegend;
    std::string labelEraser;
    std::string completedSentence;
    // What the last successful save of this run held (see recordedContent).
    std::string contentOfLastSave;
    // The same for the last file handed to a host to keep (see lessonSoFar).
    std::string contentOfLastKeep;
    VerbCatalogue catalogue;
    PlayerRoster roster;
    WordLog wordLog;

    Player& player() { return roster[currentPlayer]; }
    const VerbRecord& verb() const { return catalogue[wordNumber]; }
    std::string& logLine() { return wordLog[wordNumber]; }
};

}  // namespace zafirek
