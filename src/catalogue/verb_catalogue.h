// The built-in verb list, the category codes with their labels and legends,
// and the loader that fills the verb table.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace zafirek {

class Console;

struct VerbRecord {
    std::string base;
    std::string past;
    int spellingCode = 0;
    int pronunciationCode = 0;
    std::string sentence;
    std::string answer;
    int altPronunciationCode = 0;  // 0: no second right pronunciation
};

inline constexpr int kCatalogueSlots = 100;

// Slots 1 to 100; slot 0 is unused so that slot n is entry n.
struct VerbCatalogue {
    std::array<VerbRecord, kCatalogueSlots + 1> slots{};
    const VerbRecord& operator[](int n) const { return slots.at(n); }
};

enum class CategorySet { Spelling, Pronunciation };

inline constexpr std::string_view kSpellingLegend = "  ED         D         IED      OTHER";
inline constexpr std::string_view kNumberLegend = "   1         2          3         4   ";
inline constexpr std::string_view kPronunciationLegend = "   D         T          ED      OTHER";

// Labels of codes 1-4; "" for any other code.
std::string_view spellingLabel(int code);
std::string_view pronunciationLabel(int code);
std::string_view categoryLabel(CategorySet set, int code);

// The built-in list as its 512 text items: seven per record, then "EOF".
std::span<const std::string_view> builtInVerbList();

// Fills `catalogue` afresh from `items`; a list that runs out before its
// sentinel and before slot 100 ends the program with error 4.
void loadCatalogue(VerbCatalogue& catalogue, std::span<const std::string_view> items,
                   Console& console);
inline void loadCatalogue(VerbCatalogue& catalogue, Console& console) {
    loadCatalogue(catalogue, builtInVerbList(), console);
}

}  // namespace zafirek
