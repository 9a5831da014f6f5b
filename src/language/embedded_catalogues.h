// The catalogues built into a program that has no disk to find them on (the
// browser's report): the .mo bytes of po/<language>.po.
#pragma once

#include <string_view>

namespace zafirek {

// The catalogue of `language` ("tr"), empty for a language without one.
std::string_view embeddedCatalogue(std::string_view language);

}  // namespace zafirek
