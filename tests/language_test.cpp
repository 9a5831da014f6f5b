// The teacher's language: the catalogue read from a .mo file's bytes, as the
// page hands it over, and the conventions it carries.
#include "language/language.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace zafirek {
namespace {

std::string turkishCatalogue() {
    std::ifstream in(ZAFIREK_CATALOGUE_DIR "/tr/LC_MESSAGES/zafirek2.mo", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Each test leaves the program's English as it found it.
class LanguageTest : public ::testing::Test {
protected:
    void TearDown() override { useCatalogue({}); }
};

TEST_F(LanguageTest, TurkishCatalogueGivesTextsAndConventions) {
    const std::string bytes = turkishCatalogue();
    ASSERT_FALSE(bytes.empty());
    useCatalogue(bytes);
    EXPECT_STREQ(tr("unknown option {1}"), "bilinmeyen seçenek {1}");
    EXPECT_STREQ(tr("a text no catalogue has"), "a text no catalogue has");
    EXPECT_EQ(localDate("03-15-2026"), "15.03.2026");
    EXPECT_EQ(conventions().csvSeparator, ';');
    EXPECT_EQ(conventions().decimalSeparator, ',');
    // Turkish counts with one form; the catalogue's plural entries still answer.
    EXPECT_STREQ(trn("{1} student", "{1} students", 1), "{1} öğrenci");
    EXPECT_STREQ(trn("{1} student", "{1} students", 7), "{1} öğrenci");
    EXPECT_STREQ(trn("no such text", "no such texts", 7), "no such texts");
}

TEST_F(LanguageTest, EnglishWithoutACatalogueOrWithABrokenOne) {
    const std::string good = turkishCatalogue();
    for (const std::string& bytes :
         {std::string(), std::string("not a catalogue at all, but long enough"), good.substr(0, 40),
          std::string(good.size(), '\xff')}) {
        useCatalogue(bytes);
        EXPECT_STREQ(tr("unknown option {1}"), "unknown option {1}");
        EXPECT_EQ(localDate("03-15-2026"), "2026-03-15");
        EXPECT_EQ(conventions().csvSeparator, ',');
        useCatalogue({});
    }
}

TEST_F(LanguageTest, DatesOtherThanTheScoreFilesFormStayAsTheyAre) {
    useCatalogue(turkishCatalogue());
    for (const char* date :
         {"", "3-15-2026", "03/15/2026", "03-15-26", "0a-15-2026", "03-15-20260"}) {
        EXPECT_EQ(localDate(date), date);
    }
}

TEST(LanguageFill, PlacesValuesWhereThePatternWantsThem) {
    EXPECT_EQ(fill("{2} seçeneğinden sonra {1}", {"'x'", "--help"}),
              "--help seçeneğinden sonra 'x'");
    // A value is never read as a pattern; a number with no value stays.
    EXPECT_EQ(fill("{1} {3} {x}", {"{2}", "b"}), "{2} {3} {x}");
    EXPECT_EQ(textColumns("Şule Öğretmen"), 13U);
}

}  // namespace
}  // namespace zafirek
