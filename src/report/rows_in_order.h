// An output with a piece for each student, the pieces made a batch of rows
// at a time on a few threads and written in the rows' order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/class_report.h"
#include "report/ordered_work.h"

namespace zafirek {

// Rows in a batch for the pieces that hold each student's every answer.
inline constexpr std::size_t kRowsOfDetail = 64;

// Appends each student's piece, made by an appender from `makeAppender()`:
// `appender(out, row, index)`, index 0 for the first row, given one
// batch at a time, so that whatever it keeps from row to row is its own.
// Returns the size of all the pieces. A batch of `rowsInBatch` rows is
// worth its hand-over to a thread; fewer for the pieces of many bytes.
template <class MakeAppender>
std::size_t appendRowsInOrder(std::string& out, const ClassReport& report,
                              const ReportWriter& write, MakeAppender makeAppender,
                              std::size_t rowsInBatch = 256) {
    using Appender = decltype(makeAppender());
    struct Batch {
        std::vector<StudentRow> rows;
        std::string out;
        std::optional<Appender> append;
    };
    const unsigned workers = orderedWorkers();
    std::vector<Batch> batches(static_cast<std::size_t>(workers) + 2);
    const StudentRows rows = report.students();
    StudentRows::Iterator at = rows.begin();
    std::size_t size = 0;
    inOrder((rows.size() + rowsInBatch - 1) / rowsInBatch, batches.size(), workers,
            [&](std::size_t, std::size_t slot) {
                Batch& batch = batches[slot];
                batch.rows.clear();
                for (; batch.rows.size() < rowsInBatch && at != rows.end(); ++at) {
                    batch.rows.push_back(*at);
                }
            },
            [&](std::size_t item, std::size_t slot) {
                Batch& batch = batches[slot];
                if (!batch.append) batch.append.emplace(makeAppender());
                batch.out.clear();
                for (std::size_t i = 0; i < batch.rows.size(); ++i) {
                    (*batch.append)(batch.out, batch.rows[i], item * rowsInBatch + i);
                }
            },
            [&](std::size_t, std::size_t slot) {
                const std::string& piece = batches[slot].out;
                size += piece.size();
                if (out.empty() && piece.size() >= kLargeWrite) {
                    write(piece);  // a large batch as it is, not copied once more
                    return;
                }
                out += piece;
                writeWhenLarge(out, write);
            });
    return size;
}

}  // namespace zafirek
