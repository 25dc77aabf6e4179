/*
 * Reads a float or double from text, using the standard library's from_chars where its feature
 * macro is defined and a strtod fallback with the same result type elsewhere.
 */
#include "engine/core/FloatChars.h"

#include <version>

#ifndef __cpp_lib_to_chars
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#endif

#ifdef __cpp_lib_to_chars
std::from_chars_result FloatChars::FromChars(const char* first, const char* last, double& value)
{
    return std::from_chars(first, last, value);
}

std::from_chars_result FloatChars::FromChars(const char* first, const char* last, float& value)
{
    return std::from_chars(first, last, value);
}
#else
namespace
{
// Reads a double with strtod (which wants a terminated string) and reports as from_chars does; a value out of the
// type's range is result_out_of_range and leaves value as it was.
template <typename T>
std::from_chars_result Read(const char* first, const char* last, T& value)
{
    const std::string text(first, last);
    // Skipping a leading '-' lets the test for "0x" catch both "0x1F" and "-0x1F", which strtod
    // would otherwise accept.
    const std::size_t digits = text.starts_with('-') ? 1 : 0;
    const bool hexadecimal = text.size() > digits + 1 && text[digits] == '0' && std::tolower(text[digits + 1]) == 'x';
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+' || hexadecimal)
    {
        return {first, std::errc::invalid_argument};
    }
    char* end = nullptr;
    // strtod sets errno only on an error, so a leftover ERANGE would look like a failure of this
    // call.
    errno = 0;
    const double read = std::strtod(text.c_str(), &end);
    if (end == text.c_str())
    {
        return {first, std::errc::invalid_argument};
    }
    // end points into the local copy, so its offset is carried over to the caller's text: "2.5abc"
    // stops at first + 3.
    const char* const stop = first + (end - text.c_str());
    // For float, 1e39 is a finite double above the maximum and fails here, while "inf" is not
    // finite and passes.
    if (errno == ERANGE || (std::isfinite(read) && std::abs(read) > std::numeric_limits<T>::max()))
    {
        return {stop, std::errc::result_out_of_range};
    }
    value = static_cast<T>(read);
    return {stop, std::errc{}};
}
} // namespace

std::from_chars_result FloatChars::FromChars(const char* first, const char* last, double& value)
{
    return Read(first, last, value);
}

std::from_chars_result FloatChars::FromChars(const char* first, const char* last, float& value)
{
    return Read(first, last, value);
}
#endif
