// The browser back end: the surface on a canvas, keys from the page, the beep
// through WebAudio, score files in the browser's storage, and NAVIKOR as a
// page beside this one.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace zafirek {

// Mounts the stored score folder (waiting for it) and starts taking keys.
std::unique_ptr<Platform> openWebPlatform();

// After the program ended: the page says so, repeats any error report the
// program printed, and offers to start again.
void showProgramEnded();

}  // namespace zafirek
