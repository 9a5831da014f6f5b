// Every pause of the lesson, in ticks, named once: the lesson waits by these
// and the tests and benchmarks count time by them. Only their ratios matter.
#pragma once

#include "platform/platform.h"

namespace zafirek {

// How long the choice cursor rests on each option, and the rising label on
// each row, at the three speeds.
inline constexpr Ticks kSlowDwellTicks = 30000;
inline constexpr Ticks kMediumDwellTicks = 20000;
inline constexpr Ticks kFastDwellTicks = 10000;

// The rising label rests one dwell on each of its rows, 18 up to 13.
inline constexpr int kLabelRiseSteps = 6;

// Spelling: the base form alone before the options show; after a wrong pick,
// five "WRONG" flashes and a pause before the question comes again.
inline constexpr Ticks kSpellingBaseFormTicks = 1000;
inline constexpr Ticks kSpellingWrongOnTicks = 5000;
inline constexpr Ticks kSpellingWrongOffTicks = 2200;
inline constexpr Ticks kSpellingAfterWrongTicks = 2000;

// Pronunciation: five quicker flashes after a wrong pick.
inline constexpr Ticks kPronunciationWrongOnTicks = 2500;
inline constexpr Ticks kPronunciationWrongOffTicks = 1500;

// Sentence: flashes after a wrong answer; after the right one the answer
// alone, then the completed sentence, then time to read it.
inline constexpr Ticks kSentenceWrongOnTicks = 1500;
inline constexpr Ticks kSentenceWrongOffTicks = 1500;
inline constexpr Ticks kAnswerShownTicks = 1000;
inline constexpr Ticks kCompletedShownTicks = 1500;
inline constexpr Ticks kReadingTicks = 29000;

// Every "WRONG" feedback flashes this many times.
inline constexpr int kWrongFlashes = 5;

}  // namespace zafirek
