// The teacher's language: every text a teacher or technician reads outside the
// lesson's screens (messages, the class report, the manual) in the language the
// locale asks for, from the catalogue "zafirek2" (po/), English otherwise. The
// lesson's screens and the score file never go through here.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace zafirek {

// Native programs: the language of LANGUAGE, LC_ALL, LC_MESSAGES and LANG, as
// gettext chooses it, in the encoding of the locale's character type; only the
// messages are taken from the locale, so characters, numbers and times read as
// before. `programPath`: argv[0], whose folder may hold the catalogues of a
// build tree ("locale/").
void useLocaleLanguage(const char* programPath);

// The browser: the catalogue of one language, a .mo file's bytes (kept, not
// copied); empty bytes for English.
void useCatalogue(std::string_view moBytes);

// The text in the chosen language; `english` itself when the catalogue has none.
const char* tr(const char* english);
// The same, where one English text means two things: `context` tells them apart.
const char* trc(const char* context, const char* english);
// A text that counts something: `one` or `many` by `count`, as the language forms it.
const char* trn(const char* one, const char* many, unsigned long count);

// `pattern` with each "{1}", "{2}", ... replaced by the values in order, so a
// translation may put them where its language wants them.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);

// The conventions of the chosen language, kept in its catalogue beside its
// texts so that a translator alone sets them.
struct Conventions {
    // Writes a date given as its digits: "{D}", "{M}", "{Y}" in their order.
    std::string datePattern = "{Y}-{M}-{D}";
    char csvSeparator = ',';
    char decimalSeparator = '.';
};
Conventions conventions();

// `date` (MM-DD-YYYY, as a score file holds it) in the chosen language's form;
// anything else unchanged.
std::string localDate(std::string_view date);

// Columns a UTF-8 text takes in a terminal: one per character.
std::size_t textColumns(std::string_view text);

}  // namespace zafirek
