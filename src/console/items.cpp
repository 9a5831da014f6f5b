#include "console/items.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

namespace zafirek {

namespace {

constexpr int kMaxDigits = 18;
constexpr int kMaxDecimalExponent = 306;

size_t skipSeparators(std::string_view line, size_t pos) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\n')) ++pos;
    return pos;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isExponentMark(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

int digitValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// The value stands for a number held in single precision: beyond its range it
// cannot be stored, and a typed entry must not end a lesson, so it gives 0.
double clampToNumberType(double value) {
    if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return 0;
    return value;
}

double readOtherBase(std::string_view line, size_t pos) {
    int base = 8;
    if (pos < line.size()) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(line[pos])));
        if (letter == 'H') {
            base = 16;
            ++pos;
        } else if (letter == 'B') {
            base = 2;
            ++pos;
        } else if (letter == 'O' || letter == 'Q') {
            ++pos;
        }
    }
    double value = 0;
    for (; pos < line.size() && digitValue(line[pos]) < base; ++pos) {
        value = value * base + digitValue(line[pos]);
        if (value > FLT_MAX) return 0;
    }
    return value;
}

}  // namespace

std::string readTextItem(std::string_view line) {
    size_t pos = skipSeparators(line, 0);
    if (pos < line.size() && line[pos] == '"') {
        const size_t start = pos + 1;
        const size_t close = line.find('"', start);
        return std::string(
            line.substr(start, close == std::string_view::npos ? line.npos : close - start));
    }
    const size_t comma = line.find(',', pos);
    return std::string(line.substr(pos, comma == std::string_view::npos ? line.npos : comma - pos));
}

double readNumericItem(std::string_view line) {
    size_t pos = skipSeparators(line, 0);
    if (pos < line.size() && line[pos] == '&') return readOtherBase(line, pos + 1);

    bool negative = false;
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) negative = line[pos++] == '-';
    // At most 18 digits, so the mantissa is exact in 64 bits.
    std::uint64_t mantissa = 0;
    int digits = 0;
    int leadingDigits = 0;  // significant digits before the point
    int fractionDigits = 0;
    const auto takeDigit = [&](char c) {
        ++digits;
        if (digits <= kMaxDigits) mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
    };
    for (; pos < line.size() && isDigit(line[pos]); ++pos) {
        takeDigit(line[pos]);
        if (mantissa != 0) ++leadingDigits;
    }
    if (pos + 1 < line.size() && line[pos] == '.' && isDigit(line[pos + 1])) {
        for (++pos; pos < line.size() && isDigit(line[pos]); ++pos) {
            takeDigit(line[pos]);
            ++fractionDigits;
        }
    }
    if (digits == 0 || digits > kMaxDigits) return 0;

    long exponent = 0;
    // Not strchr: it would find the terminating 0 of its set, and a key without
    // a character puts a 0 byte into the line.
    if (pos < line.size() && isExponentMark(line[pos])) {
        size_t at = pos + 1;
        bool negativeExponent = false;
        if (at < line.size() && (line[at] == '+' || line[at] == '-'))
            negativeExponent = line[at++] == '-';
        for (; at < line.size() && isDigit(line[at]); ++at) {
            if (exponent < 100000) exponent = exponent * 10 + (line[at] - '0');
        }
        if (negativeExponent) exponent = -exponent;
    }
    const long magnitude = exponent + (leadingDigits > 0 ? leadingDigits - 1 : 0);
    if (magnitude > kMaxDecimalExponent || exponent < -kMaxDecimalExponent) return 0;

    // Our own conversion, not strtod: the user's locale must not change the
    // decimal point. Powers of ten up to 22 are exact, so 3.0 is exactly 3.
    const long scale = exponent - fractionDigits;
    const double power = std::pow(10.0, static_cast<double>(scale < 0 ? -scale : scale));
    double value = static_cast<double>(mantissa);
    value = scale < 0 ? value / power : value * power;
    return clampToNumberType(negative ? -value : value);
}

}  // namespace zafirek
