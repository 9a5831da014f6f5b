// The temporary files of a save: how they are named, and how the next save
// of the same score file clears away those that a killed save left.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <string>

namespace zafirek {

// A temporary file left unmodified this long belongs to no save that still
// runs: a save writes its few kilobytes in well under a second. The process
// and the lock named by a temporary file say nothing across machines (two
// PCs on one network folder), so its age is what makes sure.
inline constexpr time_t kTemporarySafeAgeSeconds = 60 * 60;

// "." + name + "." + pid + "." + serial + ".tmp"
std::string temporaryName(const std::string& name, pid_t pid, unsigned serial);

// Removes, in the directory `dirFd`, the temporary files of `name` whose save
// is over for good: named exactly as temporaryName makes them, plain files of
// ours, their process gone here, their lock free, and last modified at least
// kTemporarySafeAgeSeconds before `now` (the time of a file just made in that
// directory: the file system's own clock). Nothing else is touched.
void removeDeadTemporaries(int dirFd, const std::string& name, const timespec& now);

}  // namespace zafirek
