/*
 * Takes a run from a fresh state through title, login, instructions and speed choice into the loop
 * that asks three questions about each verb. The steps build on each other: start-up empties the
 * state and loads the verbs, login fills the roster that the instructions screen lists, and the
 * speed choice sets the dwell time that the choice questions wait by. The loop leaves through the
 * stop screen, which is also installed as the abort handler.
 */
#include "lesson/lesson_driver.h"

#include <stdexcept>

#include "lesson/choice_questions.h"
#include "lesson/log_line.h"
#include "lesson/login.h"
#include "lesson/screen_lines.h"
#include "lesson/sentence_question.h"

namespace zafirek {

namespace {

constexpr std::string_view kVersionLine = "VERSION 2.0 - ENGLISH VERB DRILL";
constexpr std::string_view kCreditLine = "PAST TENSE OF 73 VERBS";  // at most 22 characters

}  // namespace

// Keeps references to the state and the console, so both must outlive the driver.
LessonDriver::LessonDriver(LessonState& state, Console& console, std::function<void()> stopScreen)
    : state_(state), console_(console), stopScreen_(std::move(stopScreen)) {}

void LessonDriver::run() {
    startUp();
    showTitle();
    runLogin(state_, console_);
    showInstructions();
    chooseSpeed();
    lessonLoop();
}

void LessonDriver::startUp() {
    // Resets the object in place, so references to it stay good. The start texts and the catalogue
    // must be set after this, as the reset empties them.
    state_ = LessonState{};
    console_.resetAbortKey();
    console_.hideKeyLegend();
    console_.armAbortKey();
    console_.setAbortHandler(stopScreen_);
    console_.enterGraphicsMode();
    console_.stepBoundary();
    setStartTexts(state_);
    loadCatalogue(state_.catalogue, console_);
}

void LessonDriver::showTitle() {
    Console& c = console_;
    c.clear();
    writeLineAt(c, 1, 3, kVersionLine);
    writeLineAt(c, 5, 10, "ZAFIREK-2 ");
    writeLineAt(c, 7, 10, kCreditLine);
    // The box around the name and credit lines, from the centre of the screen.
    c.penColour(1);
    c.penMove(0, -40);
    c.penMove(-100, 0);
    c.penLine(0, -40);
    // The four strokes add up to zero both across and down, so the box closes where it began.
    c.penLine(200, 0);
    c.penLine(0, 40);
    c.penLine(-200, 0);
    writeLineAt(c, 18, 2, "PRESS S TO START THE LESSON");
    c.waitForChar('S');
}

void LessonDriver::showInstructions() {
    Console& c = console_;
    // Must come first because it clears the screen. It leaves the login name on row 1, and the
    // instructions start on row 2.
    listLoginNames(state_, c);
    const auto line = [&c](int row, std::string_view text) { writeLineAt(c, row, 1, text); };
    line(2, "IN THIS LESSON LOOK AT THE WORD.");
    line(5, "CHOOSE THE CORRECT PAST TENSE FORM.");
    line(9, "THEN CHOOSE THE CORRECT PRONUNCIATION");
    line(10, "OF THE PAST TENSE FORM.");
    line(12, "WRITE THE CORRECT WORD TO COMPLETE");
    line(13, "THE SENTENCE.");
    writeLineAt(c, 18, 2, "PRESS C TO CONTINUE.");
    c.waitForChar('C');
}

void LessonDriver::chooseSpeed() {
    Console& c = console_;
    for (;;) {
        c.clear();
        c.newline();
        for (std::string_view text :
             {"PLEASE CHOOSE HOW FAST :", "1) SLOW", "2) MEDIUM", "3) FAST"}) {
            c.writeText(text);
            c.newline();
            c.newline();
        }
        c.writeText("ENTER 1, 2 OR 3, PLEASE.");
        c.newline();
        const double speed = c.readNumber("");
        c.stepBoundary();
        // Exact comparison is sound here because small whole numbers have exact doubles. An entry
        // such as 1.5 or 4 matches no branch and the menu is drawn again.
        if (speed == 1) {
            state_.dwellTicks = kSlowDwellTicks;
        } else if (speed == 2) {
            state_.dwellTicks = kMediumDwellTicks;
        } else if (speed == 3) {
            state_.dwellTicks = kFastDwellTicks;
        } else {
            continue;
        }
        break;
    }
    c.clear();
}

void LessonDriver::lessonLoop() {
    Console& c = console_;
    c.clear();
    c.stepBoundary();
    state_.currentPlayer = 1;
    state_.wordNumber = 1;
    for (;;) {
        c.stepBoundary();
        // The bound is tested first, so verb() is not asked for a slot past the last one. A base
        // form of "EOF" ends a shorter catalogue early.
        if (state_.wordNumber > kCatalogueSlots || state_.verb().base == "EOF") {
            stopScreen_();
            // Reached only if the stop screen breaks its promise not to return. Without the throw
            // the loop would go on past the end of the words.
            throw std::logic_error("the stop screen returned to the lesson");
        }
        c.clear();
        c.stepBoundary();
        // The word's number must open the line before the questions append their picks. logLine()
        // indexes with at(), so a word number above kWordLogLines throws.
        state_.logLine() += log_line::wordStart(state_.wordNumber);
        askSpelling(state_, c);
        askPronunciation(state_, c);
        askSentence(state_, c);
        c.stepBoundary();
        // Only the word moves on here; currentPlayer stays as askSentence left it, so the next
        // word opens with the player after the one who completed the sentence.
        ++state_.wordNumber;
    }
}

void setStartTexts(LessonState& state) {
    state.spellingLegend = kSpellingLegend;
    state.numberLegend = kNumberLegend;
    state.pronunciationLegend = kPronunciationLegend;
    state.overallScores = std::string(kOverallScoresLeadBlanks, ' ');
    state.labelEraser = std::string(8, ' ');
}

}  // namespace zafirek
