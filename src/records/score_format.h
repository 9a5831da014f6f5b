// What a score file is, in one place: its name, the 14-column zones of its
// first two lines, the legend line, the score marker, and (from the lesson,
// which writes the log lines the file copies) the start of each log line and
// which picks the program marks right. The writer builds the file from these,
// the reader and the report check files against them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lesson/lesson_state.h"
#include "lesson/log_line.h"

namespace zafirek::score_format {

inline constexpr std::string_view kNameStart = "!";
inline constexpr std::string_view kNameEnding = ".ZF2";
inline constexpr std::size_t kNameLetters = 5;  // of the login name
inline constexpr std::size_t kZoneColumns = 14;
inline constexpr std::string_view kScoreMarker = "OVERALL SCORES FOR ";
inline constexpr std::string_view kScoreSeparator = ": ";
inline constexpr std::size_t kScoreLeadBlanks = kOverallScoresLeadBlanks;
inline constexpr int kLines = 102;
inline constexpr int kLogLines = kLines - 2;
inline constexpr std::string_view kLineEnd = "\r\n";
using log_line::kRight;
using log_line::kWrong;
// Columns (0-based) where the header's zones put the date, time and names.
inline constexpr std::size_t kDateAt = kZoneColumns;
inline constexpr std::size_t kTimeAt = 2 * kZoneColumns;
inline constexpr std::size_t kNamesAt = 3 * kZoneColumns;

// The blanks that end a zone after `columnCount` characters: 1 to 14, a
// whole zone when the text ends on a zone boundary.
std::size_t zoneBlanks(std::size_t columnCount);

// "!", the section's last character, the first five characters of the name,
// ".ZF2": as line 1 holds it, the letters as typed.
std::string fileName(std::string_view section, std::string_view loginName);
// The same name as it is created on disk: upper case, and nothing that could
// make it a path, a wildcard or a device.
std::string diskFileName(std::string_view section, std::string_view loginName);
// Whether a file's name (no folder) is one the program writes: "!*.ZF2", the
// ending in any case.
bool isScoreFileName(std::string_view name);

// Line 2: the three legends in their zones.
std::string legendLine(std::string_view spelling, std::string_view number,
                       std::string_view pronunciation);
// Line 2 as the program writes it, with the built-in legends.
const std::string& legendLine();
using log_line::isRightPronunciation;
using log_line::isRightSpelling;
using log_line::wordStart;

}  // namespace zafirek::score_format
