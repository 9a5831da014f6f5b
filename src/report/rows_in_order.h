// An output with a piece for each student, the pieces made a batch of rows
// at a time on a few threads and written in the rows' order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/class_report.h"
#include "report/ordered_work.h"

namespace zafirek {

// Appends each student's piece, made by an appender from `makeAppender()`:
// `appender(out, row, index)`, index 0 for the first row, given one
// batch at a time, so that whatever it keeps from row to row is its own.
// Returns the size of all the pieces.
template <class MakeAppender>
std::size_t appendRowsInOrder(std::string& out, const ClassReport& report,
                              const ReportWriter& write, MakeAppender makeAppender) {
    using Appender = decltype(makeAppender());
    constexpr std::size_t kRowsInBatch = 64;
    struct Batch {
        std::vector<StudentRow> rows;
        std::string out;
        std::optional<Appender> append;
    };
    const unsigned workers = orderedWorkers();
    std::vector<Batch> batches(2 * static_cast<std::size_t>(workers) + 2);
    const StudentRows rows = report.students();
    StudentRows::Iterator at = rows.begin();
    std::size_t size = 0;
    inOrder((rows.size() + kRowsInBatch - 1) / kRowsInBatch, batches.size(), workers,
            [&](std::size_t, std::size_t slot) {
                Batch& batch = batches[slot];
                batch.rows.clear();
                for (; batch.rows.size() < kRowsInBatch && at != rows.end(); ++at) {
                    batch.rows.push_back(*at);
                }
            },
            [&](std::size_t item, std::size_t slot) {
                Batch& batch = batches[slot];
                if (!batch.append) batch.append.emplace(makeAppender());
                batch.out.clear();
                for (std::size_t i = 0; i < batch.rows.size(); ++i) {
                    (*batch.append)(batch.out, batch.rows[i], item * kRowsInBatch + i);
                }
            },
            [&](std::size_t, std::size_t slot) {
                size += batches[slot].out.size();
                out += batches[slot].out;
                writeWhenLarge(out, write);
            });
    return size;
}

}  // namespace zafirek
