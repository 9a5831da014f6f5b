// The temporary files of a save: how they are named, and how the next save
// of the same score file clears away those that a killed save left.
#pragma once

#include <sys/types.h>

#include <string>

namespace zafirek {

// "." + name + "." + pid + "." + serial + ".tmp"
std::string temporaryName(const std::string& name, pid_t pid, unsigned serial);

// Removes, in the directory `dirFd`, the temporary files of `name` whose save
// is over for good: named exactly as temporaryName makes them, plain files of
// ours, their process gone and their lock free. Nothing else is touched.
void removeDeadTemporaries(int dirFd, const std::string& name);

}  // namespace zafirek
