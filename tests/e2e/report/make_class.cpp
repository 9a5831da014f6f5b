// Makes a folder of score files for the report benchmark and the browser
// test: a few lessons played through the real program with the scripted back
// end, then saved under many students' names by the program's own writer.
//   zafirek_make_class FOLDER COUNT [formulas]
// With "formulas", names and typed answers hold what a spreadsheet could take
// for a formula, after commas, semicolons and quotes too.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "lesson/lesson_driver.h"
#include "lesson_player.h"
#include "records/score_file.h"
#include "report/score_reader.h"

namespace zafirek {
namespace {

// Real names of a class, in code page 857, for small folders.
constexpr const char* kClassNames[] = {
    "AY\x9E"
    "E",
    "MEHMET",
    "\x80"
    "A\xA6"
    "LA",
    "EL\x98"
    "F",
    "MUSTAFA",
    "ZEYNEP",
    "EMRE",
    "\x9E"
    "EYMA",
    "BURAK",
    "DEN\x98"
    "Z",
    "\x98"
    "REM",
    "OZAN",
    "G\x9A"
    "L",
    "HAKAN",
    "SELIN",
    "TOLGA",
    "\x9A"
    "M\x98"
    "T",
    "KEREM",
    "ECE",
    "BARI\x9E",
    "NAZ",
    "CEM",
    "DEFNE",
    "ALI",
    "ASLI",
    "ONUR",
    "PINAR",
    "SERKAN",
    "YA\x9E"
    "AR",
    "EBRU",
};
constexpr const char* kSections[] = {"OPA", "OPB", "OPC"};
constexpr const char* kFormulaNames[] = {"EV;=1+1", "@SUM(1", "-2+3", "\"=A\",=B", "+1;-1", "A;@B"};
constexpr const char* kFormulaAnswers[] = {"X;=1+1;", "=HYPERLINK(\"X\")", "A,+1",
                                           "Q; @A",   "\"=1\";=2",         "-2+3"};
bool formulas = false;

// The caller's seed moves on with each call, and unsigned wrap-around keeps the arithmetic
// defined. The result is 15 bits, 0 to 32767; a fixed starting seed gives the same numbers in
// every run.
unsigned nextRandom(unsigned& seed) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
}

struct Template {
    WordLog log;
    long long score = 0;
};

// Plans the mistakes word by word first, then lets the scripted player work through the lesson and
// returns what it left behind. The seed depends on index alone, so a template can be repeated.
Template playTemplate(int index) {
    test::LessonPlayer p;
    p.loginName = "TEMPLATE";
    unsigned seed = 7919u * static_cast<unsigned>(index + 1);
    const std::vector<ListedVerb>& verbs = listedVerbs();
    for (int w = 1; w <= static_cast<int>(verbs.size()); ++w) {
        const ListedVerb& v = verbs[w - 1];
        // Draws from 1 to 4 until the number is neither accepted code: code 2 with alt 3 leaves 1
        // or 4. Spelling passes alt 0, which no draw can equal.
        const auto wrongOption = [&](int code, int alt) {
            for (;;) {
                const int option = static_cast<int>(nextRandom(seed) % 4) + 1;
                if (option != code && option != alt) return option;
            }
        };
        if (nextRandom(seed) % 100 < 18) p.wrongSpelling[w] = {wrongOption(v.spellingCode, 0)};
        if (nextRandom(seed) % 100 < 22) {
            p.wrongPronunciation[w] = {wrongOption(v.pronunciationCode, v.altPronunciationCode)};
        }
        // The first six words take six consecutive entries modulo 6, so every formula answer turns
        // up once per template: with index 0, word 1 takes entry 1 and word 6 entry 0.
        if (formulas && w <= 6) {
            p.wrongAnswers[w] = {kFormulaAnswers[(w + index) % 6]};
        } else if (nextRandom(seed) % 100 < 25) {
            const std::string forms[] = {v.base + "ED", v.answer.substr(0, v.answer.size() - 1),
                                         v.answer + "ED", v.base + "D"};
            std::string form = forms[nextRandom(seed) % 4];
            // A made-up form can happen to be right: with base WORK and answer WORKED, adding ED
            // gives the answer, so it becomes WORKEDS and stays a mistake.
            if (form == v.answer) form += "S";
            p.wrongAnswers[w] = {form};
        }
    }
    // Templates 3, 7, 11 and so on get an F10 at a word from 10 to 69: index 3 gives 10 + 21 = 31,
    // index 11 gives 10 + 77 % 60 = 27.
    if (index % 4 == 3) {
        const int stopAt = 10 + (index * 7) % 60;
        // Captured by value, because play() uses the condition after stopAt has gone out of scope.
        p.pressF10When = [stopAt](const test::LessonPlayer& q) {
            return q.state.wordNumber == stopAt;
        };
    }
    p.play();
    return {p.state.wordLog, p.state.roster[1].score};
}

// The scripted back end, with every save written into the folder.
class FolderPlatform final : public Platform {
public:
    explicit FolderPlatform(std::string folder) : folder_(std::move(folder)) {}
    ScriptedPlatform scripted;

    void present(const Pixels& pixels) override { scripted.present(pixels); }
    bool takeKey(std::string& keyText) override { return scripted.takeKey(keyText); }
    Ticks now() override { return scripted.now(); }
    void waitUntil(Ticks deadline) override { scripted.waitUntil(deadline); }
    bool closeRequested() override { return false; }
    void queueTone(double toneHz, Ticks durationTicks) override {
        scripted.queueTone(toneHz, durationTicks);
    }
    void waitTonesDone() override {}
    LocalTime localTime() override { return scripted.localTime(); }
    int saveFile(const std::string& name, std::string_view bytes) override {
        // Binary mode writes the bytes as given, and opening replaces a file of the same name. A
        // stream that could not be opened gives 5.
        std::ofstream out(folder_ + "/" + name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return out ? 0 : 5;
    }
    int checkProgram(const std::string& name) override { return scripted.checkProgram(name); }
    int execProgram(const std::string& name) override { return scripted.execProgram(name); }
    void restoreDisplay() override {}

private:
    std::string folder_;
};

}  // namespace
}  // namespace zafirek

int main(int argc, char** argv) {
    using namespace zafirek;
    if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "formulas")) {
        std::fprintf(stderr, "usage: zafirek_make_class FOLDER COUNT [formulas]\n");
        return 2;
    }
    formulas = argc == 4;
    const int count = std::atoi(argv[2]);
    constexpr int kTemplates = 24;
    std::vector<Template> templates;
    // Must follow the setting of formulas, which playTemplate reads. Lessons are played only here,
    // so a large class still costs 24 of them: student 24 takes the log of template 0 again.
    for (int t = 0; t < kTemplates; ++t) templates.push_back(playTemplate(t));

    FolderPlatform platform(argv[1]);
    Console console(platform);
    LessonState state;
    constexpr int kClassSize = static_cast<int>(sizeof kClassNames / sizeof kClassNames[0]);
    for (int i = 0; i < count; ++i) {
        setStartTexts(state);
        state.playerCount = 1;
        state.currentPlayer = 1;
        const Template& t = templates[i % kTemplates];
        std::string name;
        if (formulas) {
            name = kFormulaNames[i % 6];
            if (i >= 6) name += std::to_string(i / 6);
            name.resize(std::min<std::size_t>(name.size(), 8));
        } else if (count <= kClassSize) {
            name = kClassNames[i];
        } else {
            // A file's name holds 5 letters of the login name: past 99,999
            // students, a letter from K on and 4 digits of base 36.
            char numbered[16];
            if (i < 100000) {
                std::snprintf(numbered, sizeof numbered, "%05dKID", i);
            } else {
                constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
                int rest = i - 100000;
                // Fills four digits from the right, then the letter from what is left: student
                // 100,000 is K0000KID, 100,036 is K0010KID, and L0000KID comes 36^4 = 1,679,616
                // students after the first.
                for (int d = 4; d >= 1; --d, rest /= 36) numbered[d] = kDigits[rest % 36];
                numbered[0] = static_cast<char>('K' + rest % 16);
                // Also puts the terminating zero, without which the array, never cleared, would
                // not be a string.
                std::snprintf(numbered + 5, sizeof numbered - 5, "KID");
            }
            name = numbered;
        }
        state.roster[1] = {name, kSections[i % 3], t.score};
        state.wordLog = t.log;
        state.namesAndSections.clear();
        // Days stop at 28 and hours run from 9 to 16, so the time is valid for every student:
        // number 10 saves on day 11 at 11:10:10.
        platform.scripted.setClock({2026, 12, 1 + i % 28, 9 + i % 8, i % 60, (i * 7) % 60, 0});
        console.clear();
        saveScores(state, console);
        // Every tenth student's teacher saved twice.
        if (i % 10 == 0) saveScores(state, console);
    }
    return 0;
}
