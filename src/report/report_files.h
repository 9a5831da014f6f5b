// The report tool on disk: the score files it reads, with every check an
// outside file needs; the outputs it may write; the students' detail kept in
// a temporary file while they are read.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "report/class_report.h"
#include "report/folder_names.h"

namespace zafirek {

using FileIdentity = std::pair<dev_t, ino_t>;

// The files met so far, 16 bytes each in one table, not a node each: a
// district's folder has hundreds of thousands.
class FileIdentities {
public:
    // False when `file` was there already.
    bool insert(FileIdentity file);
    bool contains(FileIdentity file) const;

private:
    std::size_t slotOf(FileIdentity file) const;  // where it is, or where it would go

    std::vector<FileIdentity> slots_;
    std::vector<bool> used_;
    std::size_t count_ = 0;
};

// What opening and reading one file found, before it is known whether the
// file was met already under another name.
struct FileLoad {
    enum class Outcome { Opened, DanglingLink, CannotRead, Directory, NotRegular, TooLarge };
    Outcome outcome = Outcome::Opened;
    int error = 0;  // errno, for CannotRead
    // When opened:
    FileIdentity identity{};
    bool hardLinked = false;  // has more names than one
    int readError = 0;        // errno of a read that failed
    bool grew = false;        // past the limit while it was read
    std::string_view bytes;   // in the reading thread's buffer, until it reads the next file
};
FileLoad loadFile(int dirFd, const char* name);

// Reads the folders and files named into a report. What it says of a file
// it skips goes to `err`, the file to the report's skipped ones. The
// folders' names wait in `names`, a scratch store of their own.
class ScoreFileInputs {
public:
    ScoreFileInputs(ClassReport& report, std::ostream& err, DetailStore& names,
                    std::size_t namesInMemory = FolderNames::kNamesInMemory)
        : report_(report), err_(err), names_(names), namesInMemory_(namesInMemory) {}
    ScoreFileInputs(const ScoreFileInputs&) = delete;
    ScoreFileInputs& operator=(const ScoreFileInputs&) = delete;

    // A file to tell of if it is read: an output that exists.
    void watch(FileIdentity file) { mayMeetAgain_.insert(file); }
    // Lists every folder among `paths` first, so that a file met again
    // under another name, in any of them, is known; then reads them in turn.
    void readPaths(const std::vector<std::string>& paths);

    int filesFound() const { return filesFound_; }
    // The files watched, hard-linked, linked to or named, of those opened,
    // and the paths of files named.
    const FileIdentities& seen() const { return seen_; }
    const std::vector<std::string>& namedFiles() const { return namedFiles_; }

private:
    struct Loaded;
    struct Input;
    // Files a thread reads and parses at a time.
    static constexpr std::size_t kFilesInBatch = 32;

    void skip(const std::string& path, const std::string& reason);
    std::optional<std::string> refusal(const FileLoad& load);
    // On any thread: `name` in the folder `dirFd` (AT_FDCWD: a path).
    void loadAndRead(int dirFd, const char* name, Loaded& loaded) const;
    // On the caller's thread, in order: `path` as the teacher sees it.
    void take(const Loaded& loaded, const std::string& path);
    void readFile(int dirFd, const char* name, const std::string& path);
    void listFolder(Input& input);
    void noteLinkTarget(int dirFd, const char* name, unsigned char type);
    void readFolder(Input& input);

    ClassReport& report_;
    std::ostream& err_;
    DetailStore& names_;
    std::size_t namesInMemory_;
    int filesFound_ = 0;
    // Only a file that may be met under a second name is looked up: a file
    // of one name, met in a folder and linked to by no other, is met once.
    FileIdentities mayMeetAgain_;
    FileIdentities seen_;
    std::set<FileIdentity> folders_;
    std::vector<std::string> namedFiles_;
};

// An output as the teacher named it.
struct OutputFile {
    std::string option;  // for the messages
    std::string path;
    bool exists = false;
    FileIdentity identity{};
    std::filesystem::path resolved;  // absolute, links resolved where they exist
};

// Absolute, with the links that exist resolved.
std::filesystem::path resolvedPath(const std::string& path);
// Why `output` may not be written, checked before anything is read: an output
// never replaces a score file, a device, a link or a folder. Fills in what
// the output is now.
std::optional<std::string> refusedOutput(OutputFile& output);

using OutputWriter = std::function<void(std::string_view)>;
// Writes what `produce` gives as `path`, replaced whole as the program saves
// a score file: synced, with its folder. The reason when it failed.
std::optional<std::string> replaceOutput(const std::string& path,
                                         const std::function<void(const OutputWriter&)>& produce);

// The detail in an unnamed temporary file ($TMPDIR or /tmp), so that memory
// does not grow with it; its page cache is what holds it in practice.
class ScratchDetailStore final : public DetailStore {
public:
    // What it keeps, for its messages.
    enum class Holds { StudentsDetail, FolderNames };
    explicit ScratchDetailStore(Holds holds = Holds::StudentsDetail);
    ~ScratchDetailStore() override;
    ScratchDetailStore(const ScratchDetailStore&) = delete;
    ScratchDetailStore& operator=(const ScratchDetailStore&) = delete;

    std::uint64_t keep(std::string_view bytes) override;
    void fetch(std::uint64_t at, std::size_t size, std::string& out) const override;
    // Why the detail could not be kept or read back; empty while all is well.
    const std::string& failure() const { return failure_; }

private:
    void flush();

    Holds holds_;
    int fd_ = -1;
    std::uint64_t size_ = 0;     // kept so far, written or not
    std::uint64_t written_ = 0;  // of them, in the file
    std::string pending_;
    // The outputs read their rows' detail back on several threads.
    mutable std::mutex failureMutex_;
    mutable std::atomic<bool> failed_ = false;
    mutable std::string failure_;
};

}  // namespace zafirek
