// The report tool's files: the folders and files named, read with every
// check an outside file needs, and the outputs replaced in one rename.
#include "app/report_command.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <utility>

#include "app/version.h"
#include "records/class_report.h"

namespace zafirek {
namespace {

constexpr std::string_view kProgram = "zafirek2-report";
constexpr std::string_view kUsage =
    "usage: zafirek2-report [--csv PREFIX] [--html FILE] [FOLDER|FILE]...\n"
    "       zafirek2-report --help | --version\n"
    "Reads the score files (!*.ZF2) in each FOLDER (default: the current folder)\n"
    "and each FILE named, and reports the class: as text on standard output, or\n"
    "as PREFIX-students.csv and PREFIX-verbs.csv, or as one HTML page.\n"
    "See zafirek2-report(1).\n";

// What the arguments ask for. An empty optional means the option was not given; an empty value is
// refused in parseOptions. With neither csvPrefix nor htmlFile the report goes out as text.
struct Options {
    std::optional<std::string> csvPrefix;
    std::optional<std::string> htmlFile;
    std::vector<std::string> paths;
    bool help = false;
};

// Thrown by parseOptions and caught in runReport, which prints the message above the usage text.
struct UsageError {
    std::string message;
};

// Options and paths may be mixed. A lone - and an empty argument count as paths, and so does
// everything after --, so a folder called --csv can be given as -- --csv. Without a path the
// current folder is put in, so paths is not empty on return.
Options parseOptions(const std::vector<std::string>& args) {
    Options options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            options.paths.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        // Takes the value from either form. --csv=out has its '=' at index 5, so the text from
        // index 6 is used; --csv out takes the next argument, even one that starts with -, and
        // moves i past it so that it is not read again as a path.
        const auto value = [&](std::string_view name, std::optional<std::string>& slot) {
            if (slot) throw UsageError{std::string(name) + " given twice"};
            std::string text;
            if (arg.size() > name.size() && arg[name.size()] == '=') {
                text = arg.substr(name.size() + 1);
            } else if (i + 1 < args.size()) {
                text = args[++i];
            } else {
                throw UsageError{std::string(name) + " needs a value"};
            }
            if (text.empty()) throw UsageError{std::string(name) + " needs a value"};
            slot = text;
        };
        if (arg == "--csv" || arg.starts_with("--csv=")) {
            value("--csv", options.csvPrefix);
        } else if (arg == "--html" || arg.starts_with("--html=")) {
            value("--html", options.htmlFile);
        } else {
            throw UsageError{"unknown option " + fileNameText(arg)};
        }
    }
    if (options.paths.empty()) options.paths.push_back(".");
    return options;
}

// Five characters is the least, as in !.ZF2. Only a to z in the ending are folded, whatever the
// locale: !aayse.zf2 passes, aayse.zf2 does not.
bool isScoreFileName(std::string_view name) {
    if (name.size() < 5 || name[0] != '!') return false;
    std::string ending(name.substr(name.size() - 4));
    for (char& c : ending) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return ending == ".ZF2";
}

std::string systemReason(int error) { return std::strerror(error); }

class FileReader {
public:
    // The bytes of a regular file of at most the limit, or why not.
    std::optional<std::string> read(const std::string& path, std::string& bytes) {
        // O_NONBLOCK keeps a named pipe without a writer from hanging the open, and O_NOCTTY keeps
        // a terminal from becoming the controlling one; the type check below then refuses both.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            // Saved before lstat, which may set errno itself. ENOENT on a path that lstat still
            // finds as a link means the target is missing.
            const int error = errno;
            struct stat link {};
            if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
                return "a dangling link";
            }
            return "cannot be read: " + systemReason(error);
        }
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        struct stat info {};
        // Asked of the open descriptor and not of the path, so the checks hold for the very file
        // that is read, even if the name changes meanwhile.
        if (::fstat(fd, &info) != 0) return "cannot be read: " + systemReason(errno);
        if (S_ISDIR(info.st_mode)) return "a directory, not a score file";
        if (!S_ISREG(info.st_mode)) return "not a regular file";
        if (static_cast<unsigned long long>(info.st_size) > kMaxScoreFileBytes)
            return "larger than 1 MB";
        // Device and inode identify the file itself, so another path or a hard link to it is not
        // read again. The empty string tells readFile of the repeat, apart from nullopt for
        // success and a text for a refusal.
        if (!seen_.insert({info.st_dev, info.st_ino}).second) return std::string();  // named twice
        bytes.clear();
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR) continue;
                return "cannot be read: " + systemReason(errno);
            }
            if (got == 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
            // A file that grows while it is read is held to the same limit.
            if (bytes.size() > kMaxScoreFileBytes) return "larger than 1 MB";
        }
        return std::nullopt;
    }

private:
    std::set<std::pair<dev_t, ino_t>> seen_;
};

// Carries one run over the named paths. filesFound also counts skipped files, but not the repeats
// that FileReader recognises, so runReport can tell no files at all from none readable. bytes
// holds the current file only.
struct Collector {
    ClassReport& report;
    std::ostream& err;
    FileReader reader;
    std::string bytes;
    int filesFound = 0;

    void skip(const std::string& path, const std::string& reason) {
        err << kProgram << ": " << fileNameText(path) << ": " << reason << '\n';
        report.skip(path, reason);
    }

    void readFile(const std::string& path) {
        ++filesFound;
        if (const std::optional<std::string> why = reader.read(path, bytes)) {
            if (why->empty()) {
                --filesFound;  // the same file once more
                return;
            }
            skip(path, *why);
            return;
        }
        ScoreFileReading reading = readScoreFile(bytes);
        if (!reading.ok) {
            skip(path, reading.reason);
            return;
        }
        report.add(path, reading.record, bytes);
    }

    // False when the folder cannot be listed.
    void readFolder(const std::string& folder) {
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) {
            skip(folder, "cannot be listed: " + systemReason(errno));
            return;
        }
        std::vector<std::string> names;
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            if (isScoreFileName(entry->d_name)) names.emplace_back(entry->d_name);
        }
        ::closedir(dir);
        // readdir promises no order; sorting lets the files of a folder reach the report in the
        // same order on each run.
        std::sort(names.begin(), names.end());
        const std::string prefix = folder == "."           ? std::string()
                                   : folder.ends_with('/') ? folder
                                                           : folder + "/";
        for (const std::string& name : names) readFile(prefix + name);
    }

    void readPath(const std::string& path) {
        struct stat info {};
        // stat follows links, so a link to a folder is read as a folder. When stat fails, readFile
        // tries the path and reports the reason from its own open.
        if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            const int before = filesFound;
            readFolder(path);
            if (filesFound == before) {
                err << kProgram << ": " << fileNameText(path)
                    << ": no score files (!*.ZF2) in this folder\n";
            }
            return;
        }
        readFile(path);
    }
};

// Writes `bytes` under a temporary name beside `path`, then renames it over
// `path`, so a reader sees the old file or the new one, never half of one.
using Producer = std::function<void(const std::function<void(std::string_view)>&)>;

std::optional<std::string> replaceFile(const std::string& path, const Producer& produce) {
    // The temporary name stays in the folder of path, because rename works only within one file
    // system.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return systemReason(errno);
    // The mask can be read only by setting it, so it is put back at once. mkstemp makes the file
    // 0600; with a mask of 022 it becomes 0644, as for a file created the ordinary way.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    std::optional<std::string> failure;
    if (::fchmod(fd, 0666 & ~mask) != 0) failure = systemReason(errno);
    std::string buffer;
    const auto flush = [&] {
        // A write may take only part of the buffer, so done moves on by what went. After a failure
        // nothing more is written, but the buffer is still cleared, so the producer can run to its
        // end without memory growing.
        for (std::size_t done = 0; !failure && done < buffer.size();) {
            const ssize_t put = ::write(fd, buffer.data() + done, buffer.size() - done);
            if (put < 0 && errno == EINTR) continue;
            if (put < 0)
                failure = systemReason(errno);
            else
                done += static_cast<std::size_t>(put);
        }
        buffer.clear();
    };
    produce([&](std::string_view piece) {
        buffer += piece;
        if (buffer.size() >= 256 * 1024) flush();
    });
    flush();
    // Synced before the rename, so that a crash cannot leave the name on data that never reached
    // the disk. The first failure is kept, and after one the old file stays and the temporary one
    // is removed.
    if (!failure && ::fsync(fd) != 0) failure = systemReason(errno);
    if (::close(fd) != 0 && !failure) failure = systemReason(errno);
    if (!failure && ::rename(temp.c_str(), path.c_str()) != 0) failure = systemReason(errno);
    if (failure) ::unlink(temp.c_str());
    return failure;
}

}  // namespace

int runReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Alone only: any other argument may be a folder's name.
    if (args.size() == 1 && args[0] == "--version") {
        out << kProgram << " (ZAFIREK-2) " << kVersion << '\n';
        return kReportAllRead;
    }
    Options options;
    try {
        options = parseOptions(args);
    } catch (const UsageError& error) {
        err << kProgram << ": " << error.message << '\n' << kUsage;
        return kReportUsageError;
    }
    if (options.help) {
        out << kUsage;
        return kReportAllRead;
    }

    ClassReport report(options.htmlFile.has_value());
    Collector collector{report, err, {}, {}, 0};
    for (const std::string& path : options.paths) collector.readPath(path);
    report.finish();
    if (collector.filesFound == 0) {
        err << kProgram << ": no score files found\n";
        return kReportSomeSkipped;
    }
    if (report.students().empty()) {
        err << kProgram << ": none of the " << collector.filesFound
            << " files could be read; no report written\n";
        return kReportSomeSkipped;
    }

    std::vector<std::pair<std::string, Producer>> outputs;
    // Turns a renderer that returns the whole text into a Producer that hands it over in one
    // piece. It refers to report, which must outlive outputs.
    const auto whole = [&report](std::string (*render)(const ClassReport&)) {
        return [&report, render](const std::function<void(std::string_view)>& write) {
            write(render(report));
        };
    };
    if (options.csvPrefix) {
        outputs.emplace_back(*options.csvPrefix + "-students.csv", whole(renderStudentsCsv));
        outputs.emplace_back(*options.csvPrefix + "-verbs.csv", whole(renderVerbsCsv));
    }
    if (options.htmlFile) {
        outputs.emplace_back(*options.htmlFile,
                             [&report](const std::function<void(std::string_view)>& write) {
                                 renderHtml(report, write);
                             });
    }
    bool written = true;
    for (const auto& [path, produce] : outputs) {
        if (const std::optional<std::string> failure = replaceFile(path, produce)) {
            err << kProgram << ": cannot write " << fileNameText(path) << ": " << *failure << '\n';
            written = false;
        }
    }
    if (outputs.empty()) out << renderText(report);
    // Flushed before out is tested, so that a full disk or a closed pipe shows in the status.
    out.flush();
    if (!written || !out) return kReportSomeSkipped;
    return report.skipped().empty() ? kReportAllRead : kReportSomeSkipped;
}

}  // namespace zafirek
