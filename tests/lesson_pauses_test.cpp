// Every named pause of the lesson against the number the lesson's own
// description gives it. The other tests count time by these names, so a
// changed number would pass them all; here it cannot.
#include "lesson/lesson_pauses.h"

#include <gtest/gtest.h>

namespace zafirek {
namespace {

TEST(LessonPauses, EachNamedPauseHasItsNumber) {
    const struct {
        const char* what;
        long long named;
        long long given;
    } cases[] = {
        {"slow dwell", kSlowDwellTicks, 30000},
        {"medium dwell", kMediumDwellTicks, 20000},
        {"fast dwell", kFastDwellTicks, 10000},
        {"rising label rows, 18 up to 13", kLabelRiseSteps, 6},
        {"spelling: the base form alone", kSpellingBaseFormTicks, 1000},
        {"spelling: WRONG on", kSpellingWrongOnTicks, 5000},
        {"spelling: WRONG off", kSpellingWrongOffTicks, 2200},
        {"spelling: after a wrong pick", kSpellingAfterWrongTicks, 2000},
        {"pronunciation: WRONG on", kPronunciationWrongOnTicks, 2500},
        {"pronunciation: WRONG off", kPronunciationWrongOffTicks, 1500},
        {"sentence: WRONG on", kSentenceWrongOnTicks, 1500},
        {"sentence: WRONG off", kSentenceWrongOffTicks, 1500},
        {"sentence: the right answer shown", kAnswerShownTicks, 1000},
        {"sentence: the completed sentence", kCompletedShownTicks, 1500},
        {"sentence: time to read it", kReadingTicks, 29000},
        {"WRONG flashes", kWrongFlashes, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.given, c.named) << c.what;
    }
}

}  // namespace
}  // namespace zafirek
