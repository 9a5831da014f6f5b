// A student and a teacher at the keyboard, for the tests and benchmarks that
// play lessons: a back end that answers whatever screen the program waits on,
// as a person would, by handing keys to the scripted back end at the tick it
// is asked to wait. The way to the first question is the end-to-end drivers'
// table of steps; the keys it pressed can be played again without it.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/session.h"
#include "console/console.h"
#include "lesson/lesson_state.h"
#include "support/scripted_platform.h"
#include "support/walk_steps.h"
#include "surface/screen_reader.h"

namespace zafirek::test {

// A key as the player pressed it: the tick and the key text.
struct PlayedKey {
    Ticks at = 0;
    std::string keyText;
};

// Schedules the keys again, on a back end of their own.
inline void replayKeys(ScriptedPlatform& platform, const std::vector<PlayedKey>& keys) {
    for (const PlayedKey& k : keys) platform.key(k.at, k.keyText);
}

class LessonPlayer final : public Platform {
public:
    enum class Question { Spelling, Pronunciation };

    ScriptedPlatform scripted;
    Console console{*this};
    LessonState state;

    std::string loginName = "STUDENT1";
    std::string section = "OPC";
    std::string speed = "3";
    // Picks and typed answers that go before the right one, per word.
    std::map<int, std::vector<int>> wrongSpelling;
    std::map<int, std::vector<int>> wrongPronunciation;
    std::map<int, std::vector<std::string>> wrongAnswers;
    // Entries for the teacher's menu, used in order; none left: the player stops.
    std::vector<std::string> menuEntries;
    // Checked at every wait; F10 is pressed the first time it returns true.
    std::function<bool(const LessonPlayer&)> pressF10When;
    // Called at every wait before anything else: closes, clocks, failures.
    std::function<void(LessonPlayer&)> onWait;
    // Checked at every wait on the teacher's menu, before an entry is typed.
    std::function<void(LessonPlayer&)> atMenu;

    std::string row(int r) const {
        std::string text(kColumns, ' ');
        for (int c = 1; c <= kColumns; ++c) {
            const CellMatch m = matchCell(shown_, r, c);
            text[c - 1] = m.code < 0 ? kUnknownCell : static_cast<char>(m.code);
        }
        return text;
    }
    bool rowStartsWith(int r, std::string_view text) const { return row(r).starts_with(text); }
    // The text at row r, column c is `text`.
    bool shows(int r, int c, std::string_view text) const {
        return row(r).compare(static_cast<size_t>(c - 1), text.size(), text) == 0;
    }
    const Pixels& shown() const { return shown_; }
    int menusSeen() const { return menusSeen_; }
    // Every key handed to the back end so far, in order.
    const std::vector<PlayedKey>& playedKeys() const { return played_; }

    // Plays until the program ends or hands over (false), or nothing is left to
    // do (true: the script ran out).
    bool play(Outcome* outcome = nullptr) {
        try {
            const Outcome result = runSession(console, state);
            if (outcome) *outcome = result;
            return false;
        } catch (const ScriptExhausted&) {
            return true;
        }
    }

    // --- Platform -----------------------------------------------------------
    void present(const Pixels& pixels) override {
        shown_ = pixels;
        scripted.present(pixels);
    }
    void presentText(const ShownText& text) override { scripted.presentText(text); }
    bool takeKey(std::string& keyText) override { return scripted.takeKey(keyText); }
    Ticks now() override { return scripted.now(); }
    void waitUntil(Ticks deadline) override {
        react(deadline);
        scripted.waitUntil(deadline);
    }
    bool closeRequested() override { return scripted.closeRequested(); }
    void queueTone(double toneHz, Ticks durationTicks) override {
        scripted.queueTone(toneHz, durationTicks);
    }
    void waitTonesDone() override { scripted.waitTonesDone(); }
    LocalTime localTime() override { return scripted.localTime(); }
    int saveFile(const std::string& name, std::string_view bytes) override {
        return scripted.saveFile(name, bytes);
    }
    int checkProgram(const std::string& name) override { return scripted.checkProgram(name); }
    int execProgram(const std::string& name) override { return scripted.execProgram(name); }
    void restoreDisplay() override { scripted.restoreDisplay(); }

private:
    void react(Ticks deadline) {
        if (scripted.pendingEvents() > 0) return;  // still typing what was decided
        if (onWait) onWait(*this);
        if (scripted.pendingEvents() > 0) return;
        const Ticks at = scripted.now();
        if (pressF10When && pressF10When(*this)) {
            pressF10When = nullptr;
            press(at, extendedKey(kScanF10));
            return;
        }
        if (deadline != kNoDeadline) {
            // One tick into the dwell: played again, a key on the scan's first
            // tick would be there before the scan and be thrown away.
            if (const int pick = pickNow(deadline - at); pick != 0) press(at + 1, "A");
            return;
        }
        // The program waits for a key or a line.
        if (walkOn(at)) return;
        if (rowStartsWith(18, "WRITE THE CORRECT PAST TENSE FORM")) {
            typeLine(at, nextAnswer());
        } else if (rowStartsWith(21, "PRESS ANY KEY TO WRITE YOUR ANSWER AGAIN") ||
                   rowStartsWith(19, "  PRESS ANY KEY TO CONTINUE.")) {
            press(at, " ");
        } else if (rowStartsWith(5, "TEACHER'S MENU")) {
            ++menusSeen_;
            if (atMenu) atMenu(*this);
            if (!menuEntries.empty()) {
                typeLine(at, menuEntries.front());
                menuEntries.erase(menuEntries.begin());
            }
        }
    }

    // On a screen of the walk to the first question: its keys, and true.
    bool walkOn(Ticks at) {
        for (size_t i = 0; i + 1 < walk_.size(); ++i) {  // the last one is the question
            const WalkStep& step = walk_[i];
            if (!shows(step.row, step.column, step.text)) continue;
            for (std::string_view keys = step.keys; !keys.empty();) {
                if (keys.front() != '{') {
                    const size_t end = std::min(keys.find('{'), keys.size());
                    for (char c : keys.substr(0, end)) press(at, std::string(1, c));
                    keys.remove_prefix(end);
                    continue;
                }
                const size_t close = keys.find('}');
                if (close == std::string_view::npos) {
                    throw std::runtime_error("a stray { in the steps");
                }
                const std::string_view token = keys.substr(0, close + 1);
                keys.remove_prefix(token.size());
                if (token == "{ENTER}") {
                    press(at, "\r");
                } else if (const std::string* field = walkField(token)) {
                    for (char c : *field) press(at, std::string(1, c));
                } else {
                    throw std::runtime_error("unknown key " + std::string(token) + " in the steps");
                }
            }
            return true;
        }
        return false;
    }

    const std::string* walkField(std::string_view token) const {
        if (token == "{NAME}") return &loginName;
        if (token == "{SECTION}") return &section;
        if (token == "{SPEED}") return &speed;
        return nullptr;
    }

    void press(Ticks at, std::string keyText) {
        played_.push_back({at, keyText});
        scripted.key(at, std::move(keyText));
    }
    void typeLine(Ticks at, std::string_view line) {
        for (char c : line) press(at, std::string(1, c));
        press(at, "\r");
    }

    // The option to take when the cursor of a choice rests on the one wanted;
    // 0 when this wait is anything else (a pause, an effect, a wrong option).
    int pickNow(Ticks ticksLeft) const {
        if (ticksLeft != state.dwellTicks) return 0;
        const std::string cursorRow = row(19);
        const size_t at = cursorRow.find("XXXXX");
        if (at == std::string::npos || (at - 1) % 10 != 0) return 0;
        // The label rising after a pick also rests dwellTicks; nothing rises during a scan.
        for (int r = 12; r <= 18; ++r) {
            if (row(r).find_first_not_of(' ') != std::string::npos) return 0;
        }
        const std::string& line = state.wordLog[state.wordNumber];
        if (!(line.ends_with("//") || line.ends_with(". "))) return 0;  // a pick being judged
        const Question question =
            row(20) == padded(state.spellingLegend) ? Question::Spelling : Question::Pronunciation;
        const int option = static_cast<int>(at - 1) / 10 + 1;
        return option == wantedOption(question, line) ? option : 0;
    }

    int wantedOption(Question question, const std::string& line) const {
        const VerbRecord& verb = state.verb();
        int picksSoFar = 0;
        for (size_t p = line.find("//"); p != std::string::npos; p = line.find("//", p + 2)) {
            ++picksSoFar;
        }
        const auto& wrong = question == Question::Spelling ? wrongSpelling : wrongPronunciation;
        int earlier = 0;  // picks of the spelling question, when this is pronunciation
        if (question == Question::Pronunciation) {
            const auto it = wrongSpelling.find(state.wordNumber);
            earlier = (it == wrongSpelling.end() ? 0 : static_cast<int>(it->second.size())) + 1;
        }
        const int attempt = picksSoFar - earlier;
        if (const auto it = wrong.find(state.wordNumber);
            it != wrong.end() && attempt < static_cast<int>(it->second.size())) {
            return it->second[attempt];
        }
        return question == Question::Spelling ? verb.spellingCode : verb.pronunciationCode;
    }

    std::string nextAnswer() {
        auto& wrong = wrongAnswers[state.wordNumber];
        if (wrong.empty()) return state.verb().answer;
        std::string answer = wrong.front();
        wrong.erase(wrong.begin());
        return answer;
    }

    static std::string padded(const std::string& text) {
        return text + std::string(kColumns - text.size(), ' ');
    }

    std::vector<WalkStep> walk_ = readWalkSteps();
    std::vector<PlayedKey> played_;
    Pixels shown_{};
    int menusSeen_ = 0;
};

}  // namespace zafirek::test
