// What the real back ends share: the monotonic tick clock, local time,
// score files and the hand-over to another program.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zafirek {

Ticks monotonicTicks();
LocalTime systemLocalTime();

// Writes `bytes` as `dir`/`name` through a temporary file in the same
// directory, synced and renamed over the old name. 0 or an errno value.
int posixSaveFile(const std::string& dir, const std::string& name, std::string_view bytes);

// 0 when `name` (in the current directory unless it holds a path) is an
// executable regular file; else ENOENT, EACCES, ...
int posixCheckProgram(const std::string& name);
// execv of the program, never through a shell; returns an errno value on failure.
int posixExecProgram(const std::string& name);

}  // namespace zafirek
