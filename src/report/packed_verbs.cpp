// Numbers as base-128 digits (a count below 128 is one byte), a pick as one
// byte, an attempt as its length and its bytes.
#include "report/packed_verbs.h"

#include <cstdint>

namespace zafirek {
namespace {

// The lowest seven bits go first, and a set high bit says that another byte follows: 300 becomes
// 0xAC (44 with the high bit), then 0x02. Zero still takes one byte.
void putNumber(std::string& out, std::size_t value) {
    while (value >= 0x80) {
        out += static_cast<char>(0x80 | (value & 0x7f));
        value >>= 7;
    }
    out += static_cast<char>(value);
}

void putPicks(std::string& out, const std::vector<Pick>& picks) {
    putNumber(out, picks.size());
    for (const Pick& p : picks) {
        // Option in the low four bits, verdict in the high four: option 3 with verdict 2 is 0x23.
        // Either one above 15 would not survive the trip.
        out += static_cast<char>(p.option | static_cast<int>(p.verdict) << 4);
    }
}

struct Unpacker {
    std::string_view bytes;
    std::size_t at = 0;
    bool ok = true;

    std::size_t number() {
        std::size_t value = 0;
        for (int shift = 0; ok; shift += 7) {
            // Nine digits at most, shifts 0 to 56, so damaged bytes cannot shift beyond a 64-bit
            // value. Once `ok` is false, later calls return 0 without reading.
            if (at == bytes.size() || shift > 56) {
                ok = false;
                break;
            }
            const auto digit = static_cast<std::uint8_t>(bytes[at++]);
            value |= static_cast<std::size_t>(digit & 0x7f) << shift;
            if ((digit & 0x80) == 0) return value;
        }
        return 0;
    }
    // Checked before the caller sizes a vector by it, so a damaged count cannot ask for huge
    // storage. `at` stays within `bytes`, so the subtraction cannot wrap.
    std::size_t count() {
        const std::size_t n = number();
        if (n > bytes.size() - at) ok = false;  // each item is one byte at least
        return ok ? n : 0;
    }
    void picks(std::vector<Pick>& out) {
        const std::size_t n = count();
        out.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto byte = static_cast<std::uint8_t>(bytes[at++]);
            out.push_back({byte & 0x0f, static_cast<Verdict>(byte >> 4)});
        }
    }
};

}  // namespace

void packVerbs(const std::vector<VerbEntry>& verbs, std::string& out) {
    putNumber(out, verbs.size());
    for (const VerbEntry& v : verbs) {
        putNumber(out, static_cast<std::size_t>(v.wordNumber));
        putPicks(out, v.spelling);
        putPicks(out, v.pronunciation);
        out += v.complete ? '\1' : '\0';
        putNumber(out, v.attempts.size());
        for (const std::string& attempt : v.attempts) {
            putNumber(out, attempt.size());
            out += attempt;
        }
    }
}

std::vector<VerbEntry> unpackVerbs(std::string_view packed) {
    std::vector<VerbEntry> verbs;
    unpackVerbs(packed, verbs);
    return verbs;
}

void unpackVerbs(std::string_view packed, std::vector<VerbEntry>& verbs) {
    Unpacker in{packed};
    verbs.resize(in.count());
    for (VerbEntry& v : verbs) {
        // Entries kept by the resize still hold their old contents, and picks() only appends.
        v.spelling.clear();
        v.pronunciation.clear();
        v.typedText.clear();
        v.complete = false;
        v.wordNumber = static_cast<int>(in.number());
        in.picks(v.spelling);
        in.picks(v.pronunciation);
        // With no byte left for the flag, the attempt count below fails too.
        if (in.at < packed.size()) v.complete = packed[in.at++] != '\0';
        v.attempts.resize(in.count());
        for (std::string& attempt : v.attempts) {
            const std::size_t size = in.number();
            if (!in.ok || size > packed.size() - in.at) {
                in.ok = false;
                break;
            }
            attempt.assign(packed.substr(in.at, size));
            in.at += size;
        }
        if (!in.ok) break;
    }
    // One bad entry drops them all, so the caller gets no half-read list.
    if (!in.ok) verbs.clear();
}

}  // namespace zafirek
