// The score file read back by the grammar the program writes it in. Every
// check names what it found wrong, for the teacher's list of skipped files.
#include "report/score_reader.h"

#include <algorithm>
#include <array>
#include <optional>

#include "catalogue/verb_catalogue.h"
#include "language/language.h"
#include "records/score_format.h"

namespace zafirek {
namespace {

using score_format::kDateAt;
using score_format::kLogLines;
using score_format::kNamesAt;
using score_format::kScoreMarker;
using score_format::kTimeAt;
using score_format::kZoneColumns;
constexpr std::size_t kScoreBlanks = score_format::kScoreLeadBlanks;

struct Failure {
    std::string reason;
};

// Where a log line broke the grammar: built only when one did.
struct LogLine {
    int wordNumber = 0;
    Failure failure(std::string_view what) const {
        // TRANSLATORS: {1} the line of the file, {2} the verb's number, {3} what is wrong.
        return Failure{fill(tr("line {1} (word {2}): {3}"),
                            {std::to_string(wordNumber + 2), std::to_string(wordNumber), what})};
    }
};

bool allBlanks(std::string_view text) { return text.find_first_not_of(' ') == text.npos; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "DD-DD-DDDD" and the like: digits where the pattern has 'D', the rest exact.
bool matchesPattern(std::string_view text, std::string_view pattern) {
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (pattern[i] == 'D' ? !isDigit(text[i]) : text[i] != pattern[i]) return false;
    }
    return true;
}

using Lines = std::array<std::string_view, score_format::kLines>;

// Why the bytes are no text as the program writes it, if they are not; the
// lines on the way, as many as there are room for, and how many there are.
std::optional<std::string> whyNotText(std::string_view bytes, Lines& lines, std::size_t& count) {
    if (bytes.size() > kMaxScoreFileBytes) return tr("larger than 1 MB");
    if (bytes.empty()) return tr("empty file");
    // The line entry keeps neither erase key, and CR only ever ends a line.
    if (bytes.find('\b') != bytes.npos || bytes.find('\x1b') != bytes.npos) {
        return tr("binary bytes: not a text file");
    }
    count = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; (i = bytes.find('\r', i)) != bytes.npos; ++i) {
        if (i + 1 < bytes.size() && !bytes.substr(i).starts_with(score_format::kLineEnd)) {
            return tr("binary bytes: not a text file");
        }
        if (count < lines.size()) lines[count] = bytes.substr(start, i - start);
        ++count;
        start = i + score_format::kLineEnd.size();
    }
    if (count == 0 && bytes.find('\n') != bytes.npos) return tr("LF-only line ends, not CR LF");
    if (!bytes.ends_with(score_format::kLineEnd))
        return tr("cut short: the last line has no CR LF");
    return std::nullopt;
}

// One "OVERALL SCORES FOR name: score" entry without its marker.
std::optional<SavedScore> parseScoreEntry(std::string_view entry) {
    std::size_t digitsAt = entry.size();
    while (digitsAt > 0 && isDigit(entry[digitsAt - 1])) --digitsAt;
    const std::size_t digitCount = entry.size() - digitsAt;
    if (digitCount == 0 || digitCount > 18 || digitsAt < 3) return std::nullopt;
    const char sign = entry[digitsAt - 1];
    if ((sign != ' ' && sign != '-') ||
        entry.substr(digitsAt - 3, 2) != score_format::kScoreSeparator) {
        return std::nullopt;
    }
    if (digitCount > 1 && entry[digitsAt] == '0') return std::nullopt;
    long long value = 0;
    for (const char c : entry.substr(digitsAt)) value = value * 10 + (c - '0');
    if (sign == '-') {
        if (value == 0) return std::nullopt;
        value = -value;
    }
    return SavedScore{std::string(entry.substr(0, digitsAt - 3)), value};
}

void parseHeader(std::string_view line, ScoreFileRecord& record) {
    if (line.size() < kNamesAt) throw Failure{tr("header: too short")};
    const std::string_view nameZone = line.substr(0, kDateAt);
    const std::string_view fileName = nameZone.substr(0, nameZone.find_last_not_of(' ') + 1);
    if (!fileName.starts_with(score_format::kNameStart) ||
        !fileName.ends_with(score_format::kNameEnding)) {
        throw Failure{tr("header: no score file name at the start")};
    }
    record.fileName = fileName;
    record.date = line.substr(kDateAt, 10);
    record.time = line.substr(kTimeAt, 8);
    if (!matchesPattern(record.date, "DD-DD-DDDD") ||
        !allBlanks(line.substr(kDateAt + 10, kTimeAt - kDateAt - 10))) {
        throw Failure{tr("header: no date MM-DD-YYYY at column 15")};
    }
    if (!matchesPattern(record.time, "DD:DD:DD") ||
        !allBlanks(line.substr(kTimeAt + 8, kNamesAt - kTimeAt - 8))) {
        throw Failure{tr("header: no time HH:MM:SS at column 29")};
    }

    const std::string_view rest = line.substr(kNamesAt);
    const std::size_t scoresAt = rest.find(kScoreMarker);
    if (scoresAt == rest.npos) {
        // Both accumulators are still empty when F10 came before the login:
        // the file of a lesson nobody logged in to, named "!.ZF2".
        if (allBlanks(rest) && record.fileName == score_format::fileName("", "")) return;
        // TRANSLATORS: "OVERALL SCORES FOR" is the file's own words, as the lesson writes them.
        throw Failure{tr("header: no \"OVERALL SCORES FOR\" entry")};
    }
    // The 40 blanks of the accumulator start on a zone boundary.
    if (scoresAt < kScoreBlanks + 1 || (kNamesAt + scoresAt - kScoreBlanks) % kZoneColumns != 0 ||
        !allBlanks(rest.substr(scoresAt - kScoreBlanks, kScoreBlanks))) {
        throw Failure{tr("header: the score entries are not where the program puts them")};
    }

    const std::string_view entries = rest.substr(scoresAt);
    for (std::size_t at = 0; at < entries.size();) {
        const std::size_t next = entries.find(kScoreMarker, at + kScoreMarker.size());
        const std::string_view entry = entries.substr(
            at + kScoreMarker.size(),
            (next == entries.npos ? entries.size() : next) - at - kScoreMarker.size());
        const std::optional<SavedScore> saved = parseScoreEntry(entry);
        if (!saved) throw Failure{tr("header: an \"OVERALL SCORES FOR\" entry without its score")};
        if (!record.saves.empty() && saved->loginName != record.saves.front().loginName) {
            throw Failure{tr("header: the score entries name different students")};
        }
        record.saves.push_back(*saved);
        at = next == entries.npos ? entries.size() : next;
    }
    record.loginName = record.saves.front().loginName;

    // Names and sections: the name and section once per save, then 1-14
    // blanks to the zone. Blanks at the end of a section are told from that
    // padding by the repetition and by the file name, which holds the
    // section's last character.
    const std::size_t saves = record.saves.size();
    const std::size_t before = scoresAt - kScoreBlanks;
    const std::size_t shortest = before > kZoneColumns ? before - kZoneColumns : 0;
    for (std::size_t length = shortest; length < before; ++length) {
        if (length % saves != 0 || !allBlanks(rest.substr(length, before - length))) continue;
        const std::string_view names = rest.substr(0, length);
        const std::string_view unit = names.substr(0, length / saves);
        bool repeated = unit.starts_with(record.loginName);
        for (std::size_t k = 1; repeated && k < saves; ++k) {
            repeated = names.substr(k * unit.size(), unit.size()) == unit;
        }
        if (!repeated) continue;
        const std::string_view section = unit.substr(record.loginName.size());
        if (score_format::fileName(section, record.loginName) != record.fileName) continue;
        record.section = section;
        return;
    }
    throw Failure{tr("header: the file name, names and sections do not match the score entries")};
}

struct LogCursor {
    std::string_view text;
    std::size_t at = 0;
    bool done() const { return at == text.size(); }
    bool take(std::string_view expected) {
        if (text.substr(at, expected.size()) != expected) return false;
        at += expected.size();
        return true;
    }
};

bool isRightPick(Question question, int option, const ListedVerb& verb) {
    if (question == Question::Spelling)
        return score_format::isRightSpelling(option, verb.spellingCode);
    return score_format::isRightPronunciation(option, verb.pronunciationCode,
                                              verb.altPronunciationCode);
}

// The picks of one question up to and including the right one; false when the
// line ends first (the lesson was stopped inside this question).
bool parsePicks(LogCursor& log, Question question, const ListedVerb& verb, std::vector<Pick>& picks,
                const LogLine& where) {
    const bool spelling = question == Question::Spelling;
    while (!log.done()) {
        if (log.text.size() - log.at < 3 || log.text[log.at] != ' ' ||
            log.text[log.at + 2] != ' ' || log.text[log.at + 1] < '1' ||
            log.text[log.at + 1] > '4') {
            throw where.failure(spelling ? tr("no spelling pick where one belongs")
                                         : tr("no pronunciation pick where one belongs"));
        }
        Pick pick{log.text[log.at + 1] - '0', Verdict::Unjudged};
        log.at += 3;
        if (log.done()) {
            picks.push_back(pick);
            return false;
        }
        // Both verdicts are "?????//": the first letter tells them apart.
        const char verdict = log.text[log.at];
        if (verdict == score_format::kRight[0] && log.take(score_format::kRight)) {
            pick.verdict = Verdict::Right;
        } else if (verdict == score_format::kWrong[0] && log.take(score_format::kWrong)) {
            pick.verdict = Verdict::Wrong;
        } else {
            throw where.failure(
                // TRANSLATORS: RIGHT// and WRONG// are the file's own marks.
                spelling ? tr("a spelling pick without RIGHT// or WRONG//")
                         // TRANSLATORS: RIGHT// and WRONG// are the file's own marks.
                         : tr("a pronunciation pick without RIGHT// or WRONG//"));
        }
        if ((pick.verdict == Verdict::Right) != isRightPick(question, pick.option, verb)) {
            const char* marked =
                // TRANSLATORS: {1} the option picked (1-4), {2} the file's mark, RIGHT or WRONG.
                spelling ? tr("the spelling pick {1} is marked {2}, which the program never does")
                         // TRANSLATORS: {1} the option picked (1-4), {2} the file's mark.
                         : tr("the pronunciation pick {1} is marked {2}, which the program "
                              "never does");
            throw where.failure(fill(marked, {std::to_string(pick.option),
                                              pick.verdict == Verdict::Right ? "RIGHT" : "WRONG"}));
        }
        picks.push_back(pick);
        if (pick.verdict == Verdict::Right) return true;
    }
    return false;
}

// `typed` (without the blank after the last attempt) cut into wrong attempts:
// every blank ends one, except that a wrong attempt is never the right answer
// (the program takes that and asks no more), so such a piece keeps its blank
// and the next piece, or, as the last piece, joins the one before it.
void wrongAttempts(std::string_view typed, std::string_view answer,
                   std::vector<std::string>& attempts) {
    // The pieces between blanks, one after another.
    std::size_t start = 0;
    bool more = true;
    const auto nextPiece = [&] {
        const std::size_t blank = typed.find(' ', start);
        const std::string_view piece =
            typed.substr(start, blank == typed.npos ? typed.npos : blank - start);
        more = blank != typed.npos;
        start = more ? blank + 1 : typed.size();
        return piece;
    };
    const std::size_t first = attempts.size();
    while (more) {
        const std::string_view piece = nextPiece();
        if (piece == answer && more) {
            std::string& attempt = attempts.emplace_back(piece);
            attempt += ' ';
            attempt += nextPiece();
        } else if (piece == answer && attempts.size() > first) {
            attempts.back() += ' ';
            attempts.back() += piece;
        } else {
            attempts.emplace_back(piece);
        }
    }
}

// The attempts of a typed text that ends with the blank after the last one.
// The verb was finished when the text ends with the right answer as an attempt
// of its own: the whole text, or after a blank, with wrong attempts before it
// that are not the answer alone. That never depends on how the blanks of the
// wrong attempts are read.
void splitAttempts(std::string_view typedText, std::string_view answer, bool& complete,
                   std::vector<std::string>& attempts) {
    const std::string_view typed = typedText.substr(0, typedText.size() - 1);
    const std::size_t before = typed.size() >= answer.size() ? typed.size() - answer.size() : 0;
    const std::string_view wrong = typed.substr(0, before > 0 ? before - 1 : 0);
    complete = typed.ends_with(answer) &&
               (typed.size() == answer.size() || (typed[before - 1] == ' ' && wrong != answer));
    if (!complete) {
        wrongAttempts(typed, answer, attempts);
        return;
    }
    if (typed.size() > answer.size()) wrongAttempts(wrong, answer, attempts);
    attempts.emplace_back(answer);
}

// Into `entry`, whose storage a reader reuses from file to file.
void parseLogLine(std::string_view line, int wordNumber, const ListedVerb& verb, VerbEntry& entry) {
    const LogLine where{wordNumber};
    entry.wordNumber = wordNumber;
    entry.spelling.clear();
    entry.pronunciation.clear();
    entry.typedText.clear();
    entry.attempts.clear();
    entry.complete = false;
    LogCursor log{line};
    if (!log.take(score_format::wordStart(wordNumber)))
        throw where.failure(tr("does not begin with its word number"));
    if (!parsePicks(log, Question::Spelling, verb, entry.spelling, where)) return;
    if (!parsePicks(log, Question::Pronunciation, verb, entry.pronunciation, where)) return;
    entry.typedText = line.substr(log.at);
    if (entry.typedText.empty()) return;
    if (!entry.typedText.ends_with(' '))
        throw where.failure(tr("a typed answer without its blank"));
    splitAttempts(entry.typedText, verb.answer, entry.complete, entry.attempts);
}

std::vector<ListedVerb> loadListedVerbs() {
    const std::span<const std::string_view> items = builtInVerbList();
    std::vector<ListedVerb> verbs;
    for (std::size_t at = 0; at + 7 <= items.size() && items[at] != "EOF"; at += 7) {
        const auto code = [&](std::size_t i) {
            return items[at + i].empty() ? 0 : items[at + i][0] - '0';
        };
        verbs.push_back(
            {std::string(items[at]), std::string(items[at + 5]), code(2), code(3), code(6)});
    }
    return verbs;
}

void parse(std::string_view bytes, ScoreFileRecord& record) {
    Lines lines;
    std::size_t count = 0;
    if (const std::optional<std::string> why = whyNotText(bytes, lines, count)) throw Failure{*why};
    if (count != lines.size()) {
        throw Failure{
            fill(tr("{1} lines, not {2}"), {std::to_string(count), std::to_string(lines.size())})};
    }
    if (lines[1] != score_format::legendLine()) throw Failure{tr("no legend line (line 2)")};
    record.fileName.clear();
    record.date.clear();
    record.time.clear();
    record.loginName.clear();
    record.section.clear();
    record.saves.clear();
    parseHeader(lines[0], record);

    const std::vector<ListedVerb>& verbs = listedVerbs();
    std::size_t verbCount = 0;  // of record.verbs, whose storage is reused
    bool ended = false;         // a verb was left unfinished, or never begun
    for (int w = 1; w <= kLogLines; ++w) {
        const std::string_view line = lines[w + 1];
        const LogLine where{w};
        if (line.empty()) {
            ended = true;
            continue;
        }
        if (w > static_cast<int>(verbs.size()))
            throw where.failure(tr("a log line after the last verb"));
        if (ended) throw where.failure(tr("a log line after one that was never finished"));
        if (!record.loggedIn()) throw where.failure(tr("a log line, but nobody logged in"));
        if (verbCount == record.verbs.size()) record.verbs.emplace_back();
        VerbEntry& entry = record.verbs[verbCount++];
        parseLogLine(line, w, verbs[w - 1], entry);
        ended = !entry.complete;
    }
    record.verbs.resize(verbCount);
}

}  // namespace

const std::vector<ListedVerb>& listedVerbs() {
    static const std::vector<ListedVerb> verbs = loadListedVerbs();
    return verbs;
}

int ScoreFileRecord::verbsCompleted() const {
    return static_cast<int>(
        std::count_if(verbs.begin(), verbs.end(), [](const VerbEntry& v) { return v.complete; }));
}

int ScoreFileRecord::questionReached() const {
    // As the stop screen counts: one past the last verb when all were done.
    if (!stopped()) return static_cast<int>(listedVerbs().size()) + 1;
    return verbs.empty() ? 0 : verbs.back().wordNumber;
}

bool ScoreFileRecord::stopped() const {
    return verbsCompleted() < static_cast<int>(listedVerbs().size());
}

bool attempted(const VerbEntry& verb, Question question) { return judgedTries(verb, question) > 0; }

int judgedTries(const VerbEntry& verb, Question question) {
    if (question == Question::Typed) return static_cast<int>(verb.attempts.size());
    const std::vector<Pick>& picks =
        question == Question::Spelling ? verb.spelling : verb.pronunciation;
    return static_cast<int>(std::count_if(
        picks.begin(), picks.end(), [](const Pick& p) { return p.verdict != Verdict::Unjudged; }));
}

bool rightAtFirstTry(const VerbEntry& verb, Question question) {
    if (question == Question::Typed) {
        const std::vector<ListedVerb>& verbs = listedVerbs();
        return !verb.attempts.empty() && verb.wordNumber >= 1 &&
               verb.wordNumber <= static_cast<int>(verbs.size()) &&
               verb.attempts.front() == verbs[verb.wordNumber - 1].answer;
    }
    const std::vector<Pick>& picks =
        question == Question::Spelling ? verb.spelling : verb.pronunciation;
    return !picks.empty() && picks.front().verdict == Verdict::Right;
}

void readScoreFile(std::string_view bytes, ScoreFileReading& reading) {
    reading.ok = false;
    reading.reason.clear();
    try {
        parse(bytes, reading.record);
        reading.ok = true;
    } catch (const Failure& failure) {
        reading.record.verbs.clear();
        reading.reason = failure.reason;
    }
}

ScoreFileReading readScoreFile(std::string_view bytes) {
    ScoreFileReading reading;
    readScoreFile(bytes, reading);
    return reading;
}

}  // namespace zafirek
