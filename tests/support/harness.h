// A console on the scripted back end with a fresh lesson state, and the
// screen read back from its pixels.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"
#include "lesson/lesson_state.h"
#include "support/scripted_platform.h"
#include "surface/screen_reader.h"

namespace zafirek::test {

struct Harness {
    ScriptedPlatform platform;
    Console console{platform};
    LessonState state;

    ScreenText screen() const { return readScreen(console.pixels()); }
    // Row r (1-25) as read back from the pixels: 40 bytes.
    std::string row(int r) const { return screen().rows.at(r - 1); }
    // Row r with the blanks at its end removed.
    std::string trimmedRow(int r) const;
    // Arms the abort key with a handler that does nothing, runs `body`, and
    // tells whether the abort key abandoned it (the script running out does not).
    bool abortedBy(const std::function<void()>& body);
    // Runs `body` until it returns (false) or the script runs out (true).
    bool runUntilStuck(const std::function<void()>& body);
    // Writes the screen as a PNG (scale 3), for a person to look at.
    void savePng(const std::string& path) const;
    // One player logged in and on turn, as after the login.
    void seatPlayer(const std::string& loginName, const std::string& section, long long score);
    // One more player of the same machine, after those seated, not on turn.
    void addPlayer(const std::string& loginName, long long score);
    // Fills the state as the start-up does: legends, eraser, accumulators, catalogue.
    void prepareLesson();
};

// Compares the screen with tests/golden/<name>.txt; ZAFIREK_UPDATE_GOLDEN=1
// writes the file instead. Returns "" when equal, else a readable diff. With
// ZAFIREK_SCREEN_PNG_DIR set, the screen is also written there as <name>.png.
std::string compareGolden(const Pixels& pixels, const std::string& name);

}  // namespace zafirek::test

#define EXPECT_GOLDEN(harness, name) \
    EXPECT_EQ("", ::zafirek::test::compareGolden((harness).console.pixels(), name))
