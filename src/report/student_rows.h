// The rows of a large class kept outside memory: sorted runs of packed rows
// in the report's scratch store, read back merged in the report's order, so
// that memory holds one run's rows however many files a class has.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/class_report.h"

namespace zafirek {

// A row's place in the report's order: section, then name (letters without
// regard to case, each Turkish letter right after its plain one), then the
// same as typed, then the file.
void appendRowKey(std::string& key, const StudentRow& row, std::string_view folder);

// Appends `row` to `out`; unpackRow takes the same bytes from the start of
// `in`, which it moves past them. False on bytes packRow did not write.
void packRow(const StudentRow& row, std::string& out);
bool unpackRow(std::string_view& in, StudentRow& row);

// Rows in the report's order from several runs, each in that order itself;
// of equal rows the earlier run's first, as one stable sort would have them.
class RowMerge {
public:
    RowMerge(const DetailStore& store, const std::vector<RowRun>& runs,
             const std::vector<std::string>& folders);
    // The next row, or none when all are out; valid until the next call.
    const StudentRow* next();

private:
    struct Cursor {
        RowRun run;
        std::uint64_t read = 0;  // of the run's bytes, fetched so far
        std::string bytes;       // fetched, not yet taken
        std::size_t taken = 0;
        StudentRow row;
        std::string key;
    };
    bool advance(Cursor& cursor);
    bool before(std::size_t a, std::size_t b) const;

    const DetailStore& store_;
    const std::vector<std::string>& folders_;
    std::vector<Cursor> cursors_;
    std::vector<std::size_t> heap_;  // cursors with a row, the first row's on top
    StudentRow row_;
    std::string piece_;
};

}  // namespace zafirek
