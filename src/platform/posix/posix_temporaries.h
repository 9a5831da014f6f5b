// The temporary files of a save: how they are named, and how the next save
// of the same score file clears away those that a killed save left.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <string>

namespace zafirek {

// A temporary file left unmodified this long belongs to no save that still
// runs: a save writes its few kilobytes in well under a second. The process
// and the lock named by a temporary file say nothing across machines (two
// PCs on one network folder), so its age is what makes sure.
inline constexpr time_t kTemporarySafeAgeSeconds = 60 * 60;

// The random part of a temporary name: this many letters of a-z and 2-7, 80 bits
// from the system's random source, so that nobody can take our name beforehand.
inline constexpr std::size_t kTemporaryRandomLetters = 16;

// A fresh random part in `part`; 0 or the errno value of the random source.
int randomTemporaryPart(std::string& part);

// "." + name + "." + pid + "." + random part + ".tmp"
std::string temporaryName(const std::string& name, pid_t pid, const std::string& randomPart);

// Removes, in the directory `dirFd`, the temporary files of `name` whose save
// is over for good: named exactly as temporaryName makes them (or as earlier
// versions did, a decimal serial in place of the random part), plain files of
// ours, their process gone here, their lock free, and last modified at least
// kTemporarySafeAgeSeconds before `now` (the time of a file just made in that
// directory: the file system's own clock). Nothing else is touched.
void removeDeadTemporaries(int dirFd, const std::string& name, const timespec& now);

}  // namespace zafirek
