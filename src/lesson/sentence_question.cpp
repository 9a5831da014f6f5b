/*
 * Asks for the past form as typed text within an example sentence, and repeats until the answer
 * matches. Each miss costs a point and leads through a hint screen back to the same question, with
 * the turn unchanged, unlike in the choice questions. The right answer earns a point, is set into
 * the sentence on screen, and then passes the turn before the score board is shown. The sentence
 * and answer come from the current verb, and the tries go into its log line.
 */
#include "lesson/sentence_question.h"

#include <string>

#include "lesson/choice_scanner.h"
#include "lesson/lesson_pauses.h"
#include "lesson/login.h"
#include "lesson/screen_lines.h"

namespace zafirek {
namespace {

constexpr char kBlankMarker = '-';

void writeHeader(LessonState& state, Console& console) {
    writeLineAt(console, 1, 1, state.player().loginName);
    writeNumberLineAt(console, 1, 15, "SCORE: ", state.player().score);
}

// Draws the sentence screen and returns the item the student typed.
std::string sentenceScreen(LessonState& state, Console& console) {
    // Every try starts from a cleared screen, which also removes the hint of the try before.
    console.clear();
    writeHeader(state, console);
    writeLineAt(console, 2, 1, kDivider);
    writeNumberLineAt(console, 3, 10, "WORD # ", state.wordNumber);
    writeLineAt(console, 5, 15, state.verb().base);
    // A sentence longer than a row wraps onto row 11.
    writeLineAt(console, 10, 1, state.verb().sentence);
    writeLineAt(console, 17, 1, std::string(40, ' '));
    writeLineAt(console, 18, 1, "WRITE THE CORRECT PAST TENSE FORM ");
    console.writeText("AND COMPLETE THIS SENTENCE.");
    console.newline();
    console.moveCursor(20, 1);
    return console.readLine("");
}

void addToScore(LessonState& state, Console& console, int points) {
    console.stepBoundary();
    state.player().score += points;
}

}  // namespace

void askSentence(LessonState& state, Console& console) {
    for (;;) {
        const std::string typedAnswer = sentenceScreen(state, console);
        // Every attempt is logged before it is judged.
        console.stepBoundary();
        // The blank ends this try's entry. No verdict is logged here, so a miss followed by the
        // right answer leaves two typed words side by side.
        state.logLine() += typedAnswer + " ";
        console.stepBoundary();
        // The comparison is exact: a difference in case or an extra blank counts as a miss.
        if (typedAnswer != state.verb().answer) {
            beepLine(console);
            addToScore(state, console, -1);
            flashWrong(console, kSentenceWrongOnTicks, kSentenceWrongOffTicks);
            showHint(console, state.verb().answer);
            continue;
        }
        writeLineAt(console, 15, 10, "CORRECT");
        addToScore(state, console, +1);
        writeLineAt(console, 12, 10, state.verb().answer);
        console.pauseTicks(kAnswerShownTicks);
        // Drawn again without clearing, so the new point shows while the sentence is still on
        // screen. It must come before nextPlayer, or the header would switch to another player.
        writeHeader(state, console);
        console.stepBoundary();
        state.completedSentence = completeSentence(state.verb().sentence, state.verb().answer);
        // Rows 10 and 11 go blank first, so nothing of a longer sentence stays.
        writeLineAt(console, 10, 1, std::string(80, ' '));
        writeLineAt(console, 10, 1, state.completedSentence);
        console.pauseTicks(kCompletedShownTicks);
        console.pauseTicks(kReadingTicks);
        console.stepBoundary();
        nextPlayer(state);
        showScoreBoard(state, console);
        return;
    }
}

void showHint(Console& console, std::string_view answer) {
    console.clear();
    writeLineAt(console, 10, 1, "THE CORRECT FORM OF THE VERB HAS ");
    console.writeText("THESE LETTERS IN IT: ");
    console.newline();
    // The rearrangement is fixed, so every miss on the same verb shows the same hint.
    const std::string hintText = shuffleHint(answer);
    writeLineAt(console, 14, 10, hintText);
    writeLineAt(console, 21, 1, "PRESS ANY KEY TO WRITE YOUR ANSWER AGAIN");
    console.waitAnyKey();
}

std::string shuffleHint(std::string_view answer) {
    // Too short to change: the answer is its own hint.
    if (answer.size() < 2) return std::string(answer);
    std::string hint;
    hint.reserve(answer.size());
    hint += answer.front();
    hint += answer.back();
    // The last letter moves to second place: WROTE gives W, E, then ROT, so WEROT. A two-letter
    // answer comes out unchanged. The length check above keeps size() - 2 from wrapping round.
    hint += answer.substr(1, answer.size() - 2);
    return hint;
}

std::string completeSentence(std::string_view sentence, std::string_view answer) {
    const std::size_t p = sentence.find(kBlankMarker);
    // No blank to fill: the sentence stands as it is.
    if (p == std::string_view::npos) return std::string(sentence);
    std::string completed(sentence.substr(0, p));
    completed += answer;
    completed += ' ';
    // Finds the end of the first run of dashes; later runs stay as they are. For "HE --- HOME."
    // and WENT, p is 3 and q is 6, so the text from 7 on follows "HE WENT " and gives "HE WENT
    // HOME.". If the dashes end the sentence, the result ends with the answer and a blank.
    const std::size_t q = sentence.find_first_not_of(kBlankMarker, p);
    // The character right after the dashes gives way to the blank above.
    if (q != std::string_view::npos) completed += sentence.substr(q + 1);
    return completed;
}

void showScoreBoard(LessonState& state, Console& console) {
    console.clear();
    const int count = state.playerCount;
    for (int k = 1; k <= count; ++k) {
        // Player 1 stands on row 7 and a full roster of ten ends on row 16, clear of the prompt on
        // row 19.
        console.moveCursor(k + 6, 1);
        console.writeText(state.roster[k].loginName);
        console.writeText("  SCORE: ");
        console.writeNumber(state.roster[k].score);
        console.newline();
    }
    writeLineAt(console, 19, 3, "PRESS ANY KEY TO CONTINUE.");
    console.waitAnyKey();
}

}  // namespace zafirek
