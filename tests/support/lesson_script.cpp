/*
 * Turns a catalogue into timed keys by keeping a running tick that follows the lesson from word to
 * word.
 */
#include "support/lesson_script.h"

namespace zafirek {

Ticks scriptRightLesson(ScriptedPlatform& platform, const VerbCatalogue& catalogue) {
    platform.key(0, "S");
    platform.typeLine(0, "ALI");
    platform.typeLine(0, "OPA");
    platform.key(0, "C");
    platform.typeLine(0, "3");
    constexpr Ticks dwell = 10000;  // FAST
    Ticks now = 0;
    for (int word = 1; word <= kCatalogueSlots && catalogue[word].base != "EOF"; ++word) {
        const VerbRecord& verb = catalogue[word];
        // Code n is picked after n - 1 dwells and a half: code 3 adds 1000 + 2 * 10000 + 5000 =
        // 26000 ticks.
        now += 1000 + (verb.spellingCode - 1) * dwell + dwell / 2;
        platform.key(now, "P");
        now += 6 * dwell + (verb.pronunciationCode - 1) * dwell + dwell / 2;
        platform.key(now, "P");
        platform.typeLine(now + 1, verb.answer);
        platform.key(now + 2, "B");
        now += 6 * dwell + 1000 + 1500 + 29000;
    }
    return now;
}

}  // namespace zafirek
