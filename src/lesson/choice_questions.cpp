/*
 * Puts the two multiple-choice questions of a verb to the players, each as a loop that redraws its
 * whole screen for every try. scanChoice turns a key press into an option number, which is logged
 * and then judged against the codes of the current verb. A right pick earns a point and keeps the
 * turn, so the same player meets the next question. A wrong pick costs a point and passes the
 * turn, so the retry belongs to the next player if there is one. Score, log line and turn live in
 * the shared LessonState.
 */
#include "lesson/choice_questions.h"

#include <string_view>

#include "lesson/choice_scanner.h"
#include "lesson/lesson_pauses.h"
#include "lesson/log_line.h"
#include "lesson/login.h"
#include "lesson/screen_lines.h"

namespace zafirek {
namespace {

void logChoice(LessonState& state, Console& console, int choiceNumber) {
    console.stepBoundary();
    // The blank parts the option from the verdict that follows it. Verdicts end in "//", which
    // parts one try from the next on the same log line.
    state.logLine() += numberText(choiceNumber) + " ";
}

void logVerdict(LessonState& state, Console& console, std::string_view verdict) {
    console.stepBoundary();
    state.logLine() += verdict;
}

void addToScore(LessonState& state, Console& console, int points) {
    console.stepBoundary();
    state.player().score += points;
}

void passTurn(LessonState& state, Console& console) {
    console.stepBoundary();
    nextPlayer(state);
}

}  // namespace

void askSpelling(LessonState& state, Console& console) {
    for (;;) {
        console.clear();
        console.stepBoundary();
        // Raises a negative score to 0 for the player whose turn it is. askPronunciation has no
        // such step, so a player who misses there at 0 can see -1 until the next spelling screen.
        if (state.player().score < 0) state.player().score = 0;
        writeNumberLineAt(console, 3, 10, "WORD # ", state.wordNumber);
        writeLineAt(console, 1, 1, state.player().loginName);
        writeNumberLineAt(console, 1, 15, "SCORE: ", state.player().score);
        writeLineAt(console, 2, 1, kDivider);
        writeLineAt(console, 10, 15, state.verb().base);
        // Keys pressed during this pause pick nothing, because scanChoice flushes them before it
        // starts.
        console.pauseTicks(kSpellingBaseFormTicks);
        writeLineAt(console, 20, 1, state.spellingLegend);
        writeLineAt(console, 5, 1, "PRESS ANY KEY TO CHOOSE ");
        // Follows the line end of row 5, then is overwritten at once.
        console.writeText("    THE RIGHT SPELLING");
        console.newline();
        writeLineAt(console, 6, 5, "PAST TENSE = BASE FORM + ?");

        const int choiceNumber = scanChoice(state, console);
        logChoice(state, console, choiceNumber);
        console.stepBoundary();
        if (log_line::isRightSpelling(choiceNumber, state.verb().spellingCode)) {
            riseLabel(state, console, CategorySet::Spelling, choiceNumber);
            addToScore(state, console, +1);
            logVerdict(state, console, log_line::kRight);
            return;
        }
        flashWrong(console, kSpellingWrongOnTicks, kSpellingWrongOffTicks);
        beepLine(console);
        // The point must come off before passTurn: player() follows currentPlayer, so a later call
        // would charge the next player.
        addToScore(state, console, -1);
        logVerdict(state, console, log_line::kWrong);
        console.pauseTicks(kSpellingAfterWrongTicks);
        passTurn(state, console);
    }
}

void askPronunciation(LessonState& state, Console& console) {
    for (;;) {
        console.clear();
        writeLineAt(console, 1, 1, state.player().loginName);
        writeNumberLineAt(console, 1, 15, "SCORE: ", state.player().score);
        writeLineAt(console, 10, 15, state.verb().past);
        writeNumberLineAt(console, 3, 10, "WORD # ", state.wordNumber);
        writeLineAt(console, 20, 1, state.pronunciationLegend);
        writeLineAt(console, 5, 1, "PRESS ANY KEY TO CHOOSE THE CORRECT ");
        console.writeText("PRONUNCIATION");
        console.newline();

        const int choiceNumber = scanChoice(state, console);
        logChoice(state, console, choiceNumber);
        console.stepBoundary();
        const VerbRecord& verb = state.verb();
        // With codes 2 and 3, picks 2 and 3 are both right; with codes 2 and 0, only pick 2 is.
        if (log_line::isRightPronunciation(choiceNumber, verb.pronunciationCode,
                                           verb.altPronunciationCode)) {
            addToScore(state, console, +1);
            logVerdict(state, console, log_line::kRight);
            riseLabel(state, console, CategorySet::Pronunciation, choiceNumber);
            writeLineAt(console, 12, 10, "CORRECT");
            return;
        }
        logVerdict(state, console, log_line::kWrong);
        flashWrong(console, kPronunciationWrongOnTicks, kPronunciationWrongOffTicks);
        beepLine(console);
        addToScore(state, console, -1);
        passTurn(state, console);
    }
}

}  // namespace zafirek
