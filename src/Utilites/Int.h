#pragma once

#include <climits>
#include <cstddef>
#include <string>
#include <vector>

// Integer text forms of the program's files. Parse is strict: the text must be
// exactly the canonical decimal form of a 32-bit value. A malformed text is a
// failed check and reads as 0.
class Int {
public:
    static constexpr int MAX_VALUE = INT_MAX;
    static constexpr int MIN_VALUE = INT_MIN;

    static std::string ToString(int n);
    static int Parse(const std::string& image);
    // Whether Parse reads the text without a report.
    static bool CanParse(const std::string& image);
    // Exactly count canonical integers between the separators (as in
    // "12,-3"); false, with values empty, for any other text.
    static bool TryParseList(const std::string& text, char separator, std::size_t count, std::vector<int>& values);

    // Upper- or lower-case hexadecimal digits, at most eight (used for colours).
    static int ParseHex(const std::string& image);
    // '0'-'9' and 'A'-'F' for 0 to 15.
    static char HexDigit(int d);
    // Exactly eight upper-case digits of the two's-complement pattern.
    static std::string ToHexString(int n);
    // The length of ToString(n).
    static int DecimalLength(int n);
};

namespace utils {

// The leading decimal integer of the text, as the C library's "%d" scan reads
// it (leading white space and a sign allowed); 0 when the text does not start
// with a number; clamped to the int range.
int StringToInt(const std::string& text);
// The same scan of a C text, setting end to the first character after the
// number (to text itself when there is none).
int ParseInt(const char* text, const char** end);

// A count that a file gives (the attribute of the owner), cut to cap with a
// report that names both; a count within the cap is answered as it is.
int CappedCount(const std::string& owner, const std::string& attribute, int count, int cap);

} // namespace utils
