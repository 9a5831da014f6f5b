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
// directory, synced and renamed over the old name, with the old file's
// permission bits. A file we may not write, or one without any write bit, is
// not replaced (EACCES). Clears away the temporary files of `name` that a
// killed save left. A file-size limit gives EFBIG, a full disk ENOSPC. An
// empty `dir` or "." is the folder the program was started in, found again
// by its path when it was unmounted and mounted again or removed and made
// again. 0, an errno value or kFolderGone.
int posixSaveFile(const std::string& dir, const std::string& name, std::string_view bytes,
                  SaveMethod method = SaveMethod::Unnamed);
// A file too large to hold whole, saved the same way: `fill` hands its pieces
// in order to the writer it is given, which returns 0 or an errno value, and
// returns 0 or the error that ends the save. It may be called a second time
// (a file system without unnamed files), and must then give the same bytes.
using SaveFiller = std::function<int(const std::function<int(std::string_view)>& write)>;
int posixSaveFile(const std::string& dir, const std::string& name, const SaveFiller& fill,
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
