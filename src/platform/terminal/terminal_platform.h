// The text-terminal back end (ncurses).
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace zafirek {

// nullptr when standard input and output are not a terminal; `whyNot` says why.
std::unique_ptr<Platform> openTerminalPlatform(std::string& whyNot);

}  // namespace zafirek
