// The names a class folder on a web server gives a station's saves: it never
// replaces a file, so each save has a name of its own,
//     <the station's file name without .ZF2>~<STATION>~<LESSON>~<NNN>.ZF2
// STATION 8 and LESSON 6 capitals or digits, NNN the save's number
// within that lesson run, 001 onwards. Read from the end, so the login name
// in front may hold anything.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zafirek {

struct ServerSave {
    std::string_view lesson;  // the name up to LESSON: one lesson run on one station
    int number = 0;           // NNN
};

// The parts of a server-side name; none for any other name (a station's own).
std::optional<ServerSave> serverSave(std::string_view fileName);

// The names the report reads: every other name, and of each lesson run only
// its latest save, the one with the highest number, which holds all the
// earlier ones do and more. In no particular order.
std::vector<std::string> latestSaves(std::vector<std::string> names);

}  // namespace zafirek
