#pragma once

#include <charconv>

// std::from_chars for float and double on every standard library the game builds with: libc++ 13 (the browser
// build's) has it for integers only, and there the text is read with strtod under the same rules as from_chars (no
// leading space or '+', no hexadecimal without the format saying so; "inf" and "nan" are read).
class FloatChars
{
public:
    static std::from_chars_result FromChars(const char* first, const char* last, double& value);
    static std::from_chars_result FromChars(const char* first, const char* last, float& value);
};
