#pragma once

#include <string>

// Float text forms of the program's files. They never depend on the C locale:
// the decimal separator is always '.'.
class Float {
public:
    // The "%.*f" text of the value with the given number of decimals, however
    // long ("1000000015047466219876688855040.000000" for 1e30 and six).
    static std::string ToString(float value, int decimals);
    // The "%e" text of the value ("1.000000e+00").
    static std::string ToExpString(float value);
    // The "%e" form with as many decimals as reading it back into the same
    // float needs, at least six ("1.000000e+00", "1.6777216e+07"), then "/0x"
    // and the eight hex digits of the float's bits: readers take the decimal
    // part, the hex part records the exact value.
    static std::string ToImage(float value);
};

namespace utils {

// The leading decimal number of the text, as the C library's "%f" scan reads
// it: it stops at the first character that cannot continue the number, so the
// "/0x..." part of a ToImage text is ignored. Both two- and three-digit
// exponents are read ("1.000000e+000"). 0 when the text does not start with a
// number.
float StringToFloat(const std::string& text);
// The same scan; answers whether the text starts with a number at all (the
// "%f" scan's count of 1).
bool TryStringToFloat(const std::string& text, float& value);
// The same scan of a C text, setting end to the first character after the
// number (to text itself when there is none).
float ParseFloat(const char* text, const char** end);

} // namespace utils
