// The Turkish catalogue as the build made it, for tests that render in Turkish.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "language/language.h"

namespace zafirek::test {

inline std::string turkishCatalogue() {
    std::ifstream in(ZAFIREK_CATALOGUE_DIR "/tr/LC_MESSAGES/zafirek2.mo", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Turkish for as long as it lives; English again after.
struct InTurkish {
    std::string bytes = turkishCatalogue();
    InTurkish() { useCatalogue(bytes); }
    ~InTurkish() { useCatalogue({}); }
    InTurkish(const InTurkish&) = delete;
    InTurkish& operator=(const InTurkish&) = delete;
};

}  // namespace zafirek::test
