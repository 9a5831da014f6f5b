/*
 * Supplies the opening text of each word's log line and the rules that decide which picks are
 * right.
 */
#include "lesson/log_line.h"

#include <vector>

#include "lesson/lesson_state.h"

namespace zafirek::log_line {

// The texts for 0 to 100 are built once, on the first call, and live until the program ends, so
// the returned reference stays valid. A number outside that range gets the text of entry 0, " 0.
// ".
const std::string& wordStart(int wordNumber) {
    static const std::vector<std::string> starts = [] {
        std::vector<std::string> texts;
        for (int w = 0; w <= kWordLogLines; ++w) {
            // Appended piece by piece: g++ 12 at -O3 takes " " + to_string(w)
            // for an overlapping copy (-Wrestrict).
            std::string text(1, ' ');
            text += std::to_string(w);
            text += ". ";
            texts.push_back(std::move(text));
        }
        return texts;
    }();
    return starts[wordNumber >= 0 && wordNumber <= kWordLogLines ? wordNumber : 0];
}

bool isRightSpelling(int option, int spellingCode) { return option == spellingCode; }

bool isRightPronunciation(int option, int pronunciationCode, int altPronunciationCode) {
    return option == pronunciationCode ||
           (altPronunciationCode != 0 && option == altPronunciationCode);
}

}  // namespace zafirek::log_line
