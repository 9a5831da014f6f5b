// The browser toolchain's C++ library has integer from_chars only. Its
// strtod never follows a locale (the page never sets one), so it stands in
// for the floating-point overload the number reader uses.
#pragma once

#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <version>

#if !defined(__cpp_lib_to_chars)
namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    const string text(first, last);  // strtod needs a terminator
    char* end = nullptr;
    errno = 0;
    const double parsed = strtod(text.c_str(), &end);
    const auto used = end - text.c_str();
    if (used == 0) return {first, errc::invalid_argument};
    if (errno == ERANGE) return {first + used, errc::result_out_of_range};
    value = parsed;
    return {first + used, errc{}};
}
}  // namespace std
#endif
