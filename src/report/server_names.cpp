#include "report/server_names.h"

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

void LatestSaves::add(std::string_view name) {
    // Past the names that begin as a run's, the run is over.
    while (!open_.empty() && !name.starts_with(open_.back().prefix)) open_.pop_back();
    if (open_.empty()) passWaiting();
    const std::optional<ServerSave> save = serverSave(name);
    if (!save) {
        if (open_.empty()) {
            take_(name);
        } else {
            wait(name);
        }
        return;
    }
    // Its run, when open, is the innermost: no other run's prefix can
    // begin with a save's "~NNN.ZF2".
    if (!open_.empty() && open_.back().prefix.size() == save->lesson.size() + 1) {
        OpenRun& run = open_.back();
        if (save->number <= run.number) return;  // an earlier save, or a second of one number
        superseded_[run.held] = true;
        run.held = waiting_.size();
        run.number = save->number;
        wait(name);
        return;
    }
    std::string prefix(save->lesson);
    prefix += kSeparator;
    open_.push_back({std::move(prefix), waiting_.size(), save->number});
    wait(name);
}

void LatestSaves::wait(std::string_view name) {
    waiting_.emplace_back(name);
    superseded_.push_back(false);
}

void LatestSaves::passWaiting() {
    for (std::size_t i = 0; i < waiting_.size(); ++i) {
        if (!superseded_[i]) take_(waiting_[i]);
    }
    waiting_.clear();
    superseded_.clear();
}

void LatestSaves::finish() {
    open_.clear();
    passWaiting();
}

}  // namespace zafirek
