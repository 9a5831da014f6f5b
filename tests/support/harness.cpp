/*
 * Prepares lesson state for a test, runs lesson code on scripted input and compares screens with
 * stored text. The run helpers turn the exceptions that end a script or abort a lesson into a
 * bool, so tests need no try blocks. A golden check reads the pixels back as text and returns an
 * empty string on a match, otherwise a message for the failure.
 */
#include "support/harness.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "lesson/lesson_driver.h"
#include "support/png.h"

namespace zafirek::test {

std::string Harness::trimmedRow(int r) const {
    std::string text = row(r);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// False means the body returned by itself. Other exceptions pass through, a ControlTransfer among
// them.
bool Harness::runUntilStuck(const std::function<void()>& body) {
    try {
        body();
        return false;
    } catch (const ScriptExhausted&) {
        return true;
    }
}

void writePng(const Pixels& pixels, const std::string& path);

// The key is armed before the body runs. Only a transfer of kind Abort gives true; a normal
// return, another kind or an exhausted script gives false.
bool Harness::abortedBy(const std::function<void()>& body) {
    console.armAbortKey();
    console.setAbortHandler([] {});
    try {
        body();
    } catch (const ControlTransfer& transfer) {
        return transfer.kind == ControlTransfer::Kind::Abort;
    } catch (const ScriptExhausted&) {
    }
    return false;
}

void Harness::savePng(const std::string& path) const { writePng(console.pixels(), path); }

void Harness::seatPlayer(const std::string& loginName, const std::string& section,
                         long long score) {
    // Players are counted from 1, so roster[1] is the first.
    state.playerCount = 1;
    state.currentPlayer = 1;
    state.roster[1].loginName = loginName;
    state.roster[1].section = section;
    state.roster[1].score = score;
}

void Harness::addPlayer(const std::string& loginName, long long score) {
    // Raised first, so that the count is also the new player's index: after seatPlayer, 2. The
    // turn stays where it was.
    ++state.playerCount;
    state.roster[state.playerCount].loginName = loginName;
    state.roster[state.playerCount].score = score;
}

void Harness::prepareLesson() {
    setStartTexts(state);
    loadCatalogue(state.catalogue, console);
    console.enterGraphicsMode();
}

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

void writePng(const Pixels& pixels, const std::string& path) {
    std::ofstream(path, std::ios::binary) << encodePng(pixels, 3);
}

std::string compareGolden(const Pixels& pixels, const std::string& name) {
    const std::string path = std::string(ZAFIREK_GOLDEN_DIR) + "/" + name + ".txt";
    const std::string actual = dumpScreen(readScreen(pixels));
    if (const char* pngDir = std::getenv("ZAFIREK_SCREEN_PNG_DIR"); pngDir && *pngDir) {
        writePng(pixels, std::string(pngDir) + "/" + name + ".png");
    }
    // Update mode overwrites the golden file and reports a match without comparing.
    if (const char* update = std::getenv("ZAFIREK_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(path, std::ios::binary) << actual;
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "no golden file " + path + " (run with ZAFIREK_UPDATE_GOLDEN=1)\nactual:\n" + actual;
    std::ostringstream expectedText;
    expectedText << in.rdbuf();
    if (expectedText.str() == actual) return {};

    const auto expected = splitLines(expectedText.str());
    const auto got = splitLines(actual);
    std::string diff = "screen differs from " + path + ":\n";
    // Runs to the longer of the two, with missing lines taken as empty. A difference only in the
    // final newline lists no lines, but the heading still makes the check fail.
    for (size_t i = 0; i < std::max(expected.size(), got.size()); ++i) {
        const std::string e = i < expected.size() ? expected[i] : "";
        const std::string g = i < got.size() ? got[i] : "";
        if (e != g) diff += "  expected " + e + "\n  actual   " + g + "\n";
    }
    return diff;
}

}  // namespace zafirek::test
