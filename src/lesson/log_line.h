// What the lesson writes into a word's log line, and which picks it marks
// right. The score file copies these lines, so its reader checks them against
// the same definitions.
#pragma once

#include <string>
#include <string_view>

namespace zafirek::log_line {

inline constexpr std::string_view kRight = "RIGHT//";
inline constexpr std::string_view kWrong = "WRONG//";

// " 17. ": how the log line of word 17 begins; 1 to 100.
const std::string& wordStart(int wordNumber);

// The picks the program marks RIGHT//: the spelling code, or either
// pronunciation code (an alternative of 0 means none).
bool isRightSpelling(int option, int spellingCode);
bool isRightPronunciation(int option, int pronunciationCode, int altPronunciationCode);

}  // namespace zafirek::log_line
