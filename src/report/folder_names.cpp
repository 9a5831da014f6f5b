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
    std::string run;
    run.reserve(chunk_.size());
    for (const std::string_view name : sorted_) {
        run += name;
        run += '\0';
    }
    runs_.push_back({store_.keep(run), run.size()});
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

void FolderNames::flushKept() {
    if (keptPiece_.empty()) return;
    const std::uint64_t at = store_.keep(keptPiece_);
    // The list is kept in one stretch: nothing else goes to the store meanwhile.
    if (list_.size == 0) list_.at = at;
    list_.size += keptPiece_.size();
    keptPiece_.clear();
}

void FolderNames::keepName(std::string_view name) {
    keptPiece_ += name;
    keptPiece_ += '\0';
    ++kept_;
    if (keptPiece_.size() >= kPiece) flushKept();
}

void FolderNames::close() {
    LatestSaves latest([this](std::string_view name) { keepName(name); });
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
            if (cursors[i].advance(store_, piece_)) heap.push_back(i);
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
            if (first.advance(store_, piece_)) {
                std::push_heap(heap.begin(), heap.end(), later);
            } else {
                heap.pop_back();
            }
        }
    }
    latest.finish();
    flushKept();
    // Only the list is wanted from here on.
    chunk_ = std::string();
    starts_ = std::vector<std::uint32_t>();
    sorted_ = std::vector<std::string_view>();
    runs_.clear();
    reader_ = Cursor{};
    reader_.run = list_;
}

bool FolderNames::next(std::string& name) {
    if (!reader_.advance(store_, piece_)) return false;
    name.assign(reader_.name);
    return true;
}

}  // namespace zafirek
