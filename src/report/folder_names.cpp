#include "report/folder_names.h"

#include <algorithm>

#include "report/server_names.h"

namespace zafirek {
namespace {

// What a run or the list is fetched by, and what goes to the store at once.
constexpr std::size_t kPiece = 32 * 1024;

}  // namespace

FolderNames::FolderNames(DetailStore& store, std::size_t namesInMemory)
    : store_(store), namesInMemory_(std::max<std::size_t>(namesInMemory, 1)) {}

void FolderNames::add(std::string_view name) {
    if (starts_.size() >= namesInMemory_) spillChunk();
    starts_.push_back(static_cast<std::uint32_t>(chunk_.size()));
    chunk_ += name;
    chunk_ += '\0';
    ++added_;
}

void FolderNames::sortChunk() {
    sorted_.clear();
    sorted_.reserve(starts_.size());
    for (std::size_t i = 0; i < starts_.size(); ++i) {
        const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : chunk_.size();
        sorted_.emplace_back(chunk_.data() + starts_[i], end - starts_[i] - 1);
    }
    std::sort(sorted_.begin(), sorted_.end());
}

void FolderNames::spillChunk() {
    sortChunk();
    RowRun run;
    for (const std::string_view name : sorted_) keepName(name, run);
    flushKept(run);
    runs_.push_back(run);
    chunk_.clear();
    starts_.clear();
    sorted_.clear();
}

bool FolderNames::Cursor::advance(const DetailStore& store, std::string& piece) {
    for (;;) {
        const std::size_t end = bytes.find('\0', taken);
        if (end != std::string::npos) {
            name = std::string_view(bytes).substr(taken, end - taken);
            taken = end + 1;
            return true;
        }
        if (read == run.size) return false;
        bytes.erase(0, taken);
        taken = 0;
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, run.size - read));
        store.fetch(run.at + read, size, piece);
        if (piece.size() != size) return false;  // the store failed, and says so
        bytes += piece;
        read += size;
    }
}

// Names go to the store a piece at a time, each stretch (a run, the list)
// in one: nothing else goes to the store while one is made.
void FolderNames::keepName(std::string_view name, RowRun& stretch) {
    piece_ += name;
    piece_ += '\0';
    if (piece_.size() >= kPiece) flushKept(stretch);
}

void FolderNames::flushKept(RowRun& stretch) {
    if (piece_.empty()) return;
    const std::uint64_t at = store_.keep(piece_);
    if (stretch.size == 0) stretch.at = at;
    stretch.size += piece_.size();
    piece_.clear();
}

void FolderNames::close() {
    LatestSaves latest([this](std::string_view name) {
        keepName(name, list_);
        ++kept_;
    });
    if (runs_.empty()) {
        // All in memory: no run to merge.
        sortChunk();
        for (const std::string_view name : sorted_) latest.add(name);
    } else {
        if (!starts_.empty()) spillChunk();
        std::vector<Cursor> cursors(runs_.size());
        std::vector<std::size_t> heap;
        for (std::size_t i = 0; i < runs_.size(); ++i) {
            cursors[i].run = runs_[i];
            if (cursors[i].advance(store_, fetched_)) heap.push_back(i);
        }
        // The first name on top: std::make_heap puts the greatest there.
        const auto later = [&cursors](std::size_t a, std::size_t b) {
            return cursors[b].name < cursors[a].name;
        };
        std::make_heap(heap.begin(), heap.end(), later);
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), later);
            Cursor& first = cursors[heap.back()];
            latest.add(first.name);
            if (first.advance(store_, fetched_)) {
                std::push_heap(heap.begin(), heap.end(), later);
            } else {
                heap.pop_back();
            }
        }
    }
    latest.finish();
    flushKept(list_);
    // Only the list is wanted from here on.
    chunk_ = std::string();
    starts_ = std::vector<std::uint32_t>();
    sorted_ = std::vector<std::string_view>();
    runs_.clear();
    reader_ = Cursor{};
    reader_.run = list_;
}

bool FolderNames::next(std::string& name) {
    if (!reader_.advance(store_, fetched_)) return false;
    name.assign(reader_.name);
    return true;
}

}  // namespace zafirek
