// Which folder a save into "" or "." goes to: the folder the program was
// started in, found again by its path, but never another folder that now
// stands under that path on another file system (an empty mount point).
#pragma once

#include <string>

namespace zafirek {

// The folder a save into `dir` opens. `start`: it is the start folder, to be
// checked with isStartFolderAgain once open.
struct SaveFolder {
    std::string path;
    bool start = false;
};
SaveFolder folderToSaveIn(const std::string& dir);

// True when the folder open as `dirFd` is the start folder, or that folder
// found again: on the same file system (removed and made again), or on one
// mounted again where the start folder's own was mounted (a stick pulled and
// put back). The empty folder left where a file system was unmounted is not.
bool isStartFolderAgain(int dirFd);

// After a failed save into `folder`, open as `dirFd`: true when the folder has
// gone meanwhile (removed, its file system gone, or its path leading to no
// folder or another one), so that the failure is told as that.
bool folderLostDuringSave(int dirFd, const SaveFolder& folder);

}  // namespace zafirek
