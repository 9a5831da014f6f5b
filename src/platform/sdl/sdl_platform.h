// The window back end (SDL2).
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace zafirek {

// nullptr when no display can be opened; `whyNot` then says why.
std::unique_ptr<Platform> openSdlPlatform(std::string& whyNot);

}  // namespace zafirek
