// A packed row: its size, then the numbers as fixed-size bytes and the texts
// as a size and their bytes; a few hundred bytes less than the row in memory.
#include "report/student_rows.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "pc/codepage857.h"

namespace zafirek {
namespace {

// Each cursor fetches its run in pieces of this size, so a merge holds about one piece per run in
// memory: 10 runs take some 320 KB of packed bytes.
constexpr std::size_t kFetchPiece = 32 * 1024;

// Every byte of the text gives two key bytes: its plain capital, then a mark that is 1 where
// plainLetter named a letter and 0 otherwise. So 'a' and 'A' both give "A" and 0, a Turkish letter
// with plain letter A gives "A" and 1, and both come before any "B".
void appendCollationKey(std::string& key, std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const char plain = pc::plainLetter(byte);
        char base = plain != 0 ? plain : c;
        if (base >= 'a' && base <= 'z') base = static_cast<char>(base - 'a' + 'A');
        key += base;
        key += plain != 0 ? '\x01' : '\0';
    }
}

// packRow and Taker::get copy this field as raw bytes, which is only allowed for a trivially
// copyable type.
static_assert(std::is_trivially_copyable_v<decltype(StudentRow::wrongAtFirst)>);

// The argument's type decides how many bytes are written, in the machine's own byte order, so
// unpackRow must read each value into a variable of the same type.
template <typename T>
void put(std::string& out, T value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

// The size in front lets a text hold any byte, zero included, without an end mark.
void putText(std::string& out, const std::string& text) {
    put(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// Reads values off the front of `in`. Once a read fails, `ok` stays false and the failed value
// keeps what it had, so a caller may take many values in a row and test `ok` once at the end.
struct Taker {
    std::string_view in;
    bool ok = true;
    template <typename T>
    void get(T& value) {
        if (in.size() < sizeof value) {
            ok = false;
            return;
        }
        std::memcpy(&value, in.data(), sizeof value);
        in.remove_prefix(sizeof value);
    }
    void getText(std::string& text) {
        std::uint32_t size = 0;
        get(size);
        // A failed get leaves `size` at 0, which would pass the length test alone, so `ok` is
        // tested too.
        if (!ok || in.size() < size) {
            ok = false;
            return;
        }
        text.assign(in.substr(0, size));
        in.remove_prefix(size);
    }
};

}  // namespace

// The two collation keys decide first; the texts as typed follow, so that names differing only in
// case still get a fixed order, and folder and file name settle the rest.
void appendRowKey(std::string& key, const StudentRow& row, std::string_view folder) {
    appendCollationKey(key, row.section);
    key += '\xff';
    appendCollationKey(key, row.loginName);
    key += '\xff';
    key += row.section;
    key += '\xff';
    key += row.loginName;
    key += '\xff';
    key += folder;
    key += row.fileName;
}

// The fields go out in exactly the order and types unpackRow reads them; a change here needs the
// same change there.
void packRow(const StudentRow& row, std::string& out) {
    const std::size_t start = out.size();
    put(out, std::uint32_t{0});  // the size, once known
    put(out, row.folder);
    putText(out, row.fileName);
    putText(out, row.loginName);
    putText(out, row.section);
    out.append(row.dateChars.data(), row.dateChars.size());
    out.append(row.timeChars.data(), row.timeChars.size());
    for (const int n : {row.saves, row.verbsCompleted, row.questionReached, row.firstTryRight,
                        row.questionsAnswered}) {
        put(out, n);
    }
    // Stored as a char of 0 or 1, so that unpackRow can rebuild the bool by a comparison instead
    // of copying bytes into it.
    put(out, static_cast<char>(row.stopped ? 1 : 0));
    put(out, row.score);
    for (const FirstTries& t : row.byQuestion) {
        put(out, t.right);
        put(out, t.answered);
    }
    // The bits as the bitset holds them: read back by this same program only.
    char bits[sizeof row.wrongAtFirst];
    std::memcpy(bits, &row.wrongAtFirst, sizeof bits);
    out.append(bits, sizeof bits);
    put(out, row.detailAt);
    put(out, row.detailSize);
    // The size counts its own four bytes: a row that starts at 100 and ends at 340 stores 240, and
    // unpackRow then expects 236 bytes after the size.
    const auto size = static_cast<std::uint32_t>(out.size() - start);
    std::memcpy(out.data() + start, &size, sizeof size);
}

// On false `in` has not moved, though `row` may be partly overwritten. RowMerge::advance relies on
// this: it takes false as a row cut off by the end of a piece, fetches more and tries again from
// the same place.
bool unpackRow(std::string_view& in, StudentRow& row) {
    Taker take{in};
    std::uint32_t size = 0;
    take.get(size);
    // A size below four is refused before the subtraction, which would otherwise wrap round to a
    // huge number.
    if (!take.ok || size < sizeof size || size - sizeof size > take.in.size()) return false;
    // From here on only this row's bytes are in view, so a text size that is too large fails
    // instead of running into the next row.
    take.in = take.in.substr(0, size - sizeof size);
    take.get(row.folder);
    take.getText(row.fileName);
    take.getText(row.loginName);
    take.getText(row.section);
    for (char& c : row.dateChars) take.get(c);
    for (char& c : row.timeChars) take.get(c);
    for (int* n : {&row.saves, &row.verbsCompleted, &row.questionReached, &row.firstTryRight,
                   &row.questionsAnswered}) {
        take.get(*n);
    }
    char stopped = 0;
    take.get(stopped);
    row.stopped = stopped != 0;
    take.get(row.score);
    for (FirstTries& t : row.byQuestion) {
        take.get(t.right);
        take.get(t.answered);
    }
    take.get(row.wrongAtFirst);
    take.get(row.detailAt);
    take.get(row.detailSize);
    // The fields must use up the row exactly; bytes left over mean another layout.
    if (!take.ok || !take.in.empty()) return false;
    in.remove_prefix(size);
    return true;
}

// The store and the folder names are kept by reference and must outlive the merge. The cursors get
// their final number before the first advance, which looks at that number to decide whether keys
// are needed.
RowMerge::RowMerge(const DetailStore& store, const std::vector<RowRun>& runs,
                   const std::vector<std::string>& folders)
    : store_(store), folders_(folders), cursors_(runs.size()) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
        cursors_[i].run = runs[i];
        if (advance(cursors_[i])) heap_.push_back(i);
    }
    // A heap whose top is the first row: std::make_heap puts the greatest on top.
    std::make_heap(heap_.begin(), heap_.end(),
                   [this](std::size_t a, std::size_t b) { return before(b, a); });
}

// Equal keys fall back on the run's index, which puts the earlier run's row first.
bool RowMerge::before(std::size_t a, std::size_t b) const {
    const int order = cursors_[a].key.compare(cursors_[b].key);
    return order != 0 ? order < 0 : a < b;
}

// The cursor's next row and its key; false when its run has no more.
bool RowMerge::advance(Cursor& cursor) {
    // Each round tries to unpack a row from the bytes at hand and fetches one more piece when that
    // fails; a row longer than a piece simply takes several rounds.
    for (;;) {
        std::string_view rest = std::string_view(cursor.bytes).substr(cursor.taken);
        const std::size_t before = rest.size();
        if (unpackRow(rest, cursor.row)) {
            cursor.taken += before - rest.size();
            // One run is in order already: nothing to compare.
            if (cursors_.size() > 1) {
                cursor.key.clear();
                appendRowKey(cursor.key, cursor.row, folders_.at(cursor.row.folder));
            }
            return true;
        }
        if (cursor.read == cursor.run.size) return false;  // the run's end, or bytes cut short
        // More of the run after what is left of the last piece.
        cursor.bytes.erase(0, cursor.taken);
        cursor.taken = 0;
        // A run of 70,000 bytes comes as 32,768, 32,768 and 4,464.
        const std::size_t size = static_cast<std::size_t>(
            std::min<std::uint64_t>(kFetchPiece, cursor.run.size - cursor.read));
        store_.fetch(cursor.run.at + cursor.read, size, piece_);
        if (piece_.size() != size) return false;  // the store failed, and says so
        cursor.bytes += piece_;
        cursor.read += size;
    }
}

// The first cursor must leave the heap before advance changes its key, since the heap's order
// depends on the keys of the cursors in it. It goes back in only if its run has another row.
const StudentRow* RowMerge::next() {
    if (heap_.empty()) return nullptr;
    const auto later = [this](std::size_t a, std::size_t b) { return before(b, a); };
    std::pop_heap(heap_.begin(), heap_.end(), later);
    Cursor& first = cursors_[heap_.back()];
    // The swap hands the row out without copying its texts, and the cursor's next unpack reuses
    // the storage of the row given out before.
    std::swap(row_, first.row);
    if (advance(first)) {
        std::push_heap(heap_.begin(), heap_.end(), later);
    } else {
        heap_.pop_back();
    }
    return &row_;
}

}  // namespace zafirek
