/*
 * Finds and reads the score files named on the command line, checks and replaces the output files,
 * and keeps bulky detail in a temporary file. readPaths lists every folder before it reads the
 * first file, because the listing collects in mayMeetAgain_ the files that could turn up under a
 * second name. Files are then loaded and parsed, in folders by several threads, while take()
 * passes them to the report one by one in listing order. That order decides which name of a file
 * counts, through seen_. ScratchDetailStore hands out offsets as bytes are kept and reads them
 * back by offset and size.
 */
#include "report/report_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "language/language.h"
#include "platform/posix/posix_system.h"
#include "records/score_format.h"
#include "report/ordered_work.h"
#include "report/packed_verbs.h"
#include "report/report_options.h"
#include "report/server_names.h"

namespace zafirek {
namespace {

std::string systemReason(int error) { return std::strerror(error); }

// Closes the descriptor on each way out of the scope, early returns included.
struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
};

constexpr std::size_t kReadPiece = 64 * 1024;

}  // namespace

// Open addressing with linear probing: gives the slot that holds `file`, or the free one where it
// would go. The table must not be empty, and it needs a free slot or the probe would not end;
// insert() keeps both true.
std::size_t FileIdentities::slotOf(FileIdentity file) const {
    const std::uint64_t mixed = (static_cast<std::uint64_t>(file.second) * 0x9E3779B97F4A7C15ULL) ^
                                (static_cast<std::uint64_t>(file.first) * 0xC2B2AE3D27D4EB4FULL);
    // Works as a mask only because the size is a power of two: 64 at first, then doubled.
    const std::size_t mask = slots_.size() - 1;
    // Folds the high bits into the low ones, which are all that the mask keeps.
    std::size_t at = static_cast<std::size_t>(mixed ^ mixed >> 29) & mask;
    while (used_[at] && slots_[at] != file) at = (at + 1) & mask;
    return at;
}

bool FileIdentities::contains(FileIdentity file) const {
    return !slots_.empty() && used_[slotOf(file)];
}

// True when the file is new, false when it was there already.
bool FileIdentities::insert(FileIdentity file) {
    // At most two thirds full, so that a probe ends soon.
    if (3 * (count_ + 1) > 2 * slots_.size()) {
        std::vector<FileIdentity> old = std::move(slots_);
        const std::vector<bool> oldUsed = std::move(used_);
        // An empty table grows to 64 slots here. The 43rd entry doubles it, as 3 * 43 = 129 is
        // more than 2 * 64 = 128. Slots depend on the mask, so each old entry is placed anew.
        slots_.assign(std::max<std::size_t>(64, 2 * old.size()), FileIdentity{});
        used_.assign(slots_.size(), false);
        for (std::size_t i = 0; i < old.size(); ++i) {
            if (!oldUsed[i]) continue;
            const std::size_t at = slotOf(old[i]);
            slots_[at] = old[i];
            used_[at] = true;
        }
    }
    const std::size_t at = slotOf(file);
    if (used_[at]) return false;
    slots_[at] = file;
    used_[at] = true;
    ++count_;
    return true;
}

// Told twice: as a line for the user at once, and to the report, whose list of skipped files also
// decides the exit status.
void ScoreFileInputs::skip(const std::string& path, const std::string& reason) {
    err_ << kReportProgram << ": " << fileNameText(path) << ": " << reason << '\n';
    report_.skip(path, reason);
}

namespace {

// Room for the largest file and one byte more, which tells a file that grew
// while it was read: one for each thread that reads, and only what is read
// is touched.
char* readBuffer() {
    // The next load on the same thread overwrites this buffer, so FileLoad::bytes must be parsed
    // before then.
    thread_local std::unique_ptr<char[]> buffer;
    if (!buffer) buffer = std::make_unique_for_overwrite<char[]>(kMaxScoreFileBytes + 1);
    return buffer.get();
}

}  // namespace

// Opens `name` in the folder `dirFd` (AT_FDCWD: a path) and, when it is a
// regular file of at most the limit, reads it into this thread's buffer.
FileLoad loadFile(int dirFd, const char* name) {
    // Type, size and identity come from the open descriptor, not from the name, so they belong to
    // the very file whose bytes are read.
    FileLoad load;
    const auto failed = [&load](FileLoad::Outcome outcome, int error) {
        load.outcome = outcome;
        load.error = error;
        return load;
    };
    // O_NONBLOCK keeps a pipe without a writer from holding up the open, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Saved first, because the fstatat below may change errno.
        const int error = errno;
        struct stat link {};
        // ENOENT for a name that does exist as a link means that its target is missing.
        if (error == ENOENT && ::fstatat(dirFd, name, &link, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(link.st_mode)) {
            return failed(FileLoad::Outcome::DanglingLink, 0);
        }
        return failed(FileLoad::Outcome::CannotRead, error);
    }
    const Closer closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return failed(FileLoad::Outcome::CannotRead, errno);
    if (S_ISDIR(info.st_mode)) return failed(FileLoad::Outcome::Directory, 0);
    if (!S_ISREG(info.st_mode)) return failed(FileLoad::Outcome::NotRegular, 0);
    if (static_cast<unsigned long long>(info.st_size) > kMaxScoreFileBytes) {
        return failed(FileLoad::Outcome::TooLarge, 0);
    }
    // Set before the reading, so that refusal() can recognise a second name even of a file whose
    // read fails.
    load.identity = {info.st_dev, info.st_ino};
    load.hardLinked = info.st_nlink > 1;
    char* buffer = readBuffer();
    std::size_t got = 0;
    for (;;) {
        // Asking for one byte above the limit makes a file that has grown since the fstat show
        // itself.
        const std::size_t asked = kMaxScoreFileBytes + 1 - got;
        const ssize_t n = ::read(fd, buffer + got, asked);
        if (n < 0) {
            if (errno == EINTR) continue;
            load.readError = errno;
            return load;
        }
        got += static_cast<std::size_t>(n);
        if (got > kMaxScoreFileBytes) {
            load.grew = true;
            return load;
        }
        // A regular file reads short only at its end: no second call to learn it.
        if (static_cast<std::size_t>(n) < asked) break;
    }
    load.bytes = std::string_view(buffer, got);
    return load;
}

// Why a file that was opened, or not, cannot be read; "" for a file already
// read under another name, nullopt for one to read. Every regular file is
// met here in the order of the listing, which decides which name of a file
// is read.
std::optional<std::string> ScoreFileInputs::refusal(const FileLoad& load) {
    switch (load.outcome) {
        case FileLoad::Outcome::DanglingLink: return tr("a dangling link");
        case FileLoad::Outcome::CannotRead:
            return fill(tr("cannot be read: {1}"), {systemReason(load.error)});
        case FileLoad::Outcome::Directory: return tr("a directory, not a score file");
        case FileLoad::Outcome::NotRegular: return tr("not a regular file");
        case FileLoad::Outcome::TooLarge: return tr("larger than 1 MB");
        case FileLoad::Outcome::Opened: break;
    }
    // Only a file that could be met twice is looked up in seen_; one with a single name and no
    // known link to it needs no entry. This comes before the read errors, so an unreadable file
    // with two names is reported once.
    if ((load.hardLinked || mayMeetAgain_.contains(load.identity)) &&
        !seen_.insert(load.identity)) {
        return std::string();
    }
    if (load.readError != 0) return fill(tr("cannot be read: {1}"), {systemReason(load.readError)});
    if (load.grew) return tr("larger than 1 MB");
    return std::nullopt;
}

// One file's reading, made by whichever thread read it.
struct ScoreFileInputs::Loaded {
    FileLoad load;
    ScoreFileReading reading;
    FileTally tally;
    std::string packed;         // its verbs, when the report keeps them
    bool verbsTallied = false;  // by the thread that read it
};

// A path named, as the listing found it.
struct ScoreFileInputs::Input {
    std::string path;
    enum class Kind { File, Folder, FolderAgain } kind = Kind::File;
    std::optional<std::string> unlisted;  // why the folder could not be listed
    std::optional<FolderNames> names;
};

// Changes seen_, the count and the report, so it must run for one file at a time and in listing
// order.
void ScoreFileInputs::take(const Loaded& loaded, const std::string& path) {
    const ScoreFileReading& reading = loaded.reading;
    // Refused files count as found too, which lets the command tell "none found" from "none could
    // be read".
    ++filesFound_;
    if (const std::optional<std::string> why = refusal(loaded.load)) {
        if (why->empty()) {
            --filesFound_;  // the same file once more
            return;
        }
        skip(path, *why);
        return;
    }
    if (!reading.ok) {
        skip(path, reading.reason);
        return;
    }
    report_.add(path, reading.record.loggedIn(), loaded.tally, loaded.packed, loaded.verbsTallied);
}

// Run by several threads at once: it writes only to `loaded` and the thread's own buffer, and
// leaves duplicates and messages to take().
void ScoreFileInputs::loadAndRead(int dirFd, const char* name, Loaded& loaded) const {
    loaded.load = loadFile(dirFd, name);
    // Slots are used again for later batches, so the result of an earlier file must not show
    // through.
    loaded.reading.ok = false;
    loaded.packed.clear();
    if (loaded.load.outcome != FileLoad::Outcome::Opened || loaded.load.readError != 0 ||
        loaded.load.grew) {
        return;
    }
    readScoreFile(loaded.load.bytes, loaded.reading);
    if (loaded.reading.ok) tallyFile(loaded.reading.record, loaded.tally);
    // Packing is done here, on the reading thread, and only for a logged-in record whose verbs the
    // report will keep.
    if (loaded.reading.ok && loaded.reading.record.loggedIn() && report_.keepsVerbs()) {
        packVerbs(loaded.reading.record.verbs, loaded.packed);
    }
}

void ScoreFileInputs::readFile(int dirFd, const char* name, const std::string& path) {
    Loaded loaded;
    loadAndRead(dirFd, name, loaded);
    take(loaded, path);
}

// A link in a listed folder makes the file it names one to look up, in
// whichever folder or name it is met first.
void ScoreFileInputs::noteLinkTarget(int dirFd, const char* name, unsigned char type) {
    struct stat info {};
    // Some file systems give no entry type; then a look at the name itself, without following it,
    // tells whether it is a link.
    if (type == DT_UNKNOWN &&
        (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(info.st_mode))) {
        return;
    }
    // This time the link is followed, because the identity wanted is that of its target.
    if (::fstatat(dirFd, name, &info, 0) == 0 && S_ISREG(info.st_mode)) {
        mayMeetAgain_.insert({info.st_dev, info.st_ino});
    }
}

// Gathers names only. A failure is kept in the input and told by readFolder, so that messages
// follow the order of the paths given.
void ScoreFileInputs::listFolder(Input& input) {
    DIR* dir = ::opendir(input.path.c_str());
    if (dir == nullptr) {
        input.unlisted = fill(tr("cannot be listed: {1}"), {systemReason(errno)});
        return;
    }
    struct DirCloser {
        DIR* dir;
        ~DirCloser() { ::closedir(dir); }
    } closer{dir};
    FolderNames& names = input.names.emplace(names_, namesInMemory_);
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        // Other files in the folder are passed over without a message.
        if (!score_format::isScoreFileName(entry->d_name)) continue;
        names.add(entry->d_name);
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            noteLinkTarget(dirFd, entry->d_name, entry->d_type);
        }
    }
    // Ends the adding; readFolder asks for the size and the names only after this.
    names.close();
}

void ScoreFileInputs::readFolder(Input& input) {
    const std::string& folder = input.path;
    if (input.unlisted) {
        skip(folder, *input.unlisted);
        return;
    }
    FolderNames& names = *input.names;
    if (names.added() == 0) {
        err_ << kReportProgram << ": " << fileNameText(folder) << ": "
             << tr("no score files (!*.ZF2) in this folder") << '\n';
        return;
    }
    // Each file opened in the folder itself, not by its path again.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        skip(folder, fill(tr("cannot be listed: {1}"), {systemReason(errno)}));
        return;
    }
    const Closer closer{dirFd};
    report_.reserve(names.size());
    // "." gives bare names, while "class" and "class/" both give "class/" before the name.
    const std::string prefix = folder == "."           ? std::string()
                               : folder.ends_with('/') ? folder
                                                       : folder + "/";
    // The files read and parsed a batch at a time by a few threads, and
    // taken into the report in the listing's order, as one thread would.
    struct Batch {
        std::vector<std::string> names;
        // The slots live as long as the batch, so their storage serves one group of files after
        // another.
        std::vector<Loaded> loaded = std::vector<Loaded>(kFilesInBatch);
        // Of the files sure to be taken, added up by the slot's threads in turn.
        std::vector<VerbTally> tallies;
    };
    const unsigned workers = orderedWorkers();
    // Two slots more than there are workers, so some batches can be filled or taken while others
    // are being read.
    std::vector<Batch> batches(static_cast<std::size_t>(workers) + 2);
    // Rounded up, so a partly filled last batch counts: with 64 files a batch, 130 names would
    // make (130 + 63) / 64 = 3. Each batch keeps one slot through its three steps: names given
    // out, files loaded, results taken.
    inOrder((names.size() + kFilesInBatch - 1) / kFilesInBatch, batches.size(), workers,
            [&](std::size_t, std::size_t slot) {
                Batch& batch = batches[slot];
                // Back to full length, since the line after the loop may have cut this slot's list
                // for an earlier batch.
                batch.names.resize(kFilesInBatch);
                std::size_t given = 0;
                while (given < kFilesInBatch && names.next(batch.names[given])) ++given;
                batch.names.resize(given);
            },
            [&](std::size_t, std::size_t slot) {
                Batch& batch = batches[slot];
                for (std::size_t i = 0; i < batch.names.size(); ++i) {
                    Loaded& loaded = batch.loaded[i];
                    // Uses the folder descriptor, which `closer` holds open until all batches are
                    // done.
                    loadAndRead(dirFd, batch.names[i].c_str(), loaded);
                    // A file of one name that nothing links to is taken once read:
                    // its answers are counted here, not by the one thread that takes.
                    loaded.verbsTallied = loaded.reading.ok && loaded.reading.record.loggedIn() &&
                                          !loaded.load.hardLinked &&
                                          !mayMeetAgain_.contains(loaded.load.identity);
                    if (loaded.verbsTallied) tallyVerbs(loaded.tally, batch.tallies);
                }
            },
            [&](std::size_t, std::size_t slot) {
                const Batch& batch = batches[slot];
                for (std::size_t i = 0; i < batch.names.size(); ++i) {
                    take(batch.loaded[i], prefix + batch.names[i]);
                }
            });
    // Each slot has gathered sums over all the batches it served, so they are added once, after
    // the last batch.
    for (const Batch& batch : batches) report_.addVerbTallies(batch.tallies);
}

// Two passes, and the order matters: a link in the last folder may point to a file in the first,
// and that file must be in mayMeetAgain_ before it is read, or it could be counted twice.
void ScoreFileInputs::readPaths(const std::vector<std::string>& paths) {
    std::vector<Input> inputs(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Input& input = inputs[i];
        input.path = paths[i];
        struct stat info {};
        // Follows links, so a link to a folder is treated as that folder. A path that cannot be
        // found stays Kind::File, and loadFile then finds the reason to report.
        const bool found = ::stat(input.path.c_str(), &info) == 0;
        if (found && S_ISDIR(info.st_mode)) {
            // The same folder under another path is read once.
            input.kind = folders_.insert({info.st_dev, info.st_ino}).second
                             ? Input::Kind::Folder
                             : Input::Kind::FolderAgain;
            if (input.kind == Input::Kind::Folder) listFolder(input);
        } else if (found && S_ISREG(info.st_mode)) {
            // A file named directly may also lie in a folder that is listed, or be named twice.
            mayMeetAgain_.insert({info.st_dev, info.st_ino});
        }
    }
    for (Input& input : inputs) {
        switch (input.kind) {
            case Input::Kind::Folder: readFolder(input); break;
            case Input::Kind::FolderAgain: break;
            case Input::Kind::File:
                // Kept even if the reading fails, so that an output can be compared with it by
                // path.
                namedFiles_.push_back(input.path);
                readFile(AT_FDCWD, input.path.c_str(), input.path);
                break;
        }
        // Lets go of each folder's names before the next input is read.
        input.names.reset();
    }
}

// Makes different spellings of one path compare equal, also for a file that does not exist yet.
// Where a step fails, the best form reached so far is returned, not an error.
std::filesystem::path resolvedPath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return path;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : resolved;
}

// Returns why the output is refused, or nullopt, and fills in `resolved`, `exists` and `identity`
// for the caller's comparisons with other outputs and with the inputs.
std::optional<std::string> refusedOutput(OutputFile& output) {
    const std::string name = std::filesystem::path(output.path).filename().string();
    if (score_format::isScoreFileName(name)) {
        return tr("a score file's name (!*.ZF2): the report never replaces a score file");
    }
    // Set before the return for a new name, as two new outputs can only be compared by path.
    output.resolved = resolvedPath(output.path);
    struct stat info {};
    // lstat, not stat, so that a link is seen as a link and not as its target.
    if (::lstat(output.path.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::nullopt;  // a new name
        return fill(tr("cannot be checked: {1}"), {systemReason(errno)});
    }
    if (S_ISLNK(info.st_mode)) {
        return tr(
            "a symbolic link, which would be replaced by a file: name the file itself, "
            "or - for standard output");
    }
    if (S_ISDIR(info.st_mode)) return tr("a folder");
    if (!S_ISREG(info.st_mode)) return tr("not a regular file (a device, a pipe or a socket)");
    output.exists = true;
    output.identity = {info.st_dev, info.st_ino};
    const int fd = ::open(output.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;  // unreadable but maybe writable: the save decides
    std::string head;
    char buffer[kReadPiece];
    for (ssize_t got;
         head.size() <= kMaxScoreFileBytes && (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        head.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // Judged by its contents, so a score file renamed to something else is refused too.
    if (readScoreFile(head).ok) return tr("holds a score file: the report never replaces one");
    return std::nullopt;
}

std::optional<std::string> replaceOutput(const std::string& path,
                                         const std::function<void(const OutputWriter&)>& produce) {
    const std::filesystem::path whole(path);
    const std::string name = whole.filename().string();
    // A bare "report.html" has no parent path and goes to the current folder; "out/report.html"
    // goes to "out".
    const std::string dir = whole.has_parent_path() ? whole.parent_path().string() : ".";
    const int error = posixReplaceFile(dir, name, [&produce](const FileWriter& write) {
        int failed = 0;
        produce([&](std::string_view piece) {
            // `produce` gets no result back and may go on after a failed write. The first error is
            // kept, later pieces are dropped, and the error is returned to posixReplaceFile at the
            // end.
            if (failed == 0) failed = write(piece);
        });
        return failed;
    });
    if (error == 0) return std::nullopt;
    // A folder that is not there is the teacher's typing, not a pulled stick.
    if (error == kFolderGone) return systemReason(ENOENT);
    return systemReason(error);
}

// Does not throw when no file can be made: the caller has to look at failure() before using the
// store.
ScratchDetailStore::ScratchDetailStore(Holds holds) : holds_(holds) {
    const char* tmp = std::getenv("TMPDIR");
    // A relative or unset TMPDIR is passed over for /tmp.
    const std::string dir = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    fd_ = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        // Without unnamed files: a name nobody can guess, gone at once.
        std::string name = dir + "/zafirek2-report.XXXXXX";
        // Writes the chosen letters over the X's, so `name` must be the string that is unlinked
        // next. The open descriptor keeps the file usable until it is closed.
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ >= 0) ::unlink(name.c_str());
    }
    if (fd_ < 0) {
        failure_ = fill(tr("cannot make a temporary file in {1}: {2}"), {dir, systemReason(errno)});
        failed_ = true;
    }
}

ScratchDetailStore::~ScratchDetailStore() {
    if (fd_ >= 0) ::close(fd_);
}

// Writes all that is pending at the end of the file. A short write goes on from where it stopped,
// and a write of nothing counts as an I/O error, so the loop cannot spin.
void ScratchDetailStore::flush() {
    for (std::size_t done = 0; failure_.empty() && done < pending_.size();) {
        const ssize_t put = ::pwrite(fd_, pending_.data() + done, pending_.size() - done,
                                     static_cast<off_t>(written_ + done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            failure_ = fill(holds_ == Holds::FolderNames
                                ? tr("cannot keep the folder's names in a temporary file: {1}")
                                : tr("cannot keep the students' detail in a temporary file: {1}"),
                            {systemReason(put < 0 ? errno : EIO)});
            failed_ = true;
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    // Moves on even after a failure; by then failed_ makes fetch() return nothing, so the offsets
    // no longer matter.
    written_ += pending_.size();
    pending_.clear();
}

// The returned offset is where the bytes will lie in the file, whether or not they are written
// yet. After a failure offsets are still given out, but the bytes are dropped.
std::uint64_t ScratchDetailStore::keep(std::string_view bytes) {
    const std::uint64_t at = size_;
    size_ += bytes.size();
    if (!failure_.empty()) return at;
    pending_ += bytes;
    if (pending_.size() >= 1024 * 1024) flush();
    return at;
}

// Leaves `out` empty on failure, and the reason is in failure(). Reads written_ and pending_
// without a lock, so no keep() or flush() may run beside it.
void ScratchDetailStore::fetch(std::uint64_t at, std::size_t size, std::string& out) const {
    out.clear();
    if (failed_) return;
    // Still wholly in memory: pending_ begins at file offset written_.
    if (at >= written_) {
        out.assign(std::string_view(pending_).substr(at - written_, size));
        return;
    }
    // What is in the file, then what still waits to go there.
    const auto inFile = static_cast<std::size_t>(std::min<std::uint64_t>(size, written_ - at));
    // With written_ at 100, 30 bytes from offset 90 are 10 from the file and the first 20 of
    // pending_. The pending part is appended first, and the loop then fills the front.
    out.resize(inFile);
    out.append(std::string_view(pending_).substr(0, size - inFile));
    for (std::size_t done = 0; done < inFile;) {
        const ssize_t got =
            ::pread(fd_, out.data() + done, inFile - done, static_cast<off_t>(at + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            const std::string why =
                fill(holds_ == Holds::FolderNames
                         ? tr("cannot read the folder's names back from a temporary file: {1}")
                         : tr("cannot read the students' detail back from a temporary file: {1}"),
                     {systemReason(got < 0 ? errno : EIO)});
            // Several threads may fail at once; the lock lets only the first one set the reason.
            const std::lock_guard lock(failureMutex_);
            if (!failed_) failure_ = why;
            failed_ = true;
            out.clear();
            return;
        }
        done += static_cast<std::size_t>(got);
    }
}

}  // namespace zafirek
