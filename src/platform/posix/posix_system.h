// What the real back ends share: the monotonic tick clock, local time,
// score files and the hand-over to another program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zafirek {

Ticks monotonicTicks();
LocalTime systemLocalTime();

// How a save keeps its temporary file: unnamed until complete where the file
// system allows it (falling back to Named), or named from the start.
enum class SaveMethod { Unnamed, Named };

// Writes `bytes` as `dir`/`name` through a temporary file in the same
// directory under a name nobody can foresee, synced and renamed over the old
// name. The new file has the old file's permission bits when that was ours
// (root: its owner, group and permission bits), else 0644 less the umask. A
// file we may not write, or one without any write bit, is not replaced
// (EACCES). Clears away the temporary files of `name` that a killed save
// left. A file-size limit gives EFBIG, a full disk ENOSPC. An empty `dir` or
// "." is the folder the program was started in, found again by its path when
// it was unmounted and mounted again or removed and made again; an empty
// mount point in its place is kFolderGone. 0, an errno value or kFolderGone.
int posixSaveFile(const std::string& dir, const std::string& name, std::string_view bytes,
                  SaveMethod method = SaveMethod::Unnamed);

// Writes one piece of a file: 0 or an errno value.
using FileWriter = std::function<int(std::string_view piece)>;
// Gives a file's bytes to `write` piece by piece; 0, or the first error of `write`
// (or one of its own). Called again from the start where the unnamed temporary
// file cannot be given a name after all.
using FileProducer = std::function<int(const FileWriter& write)>;
// posixSaveFile for a file too large to hold whole: the same care, the bytes
// streamed from `produce`.
int posixReplaceFile(const std::string& dir, const std::string& name, const FileProducer& produce,
                     SaveMethod method = SaveMethod::Unnamed);

// Takes the current folder as the one a save into "" or "." means, by its
// path and by what it is now. Done when the program starts; a test that
// changes folder calls it again.
void rememberStartFolder();
// The folder that "" or "." means now: "." or the start folder's path.
std::string currentFolder();

// 0 when `name` (in currentFolder() unless it holds a path) is an
// executable regular file; else ENOENT, EACCES, ..., or kFolderGone.
int posixCheckProgram(const std::string& name);
// execv of the program, never through a shell, in the folder it was found
// in; returns an errno value or kFolderGone on failure.
int posixExecProgram(const std::string& name);

// `error`, or kFolderGone when the folder `dir` itself no longer exists:
// removed, even while it is still the current directory. File systems differ
// in what they say then (ENOENT, EPERM, ...), so the folder is asked.
int folderAwareError(int error, const std::string& dir);

}  // namespace zafirek
