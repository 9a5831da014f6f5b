// The score files' names of a folder, in byte order, without holding them
// all: a district's folder has hundreds of thousands. They are sorted a
// chunk at a time into runs in a scratch store, merged, and of a station's
// saves on a web server only each lesson run's latest kept; then read back
// one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/class_report.h"

namespace zafirek {

class FolderNames {
public:
    // Names held in memory before a sorted run of them goes to `store`.
    static constexpr std::size_t kNamesInMemory = 65536;

    explicit FolderNames(DetailStore& store, std::size_t namesInMemory = kNamesInMemory);

    // A name of the listing, in any order; none holds a NUL.
    void add(std::string_view name);
    // The names added, before the earlier saves are left out.
    std::size_t added() const { return added_; }
    // No more names: the ones to read sorted and kept in the store.
    void close();
    // The names to read, once closed.
    std::size_t size() const { return kept_; }
    // The next of them, in byte order; false after the last, or where the
    // store could not give them back (it says why).
    bool next(std::string& name);

private:
    // A stretch of the store, read a piece at a time, '\0' after each name.
    struct Cursor {
        RowRun run;
        std::uint64_t read = 0;  // of the run, fetched so far
        std::string bytes;       // fetched and not yet taken
        std::size_t taken = 0;
        std::string_view name;  // the current one, in `bytes`
        bool advance(const DetailStore& store, std::string& piece);
    };

    void sortChunk();
    void spillChunk();
    void keepName(std::string_view name, RowRun& stretch);
    void flushKept(RowRun& stretch);

    DetailStore& store_;
    std::size_t namesInMemory_;
    std::size_t added_ = 0;
    // The chunk: its names one after another, and where each starts.
    std::string chunk_;
    std::vector<std::uint32_t> starts_;
    std::vector<std::string_view> sorted_;
    std::vector<RowRun> runs_;
    std::string piece_;    // names on their way to the store
    std::string fetched_;  // and on their way back
    RowRun list_;          // the names to read
    std::size_t kept_ = 0;
    Cursor reader_;
};

}  // namespace zafirek
