// Shared by the fuzz targets: reading the input a byte at a time, and the
// check that stops the run on a broken rule so libFuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace zafirek::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    // The next byte; 0 once the input is used up.
    std::uint8_t byte() { return empty() ? 0 : data_[at_++]; }
    // The next two bytes, low byte first.
    unsigned word() { return byte() | (static_cast<unsigned>(byte()) << 8); }
    // Up to `count` bytes as text.
    std::string_view text(std::size_t count) {
        const std::size_t taken = count < size_ - at_ ? count : size_ - at_;
        const std::string_view out(reinterpret_cast<const char*>(data_ + at_), taken);
        at_ += taken;
        return out;
    }
    std::string_view rest() { return text(size_); }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t at_ = 0;
};

// A key text as C escapes, for the report of a broken rule.
inline std::string shown(std::string_view bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b < 127 && b != '"' && b != '\\') {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        }
    }
    return out + "\"";
}

[[noreturn]] inline void broken(const char* rule, const std::string& detail) {
    std::fprintf(stderr, "\nbroken rule: %s\n  %s\n", rule, detail.c_str());
    std::abort();
}

}  // namespace zafirek::fuzz

// `detail` is built only when the rule is broken.
#define ZAFIREK_FUZZ_CHECK(rule, detail)                                  \
    do {                                                                  \
        if (!(rule)) ::zafirek::fuzz::broken(#rule, std::string(detail)); \
    } while (0)
