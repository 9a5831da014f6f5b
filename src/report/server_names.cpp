#include "report/server_names.h"

#include <map>

#include "records/score_format.h"

namespace zafirek {
namespace {

constexpr std::size_t kStationLetters = 8;
constexpr std::size_t kLessonLetters = 6;
constexpr std::size_t kNumberDigits = 3;
constexpr char kSeparator = '~';

// A-Z and 2-7 make the stations' and lessons' names; any digit is taken too,
// so that a name made with another alphabet of capitals and digits groups.
bool isNameLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool allOf(std::string_view text, bool (*test)(char)) {
    for (const char c : text) {
        if (!test(c)) return false;
    }
    return true;
}

}  // namespace

std::optional<ServerSave> serverSave(std::string_view name) {
    if (!score_format::isScoreFileName(name)) return std::nullopt;
    std::string_view rest = name.substr(0, name.size() - score_format::kNameEnding.size());
    // "~STATION~LESSON~NNN" after at least the "!" of the station's name.
    constexpr std::size_t kSuffix = 3 + kStationLetters + kLessonLetters + kNumberDigits;
    if (rest.size() < score_format::kNameStart.size() + kSuffix) return std::nullopt;
    const std::string_view suffix = rest.substr(rest.size() - kSuffix);
    const std::string_view station = suffix.substr(1, kStationLetters);
    const std::string_view lesson = suffix.substr(2 + kStationLetters, kLessonLetters);
    const std::string_view digits = suffix.substr(kSuffix - kNumberDigits);
    if (suffix[0] != kSeparator || suffix[1 + kStationLetters] != kSeparator ||
        suffix[2 + kStationLetters + kLessonLetters] != kSeparator ||
        !allOf(station, isNameLetter) || !allOf(lesson, isNameLetter) ||
        !allOf(digits, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const int number = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
    if (number == 0) return std::nullopt;
    return ServerSave{name.substr(0, rest.size() - kNumberDigits - 1), number};
}

std::vector<std::string> latestSaves(std::vector<std::string> names) {
    std::map<std::string_view, std::size_t> latest;  // lesson run -> index in `names`
    std::vector<bool> superseded(names.size(), false);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::optional<ServerSave> save = serverSave(names[i]);
        if (!save) continue;
        const auto [it, added] = latest.emplace(save->lesson, i);
        if (added) continue;
        const std::size_t& held = it->second;
        if (serverSave(names[held])->number < save->number) {
            superseded[held] = true;
            it->second = i;
        } else {
            superseded[i] = true;
        }
    }
    // Kept in place: a large folder's names are not held twice.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (superseded[i]) continue;
        if (kept != i) names[kept] = std::move(names[i]);
        ++kept;
    }
    names.resize(kept);
    return names;
}

}  // namespace zafirek
