// The built-in verb list, the loader and the category labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/harness.h"

namespace zafirek::test {
namespace {

// A verb takes seven items, so 73 verbs and the closing "EOF" make 73 * 7 + 1 = 512. The sentinel
// is stored as well, in slot 74, with its other fields empty, and the slot after it stays blank.
TEST(Catalogue, BuiltInListLoadsSeventyThreeVerbsAndTheSentinel) {
    Harness h;
    loadCatalogue(h.state.catalogue, h.console);
    const VerbCatalogue& cat = h.state.catalogue;
    EXPECT_EQ(512u, builtInVerbList().size());
    const VerbRecord& find = cat[73];
    EXPECT_EQ("FIND", find.base);
    EXPECT_EQ("FOUND", find.past);
    EXPECT_EQ(4, find.spellingCode);
    EXPECT_EQ(4, find.pronunciationCode);
    EXPECT_EQ("I ------ 1,000 TL IN THE STREET.", find.sentence);
    EXPECT_EQ("FOUND", find.answer);
    EXPECT_EQ(1, find.altPronunciationCode);
    EXPECT_EQ("EOF", cat[74].base);
    EXPECT_EQ("", cat[74].past);
    EXPECT_EQ(0, cat[74].spellingCode);
    EXPECT_EQ("", cat[75].base);

    // 20 characters, 20 blanks and 23 characters make 63; the blanks put "COULDN'T" exactly 40
    // characters, one screen row, after the sentence's start.
    EXPECT_EQ(63u, cat[57].sentence.size());
    EXPECT_EQ("I ------ MY KEY SO I" + std::string(20, ' ') + "COULDN'T OPEN THE DOOR.",
              cat[57].sentence);
    EXPECT_EQ("THE ACCIDENT ------- AT 4:00.", cat[47].sentence);
}

TEST(Catalogue, PropertiesTheLessonReliesOn) {
    Harness h;
    loadCatalogue(h.state.catalogue, h.console);
    // Indexed by the codes themselves, 0 to 4; slot 0 counts the verbs that have no such code.
    int spelling[5] = {}, pronunciation[5] = {}, alternative[5] = {};
    for (int n = 1; n <= 73; ++n) {
        SCOPED_TRACE(n);
        const VerbRecord& v = h.state.catalogue[n];
        EXPECT_EQ(v.past, v.answer);
        // An ASSERT, because the lines below use the position as an index and would make no sense
        // without a dash.
        const size_t dash = v.sentence.find('-');
        ASSERT_NE(std::string::npos, dash);
        const size_t end = v.sentence.find_first_not_of('-', dash);
        // `end` is the first character after the run of dashes, so the difference is the marker's
        // length: seven in sentence 47, six in the others.
        EXPECT_EQ(n == 47 ? 7u : 6u, end - dash);
        EXPECT_EQ(' ', v.sentence[end]);
        EXPECT_EQ(' ', v.sentence[dash - 1]);
        EXPECT_EQ(std::string::npos, v.sentence.find('-', end)) << "one marker only";
        EXPECT_LE(v.base.size(), 10u);
        EXPECT_LE(v.past.size(), 11u);
        EXPECT_NE(v.pronunciationCode, v.altPronunciationCode);
        ++spelling[v.spellingCode];
        ++pronunciation[v.pronunciationCode];
        ++alternative[v.altPronunciationCode];
    }
    // The four counts add up to 73, so no verb is without a spelling code; the same holds for the
    // pronunciation codes below.
    EXPECT_EQ((std::vector<int>{26, 14, 5, 28}), std::vector<int>(spelling + 1, spelling + 5));
    EXPECT_EQ((std::vector<int>{30, 11, 6, 26}),
              std::vector<int>(pronunciation + 1, pronunciation + 5));
    // 54 + 6 + 13 = 73: a second accepted pronunciation is only ever code 1 or 2, and 54 verbs
    // have none.
    EXPECT_EQ(54, alternative[0]);
    EXPECT_EQ(6, alternative[1]);
    EXPECT_EQ(13, alternative[2]);
}

// FNV-1a over every item of the built-in list, each followed by a zero byte, so
// that a changed character, a moved blank or two records that swap codes fail.
TEST(Catalogue, ChecksumOfTheWholeBuiltInList) {
    // The standard 64-bit FNV start value; 1a means that the byte is mixed in before the
    // multiplication, so the two steps in `add` cannot change places.
    std::uint64_t hash = 0xcbf29ce484222325;
    const auto add = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 0x100000001b3;
    };
    for (std::string_view item : builtInVerbList()) {
        for (char c : item) add(static_cast<unsigned char>(c));
        // Without it "AB", "C" and "A", "BC" would give the same sum.
        add(0);
    }
    EXPECT_EQ(0x1eafe35ddc824a97u, hash);
}

// Collects the numbers of the verbs that break a pattern and compares the whole lists at the end,
// so a failure shows which verbs changed.
TEST(Catalogue, PropertiesOfTheSentencesAndForms) {
    Harness h;
    loadCatalogue(h.state.catalogue, h.console);
    std::vector<int> questions, unpunctuated, dotBeforeMarker, pastIsBase;
    int fullStops = 0;
    for (int n = 1; n <= 73; ++n) {
        SCOPED_TRACE(n);
        const VerbRecord& v = h.state.catalogue[n];
        const std::string& s = v.sentence;
        switch (s.back()) {
            case '.': ++fullStops; break;
            case '?': questions.push_back(n); break;
            default: unpunctuated.push_back(n);
        }
        const size_t marker = s.find(" -");
        ASSERT_NE(std::string::npos, marker);
        // Adding 1 turns the index into a column counted from 1.
        EXPECT_GE(s.find('-') + 1, 3u) << "the marker starts at column 3 or later";
        // A sentence without a full stop gives npos, which is larger than any marker position, so
        // it is not listed.
        if (s.find('.') < marker) dotBeforeMarker.push_back(n);
        if (v.past == v.base) pastIsBase.push_back(n);
        if (n == 57) {
            EXPECT_EQ(63u, s.size());
        } else {
            EXPECT_GE(s.size(), 18u);
            EXPECT_LE(s.size(), 36u);
        }
        // Sentence 57 is left out for its run of 20 blanks.
        if (n != 57) {
            EXPECT_EQ(std::string::npos, s.find("  ")) << "single blanks between words";
        }
        for (char c : s) {
            const bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                 std::string_view(" -,:$'.?").find(c) != std::string_view::npos;
            EXPECT_TRUE(allowed) << c;
        }
        for (const std::string* text : {&v.base, &v.past, &v.sentence}) {
            EXPECT_NE(' ', text->front());
            EXPECT_NE(' ', text->back());
            EXPECT_TRUE(std::none_of(text->begin(), text->end(),
                                     [](char c) { return c >= 'a' && c <= 'z'; }));
        }
    }
    // 65 full stops, 7 question marks and one sentence with neither cover all 73.
    EXPECT_EQ(65, fullStops);
    EXPECT_EQ((std::vector<int>{3, 20, 22, 31, 40, 50, 72}), questions);
    EXPECT_EQ((std::vector<int>{59}), unpunctuated);
    EXPECT_EQ("I ------ TO MAKE AN AIRPLANE", h.state.catalogue[59].sentence);
    EXPECT_EQ((std::vector<int>{17, 30}), dotBeforeMarker);
    EXPECT_EQ((std::vector<int>{12, 21, 27, 33, 64}), pastIsBase);
    EXPECT_EQ("UNDERSTAND", h.state.catalogue[52].base);
    EXPECT_EQ("INTERVIEWED", h.state.catalogue[48].past);
}

// Three loads into one catalogue: near misses of the sentinel before a real one, a list that is
// nothing but the sentinel, and a list that has no sentinel at all.
TEST(Catalogue, LoaderStopsAtTheExactSentinelOrAfterSlotHundred) {
    Harness h;
    const auto record = [](std::string base) {
        return std::vector<std::string>{base, "P", "1", "2", "S ---- X", "P", "0"};
    };
    std::vector<std::string> texts;
    // "EOF " with a blank and "eof" in small letters must load as ordinary verbs, since only the
    // exact text ends the list.
    for (const char* base : {"EOF ", "eof", "GO"}) {
        auto r = record(base);
        texts.insert(texts.end(), r.begin(), r.end());
    }
    texts.push_back("EOF");
    texts.push_back("NEVER READ");
    // The views point into `texts`, which must not grow or change from here on.
    std::vector<std::string_view> items(texts.begin(), texts.end());
    VerbCatalogue cat;
    loadCatalogue(cat, items, h.console);
    EXPECT_EQ("EOF ", cat[1].base) << "not the sentinel";
    EXPECT_EQ("eof", cat[2].base);
    EXPECT_EQ(2, cat[3].pronunciationCode);
    EXPECT_EQ("EOF", cat[4].base);
    EXPECT_EQ("", cat[5].base);

    std::vector<std::string_view> first = {"EOF"};
    loadCatalogue(cat, first, h.console);
    EXPECT_EQ("EOF", cat[1].base);
    // The load before left "eof" in slot 2, so an empty slot shows that old entries are cleared.
    EXPECT_EQ("", cat[2].base) << "loaded afresh";

    std::vector<std::string> many;
    // 101 full records, one more than the slots take. The loader has to stop by itself after the
    // hundredth, without running on for a sentinel.
    for (int n = 0; n < 101; ++n) {
        // append, not "V" + ...: g++ 12 at -O3 warns falsely (-Wrestrict) on the latter.
        auto r = record(std::string("V").append(std::to_string(n + 1)));
        many.insert(many.end(), r.begin(), r.end());
    }
    std::vector<std::string_view> manyItems(many.begin(), many.end());
    loadCatalogue(cat, manyItems, h.console);
    EXPECT_EQ("V100", cat[100].base);
}

// The list ends after the fourth of a record's seven items. The loader reports this by throwing
// ControlTransfer, and FAIL catches the case where it returns normally.
TEST(Catalogue, ListRunningOutIsErrorFour) {
    Harness h;
    std::vector<std::string_view> items = {"GO", "WENT", "4", "4"};
    VerbCatalogue cat;
    try {
        loadCatalogue(cat, items, h.console);
        FAIL();
    } catch (const ControlTransfer& t) {
        // The blank at the end belongs to the report.
        EXPECT_EQ("Error 4  at pgm-ctr: 210 ", t.report);
    }
}

TEST(Catalogue, Labels) {
    const char* spelling[] = {"ED", "D", "IED", "OTHER"};
    const char* pronunciation[] = {"D", "T", "ED", "OTHER"};
    for (int code = 1; code <= 4; ++code) {
        EXPECT_EQ(spelling[code - 1], spellingLabel(code));
        EXPECT_EQ(pronunciation[code - 1], pronunciationLabel(code));
    }
    // Codes outside 1 to 4 give an empty label, tested once below and once above the range.
    EXPECT_EQ("", spellingLabel(0));
    EXPECT_EQ("", pronunciationLabel(5));
    EXPECT_EQ(37u, kSpellingLegend.size());
    EXPECT_EQ(38u, kNumberLegend.size());
    EXPECT_EQ(37u, kPronunciationLegend.size());
    // The offsets pin where a label stands within its legend, so text moved inside a legend of
    // unchanged length still fails.
    EXPECT_EQ("IED", kSpellingLegend.substr(23, 3));
    EXPECT_EQ("ED", kPronunciationLegend.substr(24, 2));
}

}  // namespace
}  // namespace zafirek::test
