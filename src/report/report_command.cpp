// The report tool's files: the folders and files named, read with every
// check an outside file needs, and the outputs replaced in one rename.
#include "report/report_command.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "app/version.h"
#include "records/score_format.h"
#include "report/class_report.h"

namespace zafirek {
namespace {

constexpr std::string_view kProgram = "zafirek2-report";
constexpr std::string_view kUsage =
    "usage: zafirek2-report [--csv PREFIX] [--html FILE|-] [FOLDER|FILE]...\n"
    "       zafirek2-report -h | --help | --version\n"
    "Reads the score files (!*.ZF2) in each FOLDER (default: the current folder)\n"
    "and each FILE named, and reports the class: as text on standard output, or\n"
    "as PREFIX-students.csv, -verbs.csv, -answers.csv and -sections.csv, or as\n"
    "one HTML page (- for standard output). No output may be a score file.\n"
    "See zafirek2-report(1).\n";

constexpr std::string_view kStandardOutput = "-";

struct Options {
    std::optional<std::string> csvPrefix;
    std::optional<std::string> htmlFile;
    std::vector<std::string> paths;
    bool help = false;
    bool version = false;
    std::optional<std::string> firstOther;  // an argument besides --version
};

struct UsageError {
    std::string message;
};

Options parseOptions(const std::vector<std::string>& args) {
    Options options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            options.paths.push_back(arg);
            if (!options.firstOther) options.firstOther = arg;
            continue;
        }
        if (arg == "--version") {
            options.version = true;
            continue;
        }
        if (!options.firstOther) options.firstOther = arg;
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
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
    if (options.version && options.firstOther) {
        throw UsageError{"--version is given alone, not with " + fileNameText(*options.firstOther)};
    }
    if (options.csvPrefix == kStandardOutput) {
        throw UsageError{"--csv -: the CSV report is four files; give a PREFIX for their names"};
    }
    if (options.paths.empty()) options.paths.push_back(".");
    return options;
}

std::string systemReason(int error) { return std::strerror(error); }

class FileReader {
public:
    // The bytes of a regular file of at most the limit, or why not.
    std::optional<std::string> read(const std::string& path, std::string& bytes) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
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
        if (::fstat(fd, &info) != 0) return "cannot be read: " + systemReason(errno);
        if (S_ISDIR(info.st_mode)) return "a directory, not a score file";
        if (!S_ISREG(info.st_mode)) return "not a regular file";
        if (static_cast<unsigned long long>(info.st_size) > kMaxScoreFileBytes)
            return "larger than 1 MB";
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

    // Every regular file opened, read or not.
    const std::set<std::pair<dev_t, ino_t>>& seen() const { return seen_; }

private:
    std::set<std::pair<dev_t, ino_t>> seen_;
};

struct Collector {
    ClassReport& report;
    std::ostream& err;
    FileReader reader;
    std::string bytes;
    int filesFound = 0;
    std::set<std::pair<dev_t, ino_t>> folders;
    std::vector<std::string> namedFiles;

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

    void readFolder(const std::string& folder) {
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) {
            skip(folder, "cannot be listed: " + systemReason(errno));
            return;
        }
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir)) {
            if (score_format::isScoreFileName(entry->d_name)) names.emplace_back(entry->d_name);
        }
        ::closedir(dir);
        if (names.empty()) {
            err << kProgram << ": " << fileNameText(folder)
                << ": no score files (!*.ZF2) in this folder\n";
            return;
        }
        std::sort(names.begin(), names.end());
        const std::string prefix = folder == "."           ? std::string()
                                   : folder.ends_with('/') ? folder
                                                           : folder + "/";
        for (const std::string& name : names) readFile(prefix + name);
    }

    void readPath(const std::string& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            // The same folder under another path is read once.
            if (folders.insert({info.st_dev, info.st_ino}).second) readFolder(path);
            return;
        }
        namedFiles.push_back(path);
        readFile(path);
    }
};

// One output file, or standard output.
using Producer = std::function<void(const std::function<void(std::string_view)>&)>;
struct Output {
    std::string option;  // as the teacher gave it, for the messages
    std::string path;
    Producer produce;
    bool exists = false;
    std::pair<dev_t, ino_t> identity{};
    std::filesystem::path resolved;  // absolute, links resolved where they exist
};

std::filesystem::path resolvedPath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return path;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : resolved;
}

// Why `output` may not be written, checked before anything is read: an output
// never replaces a score file, a device, a link or a folder.
std::optional<std::string> refusedOutput(Output& output) {
    const std::string name = std::filesystem::path(output.path).filename().string();
    if (score_format::isScoreFileName(name)) {
        return "a score file's name (!*.ZF2): the report never replaces a score file";
    }
    output.resolved = resolvedPath(output.path);
    struct stat info {};
    if (::lstat(output.path.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::nullopt;  // a new name
        return "cannot be checked: " + systemReason(errno);
    }
    if (S_ISLNK(info.st_mode)) {
        return "a symbolic link, which would be replaced by a file: name the file itself, "
               "or - for standard output";
    }
    if (S_ISDIR(info.st_mode)) return "a folder";
    if (!S_ISREG(info.st_mode)) return "not a regular file (a device, a pipe or a socket)";
    output.exists = true;
    output.identity = {info.st_dev, info.st_ino};
    const int fd = ::open(output.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;  // unreadable but maybe writable: the rename decides
    std::string head;
    char buffer[64 * 1024];
    for (ssize_t got;
         head.size() <= kMaxScoreFileBytes && (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        head.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (readScoreFile(head).ok) return "holds a score file: the report never replaces one";
    return std::nullopt;
}

// Writes `bytes` under a temporary name beside `path`, then renames it over
// `path`, so a reader sees the old file or the new one, never half of one.

std::optional<std::string> replaceFile(const std::string& path, const Producer& produce) {
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return systemReason(errno);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    std::optional<std::string> failure;
    if (::fchmod(fd, 0666 & ~mask) != 0) failure = systemReason(errno);
    std::string buffer;
    const auto flush = [&] {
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
    if (!failure && ::fsync(fd) != 0) failure = systemReason(errno);
    if (::close(fd) != 0 && !failure) failure = systemReason(errno);
    if (!failure && ::rename(temp.c_str(), path.c_str()) != 0) failure = systemReason(errno);
    if (failure) ::unlink(temp.c_str());
    return failure;
}

}  // namespace

int runReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    try {
        options = parseOptions(args);
    } catch (const UsageError& error) {
        err << kProgram << ": " << error.message << '\n' << kUsage;
        return kReportUsageError;
    }
    if (options.version) {
        out << kProgram << " (ZAFIREK-2) " << kVersion << '\n';
        return kReportAllRead;
    }
    if (options.help) {
        out << kUsage;
        return kReportAllRead;
    }
    const auto refuse = [&](const std::string& message) {
        err << kProgram << ": " << message << '\n' << kUsage;
        return kReportUsageError;
    };

    ClassReport report(options.htmlFile.has_value() || options.csvPrefix.has_value());
    std::vector<Output> outputs;
    const auto whole = [&report](std::string (*render)(const ClassReport&)) {
        return [&report, render](const std::function<void(std::string_view)>& write) {
            write(render(report));
        };
    };
    if (options.csvPrefix) {
        // A prefix that names a folder ("DIR/") puts plain names inside it.
        const std::string& prefix = *options.csvPrefix;
        const std::string start = prefix.ends_with('/') ? prefix : prefix + "-";
        const auto csv = [&](std::string_view what, Producer produce) {
            outputs.push_back({"--csv " + prefix,
                               start + std::string(what) + ".csv",
                               std::move(produce),
                               false,
                               {},
                               {}});
        };
        csv("students", whole(renderStudentsCsv));
        csv("verbs", whole(renderVerbsCsv));
        csv("answers", [&report](const std::function<void(std::string_view)>& write) {
            renderAnswersCsv(report, write);
        });
        csv("sections", whole(renderSectionsCsv));
    }
    const bool htmlToStandardOutput = options.htmlFile == kStandardOutput;
    if (options.htmlFile && !htmlToStandardOutput) {
        outputs.push_back({"--html",
                           *options.htmlFile,
                           [&report](const std::function<void(std::string_view)>& write) {
                               renderHtml(report, write);
                           },
                           false,
                           {},
                           {}});
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        Output& output = outputs[i];
        if (const std::optional<std::string> why = refusedOutput(output)) {
            return refuse(output.option + ": " + fileNameText(output.path) + ": " + *why);
        }
        for (std::size_t j = 0; j < i; ++j) {
            const Output& earlier = outputs[j];
            if ((output.exists && earlier.exists && output.identity == earlier.identity) ||
                output.resolved == earlier.resolved) {
                return refuse(output.option + ": " + fileNameText(output.path) +
                              ": the same file as " + fileNameText(earlier.path) + " of " +
                              earlier.option);
            }
        }
    }

    // What the reading says waits until the outputs are known to be no inputs.
    std::ostringstream readingMessages;
    Collector collector{report, readingMessages, {}, {}, 0, {}, {}};
    for (const std::string& path : options.paths) collector.readPath(path);
    for (const Output& output : outputs) {
        bool input = output.exists && collector.reader.seen().contains(output.identity);
        for (const std::string& named : collector.namedFiles) {
            input = input || resolvedPath(named) == output.resolved;
        }
        if (input) {
            return refuse(output.option + ": " + fileNameText(output.path) +
                          ": also a file to read; the report never replaces its input");
        }
    }
    err << readingMessages.str();
    report.finish();
    if (collector.filesFound == 0) {
        err << kProgram << ": no score files found\n";
        return kReportSomeSkipped;
    }
    if (report.students().empty() && report.emptyLessons().empty()) {
        err << kProgram << ": "
            << (collector.filesFound == 1
                    ? std::string("the one file found")
                    : "none of the " + std::to_string(collector.filesFound) + " files")
            << (collector.filesFound == 1 ? " could not be read" : " could be read")
            << "; no report written\n";
        return kReportSomeSkipped;
    }

    bool written = true;
    for (const Output& output : outputs) {
        if (const std::optional<std::string> failure = replaceFile(output.path, output.produce)) {
            err << kProgram << ": cannot write " << fileNameText(output.path) << ": " << *failure
                << '\n';
            written = false;
        }
    }
    if (htmlToStandardOutput) {
        renderHtml(report, [&out](std::string_view piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        });
    } else if (outputs.empty()) {
        out << renderText(report);
    }
    out.flush();
    if (!written || !out) return kReportSomeSkipped;
    return report.skipped().empty() ? kReportAllRead : kReportSomeSkipped;
}

}  // namespace zafirek
