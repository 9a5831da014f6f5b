// A whole scripted lesson through the real driver, every question answered
// right at the first try, up to the hand-over to the stop screen.
#include <gtest/gtest.h>

#include <string>

#include "lesson/lesson_driver.h"
#include "support/lesson_script.h"
#include "support/harness.h"

namespace zafirek {
namespace {

using test::Harness;

constexpr int kBuiltInVerbs = 73;

struct StopSeen {
    int wordNumber = 0;
    Ticks atTick = 0;
    int calls = 0;
};

TEST(WholeLesson, AllRightRunsEveryVerbToTheStopScreen) {
    Harness h;
    VerbCatalogue catalogue;
    loadCatalogue(catalogue, h.console);
    const Ticks lastBoardLeft = scriptRightLesson(h.platform, catalogue);
    // A pick that went astray leaves a scan cycling; stop it soon after the end.
    h.platform.setTickLimit(lastBoardLeft + 100 * kFastDwellTicks);

    StopSeen seen;
    LessonDriver driver(h.state, h.console, [&] {
        ++seen.calls;
        seen.wordNumber = h.state.wordNumber;
        seen.atTick = h.platform.now();
        ControlTransfer end;
        end.kind = ControlTransfer::Kind::End;
        transferControl(end);
    });
    try {
        driver.run();
        FAIL() << "the driver returned";
    } catch (const ControlTransfer& transfer) {
        EXPECT_EQ(ControlTransfer::Kind::End, transfer.kind);
    } catch (const ScriptExhausted& stuck) {
        FAIL() << stuck.what() << "; word " << h.state.wordNumber << ", log "
               << h.state.wordLog[h.state.wordNumber];
    }

    EXPECT_EQ(1, seen.calls);
    EXPECT_EQ(kBuiltInVerbs + 1, seen.wordNumber);
    EXPECT_EQ(lastBoardLeft, seen.atTick);
    EXPECT_EQ(0u, h.platform.pendingEvents());
    EXPECT_EQ(3 * kBuiltInVerbs, h.state.roster[1].score);
    EXPECT_EQ(1, h.state.currentPlayer);
    EXPECT_TRUE(h.platform.tones().empty());
    for (int word = 1; word <= kBuiltInVerbs; ++word) {
        const VerbRecord& verb = catalogue[word];
        const std::string expected = numberText(word) + ".  " + std::to_string(verb.spellingCode) +
                                     " RIGHT// " + std::to_string(verb.pronunciationCode) +
                                     " RIGHT//" + verb.answer + " ";
        EXPECT_EQ(expected, h.state.wordLog[word]) << "word " << word;
    }
    for (int word = kBuiltInVerbs + 1; word <= kWordLogLines; ++word) {
        EXPECT_EQ("", h.state.wordLog[word]) << "word " << word;
    }
    EXPECT_EQ("I FOUND 1,000 TL IN THE STREET.", h.state.completedSentence);
}

}  // namespace
}  // namespace zafirek
