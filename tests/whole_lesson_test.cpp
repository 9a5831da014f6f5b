// A whole lesson through the real session, every question answered right at
// the first try, up to the teacher's menu after the stop screen.
#include <gtest/gtest.h>

#include <string>

#include "lesson/lesson_pauses.h"
#include "lesson_player.h"

namespace zafirek {
namespace {

using test::LessonPlayer;

constexpr int kBuiltInVerbs = 73;

TEST(WholeLesson, AllRightRunsEveryVerbToTheStopScreen) {
    LessonPlayer p;  // FAST
    Ticks stopTick = -1;
    size_t tonesAtStop = 0;
    p.onWait = [&](LessonPlayer& q) {
        if (stopTick < 0 && q.state.wordNumber == kBuiltInVerbs + 1) {
            stopTick = q.scripted.now();
            tonesAtStop = q.scripted.tones().size();
        }
    };
    ASSERT_TRUE(p.play()) << "the program ended by itself";

    const LessonState& s = p.state;
    EXPECT_EQ(1, p.menusSeen());
    EXPECT_EQ(kBuiltInVerbs + 1, s.wordNumber);
    EXPECT_EQ(0u, p.scripted.pendingEvents());
    EXPECT_EQ(3 * kBuiltInVerbs, s.roster[1].score);
    EXPECT_EQ(1, s.currentPlayer);
    EXPECT_EQ(0u, tonesAtStop);
    // The player picks one tick after the cursor reaches the right option and
    // answers every wait for a key at once, so only the lesson's pauses count.
    Ticks expectedStop = 0;
    for (int word = 1; word <= kBuiltInVerbs; ++word) {
        const VerbRecord& verb = s.catalogue[word];
        const Ticks dwells = (verb.spellingCode - 1) + kLabelRiseSteps +
                             (verb.pronunciationCode - 1) + kLabelRiseSteps;
        expectedStop += kSpellingBaseFormTicks + dwells * kFastDwellTicks + 2 + kAnswerShownTicks +
                        kCompletedShownTicks + kReadingTicks;
    }
    EXPECT_EQ(expectedStop, stopTick);
    for (int word = 1; word <= kBuiltInVerbs; ++word) {
        const VerbRecord& verb = s.catalogue[word];
        const std::string expected = numberText(word) + ".  " + std::to_string(verb.spellingCode) +
                                     " RIGHT// " + std::to_string(verb.pronunciationCode) +
                                     " RIGHT//" + verb.answer + " ";
        EXPECT_EQ(expected, s.wordLog[word]) << "word " << word;
    }
    for (int word = kBuiltInVerbs + 1; word <= kWordLogLines; ++word) {
        EXPECT_EQ("", s.wordLog[word]) << "word " << word;
    }
    EXPECT_EQ("I FOUND 1,000 TL IN THE STREET.", s.completedSentence);
    EXPECT_NE("", p.scripted.fileBytes("!CSTUDE.ZF2")) << "the stop screen saved no score file";
}

}  // namespace
}  // namespace zafirek
