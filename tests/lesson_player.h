// A student and a teacher at the keyboard, for whole-lesson tests: a back end
// that answers whatever screen the program waits on, as a person would, by
// handing keys to the scripted back end at the tick it is asked to wait.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/session.h"
#include "console/console.h"
#include "surface/screen_reader.h"
#include "lesson/lesson_state.h"
#include "support/scripted_platform.h"

namespace zafirek::test {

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
    const Pixels& shown() const { return shown_; }
    int menusSeen() const { return menusSeen_; }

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
            scripted.f10(at);
            return;
        }
        if (deadline != kNoDeadline) {
            if (const int pick = pickNow(deadline - at); pick != 0) scripted.key(at, "A");
            return;
        }
        // The program waits for a key or a line.
        if (rowStartsWith(18, " PRESS S TO START THE LESSON")) {
            scripted.key(at, "S");
        } else if (rowStartsWith(10, " WRITE YOUR LOGIN NAME, PLEASE.")) {
            scripted.typeLine(at, loginName);
        } else if (rowStartsWith(10, " WRITE YOUR SECTION")) {
            scripted.typeLine(at, section);
        } else if (rowStartsWith(18, " PRESS C TO CONTINUE.")) {
            scripted.key(at, "C");
        } else if (rowStartsWith(2, "PLEASE CHOOSE HOW FAST :")) {
            scripted.typeLine(at, speed);
        } else if (rowStartsWith(18, "WRITE THE CORRECT PAST TENSE FORM")) {
            scripted.typeLine(at, nextAnswer());
        } else if (rowStartsWith(21, "PRESS ANY KEY TO WRITE YOUR ANSWER AGAIN") ||
                   rowStartsWith(19, "  PRESS ANY KEY TO CONTINUE.")) {
            scripted.key(at, " ");
        } else if (rowStartsWith(5, "TEACHER'S MENU")) {
            ++menusSeen_;
            if (atMenu) atMenu(*this);
            if (!menuEntries.empty()) {
                scripted.typeLine(at, menuEntries.front());
                menuEntries.erase(menuEntries.begin());
            }
        }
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

    Pixels shown_{};
    int menusSeen_ = 0;
};

}  // namespace zafirek::test
