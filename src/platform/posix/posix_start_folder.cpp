#include "platform/posix/posix_start_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/posix/posix_system.h"

namespace zafirek {
namespace {

// The folder the program was started in: its path, what it was then, and the
// highest folder of its path on the same file system (where that is mounted).
struct StartFolder {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    std::string mountRoot;
};

StartFolder& startFolder() {
    static StartFolder folder;
    return folder;
}

[[maybe_unused]] const bool kStartFolderRemembered = (rememberStartFolder(), true);

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string mountRootOf(const std::string& path, dev_t device) {
    std::string root = path;
    while (root != "/") {
        const std::string parent = parentOf(root);
        struct stat above {};
        if (::stat(parent.c_str(), &above) != 0 || above.st_dev != device) break;
        root = parent;
    }
    return root;
}

// A file system mounted at the start folder's mount root again, holding `device`.
bool mountedAgain(dev_t device) {
    const StartFolder& start = startFolder();
    if (start.mountRoot.empty() || start.mountRoot == "/") return false;
    struct stat root {};
    struct stat above {};
    return ::stat(start.mountRoot.c_str(), &root) == 0 && root.st_dev == device &&
           ::stat(parentOf(start.mountRoot).c_str(), &above) == 0 && above.st_dev != device;
}

}  // namespace

void rememberStartFolder() {
    StartFolder& start = startFolder();
    start = {};
    char* path = ::getcwd(nullptr, 0);
    struct stat here {};
    if (path != nullptr && path[0] == '/' && ::stat(".", &here) == 0) {
        start.path = path;
        start.device = here.st_dev;
        start.inode = here.st_ino;
        start.mountRoot = mountRootOf(start.path, here.st_dev);
    }
    std::free(path);
}

std::string currentFolder() { return folderToSaveIn("").path; }

// "" and "." are the folder the program was started in. While the current
// folder is that one (or cannot be looked at), the save opens it afresh by its
// path: a stick pulled and put back, or a folder removed and made again, is
// found there, where the old one is gone for good. Where the path leads to no
// folder, the current one is all there is.
SaveFolder folderToSaveIn(const std::string& dir) {
    if (!dir.empty() && dir != ".") return {dir, false};
    const StartFolder& start = startFolder();
    if (start.path.empty()) return {".", false};
    struct stat here {};
    if (::stat(".", &here) == 0 && (here.st_dev != start.device || here.st_ino != start.inode)) {
        return {".", false};  // moved on to another folder on purpose
    }
    struct stat there {};
    if (::stat(start.path.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) {
        return {start.path, true};
    }
    return {".", true};
}

bool isStartFolderAgain(int dirFd) {
    struct stat opened {};
    if (::fstat(dirFd, &opened) != 0) return false;
    return opened.st_dev == startFolder().device || mountedAgain(opened.st_dev);
}

bool folderLostDuringSave(int dirFd, const SaveFolder& folder) {
    struct stat opened {};
    if (::fstat(dirFd, &opened) != 0 || opened.st_nlink == 0) return true;
    if (folderAwareError(EIO, folder.path) == kFolderGone) return true;
    if (folder.path == ".") return false;
    // The path leads elsewhere now: the folder's file system was unmounted from under it.
    struct stat there {};
    return ::stat(folder.path.c_str(), &there) == 0 &&
           (there.st_dev != opened.st_dev || there.st_ino != opened.st_ino);
}

}  // namespace zafirek
