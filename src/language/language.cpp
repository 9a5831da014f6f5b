#include "language/language.h"

#include <clocale>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#ifndef __EMSCRIPTEN__
#include <langinfo.h>
#include <libintl.h>
#endif

namespace zafirek {
namespace {

constexpr const char* kDomain = "zafirek2";

// A .mo file read in place: the pairs of texts sorted by their English, as
// msgfmt writes them.
class MoCatalogue {
public:
    void use(std::string_view bytes) {
        bytes_ = {};
        count_ = 0;
        if (bytes.size() < 28) return;
        const std::uint32_t magic = word(bytes, 0);
        swapped_ = magic == 0xde120495u;
        if (!swapped_ && magic != 0x950412deu) return;
        bytes_ = bytes;
        count_ = read(8);
        originals_ = read(12);
        translations_ = read(16);
        if (originals_ > bytes.size() || translations_ > bytes.size() ||
            count_ > (bytes.size() - std::max(originals_, translations_)) / 8) {
            bytes_ = {};
            count_ = 0;
            return;
        }
        // The header's Plural-Forms: only whether the language has one form or two.
        const std::string_view header = find(std::string_view("", 0));
        const std::size_t at = header.find("nplurals=");
        singleForm_ = at != std::string_view::npos && header.substr(at + 9, 1) == "1";
    }

    bool active() const { return count_ != 0; }

    // The translation of `key` (English, or context "\4" English, or the
    // forms joined by NUL), empty when there is none.
    std::string_view find(std::string_view key) const {
        std::uint32_t low = 0;
        std::uint32_t high = count_;
        while (low < high) {
            const std::uint32_t middle = low + (high - low) / 2;
            const int order = key.compare(text(originals_ + 8 * middle));
            if (order == 0) return text(translations_ + 8 * middle);
            if (order < 0) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        return {};
    }

    // The one of a translation's forms the count takes.
    std::string_view form(std::string_view forms, unsigned long count) const {
        const std::size_t end = forms.find('\0');
        if (singleForm_ || count == 1 || end == std::string_view::npos) {
            return forms.substr(0, end);
        }
        return forms.substr(end + 1, forms.find('\0', end + 1) - end - 1);
    }

private:
    static std::uint32_t word(std::string_view bytes, std::size_t at) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    }
    std::uint32_t read(std::size_t at) const {
        const std::uint32_t value = word(bytes_, at);
        return swapped_ ? __builtin_bswap32(value) : value;
    }
    // The text a table entry (length, offset) names; empty when it lies outside.
    std::string_view text(std::uint32_t entry) const {
        const std::uint32_t length = read(entry);
        const std::uint32_t offset = read(entry + 4);
        if (offset > bytes_.size() || length >= bytes_.size() - offset) return {};
        return bytes_.substr(offset, length);
    }

    std::string_view bytes_;
    bool swapped_ = false;
    bool singleForm_ = false;
    std::uint32_t count_ = 0;
    std::uint32_t originals_ = 0;
    std::uint32_t translations_ = 0;
};

MoCatalogue& givenCatalogue() {
    static MoCatalogue catalogue;
    return catalogue;
}

// The texts handed out live as long as the catalogue; a translation that is
// not NUL-ended in place (a form of a plural) is kept here.
const char* kept(std::string_view text) {
    static std::string forms[2];
    static int next = 0;
    std::string& slot = forms[next];
    next ^= 1;
    slot.assign(text);
    return slot.c_str();
}

#ifndef __EMSCRIPTEN__
// The catalogues: beside a program run from its build tree, else under the
// prefix the program is installed in (so a copy installed elsewhere finds its
// own), else where the build put them.
std::string catalogueFolder(const char* programPath) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error && programPath) self = programPath;
    if (!self.empty()) {
        const std::filesystem::path folder = self.parent_path();
        for (const std::filesystem::path& candidate :
             {folder / "locale", folder / ".." / ZAFIREK_RELATIVE_LOCALEDIR}) {
            if (std::filesystem::is_directory(candidate, error)) return candidate.string();
        }
    }
    return ZAFIREK_LOCALEDIR;
}
#endif

}  // namespace

void useLocaleLanguage([[maybe_unused]] const char* programPath) {
#ifndef __EMSCRIPTEN__
    std::setlocale(LC_MESSAGES, "");
    bindtextdomain(kDomain, catalogueFolder(programPath).c_str());
    // The texts in the encoding of the user's terminal, without taking the
    // character type for the whole program: the window's input methods and
    // the lesson keep the one they start with (the terminal takes its own).
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        bind_textdomain_codeset(kDomain, nl_langinfo(CODESET));
        std::setlocale(LC_CTYPE, before.c_str());
    }
#endif
}

void useCatalogue(std::string_view moBytes) { givenCatalogue().use(moBytes); }

const char* tr(const char* english) {
    const MoCatalogue& catalogue = givenCatalogue();
    if (catalogue.active()) {
        const std::string_view found = catalogue.find(english);
        return found.empty() ? english : found.data();
    }
#ifndef __EMSCRIPTEN__
    return dgettext(kDomain, english);
#else
    return english;
#endif
}

const char* trc(const char* context, const char* english) {
    const std::string key = std::string(context) + '\4' + english;
    const MoCatalogue& catalogue = givenCatalogue();
    if (catalogue.active()) {
        const std::string_view found = catalogue.find(key);
        return found.empty() ? english : found.data();
    }
#ifndef __EMSCRIPTEN__
    const char* found = dgettext(kDomain, key.c_str());
    return found == key.c_str() || std::strcmp(found, key.c_str()) == 0 ? english : found;
#else
    return english;
#endif
}

const char* trn(const char* one, const char* many, unsigned long count) {
    const MoCatalogue& catalogue = givenCatalogue();
    if (catalogue.active()) {
        const std::string key = std::string(one) + '\0' + many;
        const std::string_view found = catalogue.find(key);
        if (found.empty()) return count == 1 ? one : many;
        return kept(catalogue.form(found, count));
    }
#ifndef __EMSCRIPTEN__
    return dngettext(kDomain, one, many, count);
#else
    return count == 1 ? one : many;
#endif
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        if (pattern[at] == '{' && at + 2 < pattern.size() && pattern[at + 2] == '}' &&
            pattern[at + 1] >= '1' && pattern[at + 1] <= '9') {
            const std::size_t index = static_cast<std::size_t>(pattern[at + 1] - '1');
            if (index < values.size()) {
                out += values.begin()[index];
                at += 2;
                continue;
            }
        }
        out += pattern[at];
    }
    return out;
}

Conventions conventions() {
    Conventions chosen;
    // TRANSLATORS: how a date is written: {D} day and {M} month in two digits,
    // {Y} year in four; for example "{D}.{M}.{Y}". A spreadsheet in your
    // language should read it as a date.
    chosen.datePattern = trc("date form", "{Y}-{M}-{D}");
    // TRANSLATORS: the field separator of the CSV files, one character: the one a
    // spreadsheet in your language expects (";" where the decimal separator is ",").
    const std::string_view separator = trc("CSV field separator", ",");
    // TRANSLATORS: the decimal separator of numbers, one character.
    const std::string_view decimal = trc("decimal separator", ".");
    if (separator.size() == 1) chosen.csvSeparator = separator[0];
    if (decimal.size() == 1) chosen.decimalSeparator = decimal[0];
    return chosen;
}

std::string localDate(std::string_view date) {
    const auto digits = [&](std::size_t from, std::size_t count) {
        for (std::size_t i = from; i < from + count; ++i) {
            if (date[i] < '0' || date[i] > '9') return false;
        }
        return true;
    };
    if (date.size() != 10 || date[2] != '-' || date[5] != '-' || !digits(0, 2) || !digits(3, 2) ||
        !digits(6, 4)) {
        return std::string(date);
    }
    const std::string pattern = conventions().datePattern;
    std::string out;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        if (pattern.compare(at, 3, "{D}") == 0) {
            out += date.substr(3, 2);
        } else if (pattern.compare(at, 3, "{M}") == 0) {
            out += date.substr(0, 2);
        } else if (pattern.compare(at, 3, "{Y}") == 0) {
            out += date.substr(6, 4);
        } else {
            out += pattern[at];
            continue;
        }
        at += 2;
    }
    return out;
}

std::size_t textColumns(std::string_view text) {
    std::size_t columns = 0;
    for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

}  // namespace zafirek
