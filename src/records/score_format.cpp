/*
 * Builds score file names, recognises them, and lays out text in 14-column zones. fileName and
 * diskFileName join the same pieces, the section's last character and the start of the login name,
 * but only diskFileName passes each character through diskNameCharacter. isScoreFileName tests
 * just the start and the ending, so it also accepts names that neither builder would make.
 */
#include "records/score_format.h"

#include "catalogue/verb_catalogue.h"
#include "pc/codepage857.h"

namespace zafirek::score_format {
namespace {

// One character of the name on disk. Plain ASCII arithmetic, so no locale can
// turn i into anything but I; everything that could make the name a path, a
// wildcard or a device goes to "_".
char diskNameCharacter(char typed) {
    const auto code = static_cast<unsigned char>(typed);
    if (code >= 'a' && code <= 'z') return static_cast<char>(code - 'a' + 'A');
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') || code == '-' ||
        code == '_') {
        return typed;
    }
    // A Turkish letter, either case, as its plain capital.
    const char plain = pc::plainLetter(code);
    if (plain == '\0') return '_';
    return plain >= 'a' && plain <= 'z' ? static_cast<char>(plain - 'a' + 'A') : plain;
}

std::string_view sectionLetter(std::string_view section) {
    return section.empty() ? section : section.substr(section.size() - 1);
}

}  // namespace

std::size_t zoneBlanks(std::size_t columnCount) {
    // The result is never 0, so two fields cannot touch: 20 characters get 8 blanks (20 % 14 is
    // 6), and 14 characters get 14.
    return kZoneColumns - columnCount % kZoneColumns;
}

std::string fileName(std::string_view section, std::string_view loginName) {
    std::string name(kNameStart);
    name += sectionLetter(section);
    name += loginName.substr(0, kNameLetters);
    name += kNameEnding;
    return name;
}

std::string diskFileName(std::string_view section, std::string_view loginName) {
    std::string name(kNameStart);
    for (const char c : sectionLetter(section)) name += diskNameCharacter(c);
    for (const char c : loginName.substr(0, kNameLetters)) name += diskNameCharacter(c);
    name += kNameEnding;
    return name;
}

bool isScoreFileName(std::string_view name) {
    // The length test keeps the subtraction below from wrapping and the "!" from being counted in
    // the ending; the shortest name accepted is "!.ZF2".
    if (name.size() < kNameStart.size() + kNameEnding.size() || !name.starts_with(kNameStart)) {
        return false;
    }
    const std::string_view ending = name.substr(name.size() - kNameEnding.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        const char c = ending[i];
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper != kNameEnding[i]) return false;
    }
    return true;
}

std::string legendLine(std::string_view spelling, std::string_view number,
                       std::string_view pronunciation) {
    std::string text(spelling);
    text.append(zoneBlanks(text.size()), ' ');
    text += number;
    text.append(zoneBlanks(text.size()), ' ');
    text += pronunciation;
    return text;
}

const std::string& legendLine() {
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    static const std::string line =
        legendLine(kSpellingLegend, kNumberLegend, kPronunciationLegend);
    return line;
}

}  // namespace zafirek::score_format
