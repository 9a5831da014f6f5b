// The names a class folder on a web server gives a station's saves: it never
// replaces a file, so each save has a name of its own,
//     <the station's file name without .ZF2>~<STATION>~<LESSON>~<NNN>.ZF2
// STATION 8 and LESSON 6 capitals or digits, NNN the save's number
// within that lesson run, 001 onwards. Read from the end, so the login name
// in front may hold anything.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zafirek {

struct ServerSave {
    std::string_view lesson;  // the name up to LESSON: one lesson run on one station
    int number = 0;           // NNN
};

// The parts of a server-side name; none for any other name (a station's own).
std::optional<ServerSave> serverSave(std::string_view fileName);

// The names the report reads, of names given in byte order: every other
// name, and of each lesson run only its latest save, the one with the
// highest number, which holds all the earlier ones do and more; the first
// in byte order of two with one number. Given on in the same order.
// A run's saves come one after another in byte order, with between them at
// most names that begin as theirs do: only those wait, until the run is
// over, so that a folder's names need not be held.
class LatestSaves {
public:
    using Take = std::function<void(std::string_view)>;
    explicit LatestSaves(Take take) : take_(std::move(take)) {}
    void add(std::string_view name);
    // No more names: those that wait go on.
    void finish();

private:
    // A lesson run begun and maybe not over: its names begin with `prefix`.
    struct OpenRun {
        std::string prefix;    // the lesson's part and '~'
        std::size_t held = 0;  // its latest save so far, in `waiting_`
        int number = 0;
    };
    void wait(std::string_view name);
    void passWaiting();

    Take take_;
    std::vector<OpenRun> open_;  // each one's prefix begins with the one's below
    std::vector<std::string> waiting_;
    std::vector<bool> superseded_;  // of `waiting_`
};

}  // namespace zafirek
