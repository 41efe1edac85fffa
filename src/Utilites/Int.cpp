/*
 * Converts ints to and from their decimal and hexadecimal texts. Parse accepts only the exact text
 * that ToString produces and checks for overflow digit by digit. CanParse asks the same question
 * through the lenient C scan, so callers such as TryParseList can test a text before Parse reports
 * it. The utils functions wrap strtol and clamp its result to the int range.
 */
#include "Utilites/Int.h"

#include <cstdlib>

#include "Utilites/Assert.h"
#include "Utilites/String.h"

// Each failed check ends the parse: the caller gets 0, not a value built from
// the rest of a malformed text.
#define CHECK_OR_ZERO(expr)                                              \
    if (!(expr)) {                                                       \
        AssertionFailed("Assertion failed", #expr, __FILE__, __LINE__); \
        return 0;                                                        \
    }

std::string Int::ToString(int n)
{
    // Eleven characters are the most needed, for "-2147483648".
    char buffer[12];
    char* end = buffer + sizeof(buffer);
    char* p = end;
    // Digits are taken from the negative value so that MIN_VALUE needs no
    // special case.
    int value = n < 0 ? n : -n;
    do {
        *--p = static_cast<char>('0' - value % 10);
        value /= 10;
    } while (value != 0);
    if (n < 0) {
        *--p = '-';
    }
    return std::string(p, end);
}

int Int::Parse(const std::string& image)
{
    std::string::const_iterator i = image.begin();
    CHECK_OR_ZERO(i != image.end());
    int value = 0;
    if ('-' == *i) {
        ++i;
        CHECK_OR_ZERO(i != image.end());
        CHECK_OR_ZERO('1' <= *i && *i <= '9');
        value = -(*i - '0');
        for (++i; i != image.end(); ++i) {
            CHECK_OR_ZERO('0' <= *i && *i <= '9');
            const int d = *i - '0';
            // The value builds downward so that MIN_VALUE can be reached: for value -214748364,
            // (MIN_VALUE + 8) / 10 is -214748364, so 8 passes and gives -2147483648, while 9 gives
            // a bound of -214748363 and fails.
            CHECK_OR_ZERO(value >= (MIN_VALUE + d) / 10);
            value = value * 10 - d;
        }
    } else if ('0' == *i) {
        value = 0;
    } else {
        CHECK_OR_ZERO('1' <= *i && *i <= '9');
        value = *i - '0';
        for (++i; i != image.end(); ++i) {
            CHECK_OR_ZERO('0' <= *i && *i <= '9');
            const int d = *i - '0';
            // (2147483647 - 7) / 10 is 214748364, so 214748364 may take a 7 but not an 8.
            CHECK_OR_ZERO(value <= (MAX_VALUE - d) / 10);
            value = value * 10 + d;
        }
    }
    // Only the zero branch leaves characters unchecked, so this comparison rejects texts such as
    // "01".
    CHECK_OR_ZERO(image == ToString(value));
    return value;
}

bool Int::CanParse(const std::string& image)
{
    // The canonical texts are exactly the ones the "%d" scan reads back as
    // they stand.
    return ToString(utils::StringToInt(image)) == image;
}

bool Int::TryParseList(const std::string& text, char separator, std::size_t count, std::vector<int>& values)
{
    values.clear();
    std::vector<std::string> pieces = utils::Split(text, separator);
    if (pieces.size() != count) {
        return false;
    }
    for (const std::string& piece : pieces) {
        // CanParse is asked first, so a malformed piece gives false without Parse's failed-check
        // report.
        if (!CanParse(piece)) {
            values.clear();
            return false;
        }
        values.push_back(Parse(piece));
    }
    return true;
}

int Int::ParseHex(const std::string& image)
{
    std::string::const_iterator i = image.begin();
    CHECK_OR_ZERO(i != image.end());
    unsigned value = 0;
    for (; i != image.end(); ++i) {
        // A set top nibble means the next multiplication by 16 would lose bits; leading zeros
        // never set it.
        CHECK_OR_ZERO((value & 0xF0000000) == 0);
        unsigned digit = 0;
        if ('0' <= *i && *i <= '9') {
            digit = static_cast<unsigned>(*i - '0');
        } else if ('a' <= *i && *i <= 'f') {
            digit = static_cast<unsigned>(*i - 'a' + 10);
        } else if ('A' <= *i && *i <= 'F') {
            digit = static_cast<unsigned>(*i - 'A' + 10);
        } else {
            Assert(false);
            return 0;
        }
        value = value * 16 + digit;
    }
    // The bit pattern is kept, so "FFFFFFFF" reads as -1.
    return static_cast<int>(value);
}

char Int::HexDigit(int d)
{
    if (0 <= d && d <= 9) {
        return static_cast<char>('0' + d);
    }
    if (10 <= d && d <= 15) {
        return static_cast<char>('A' + d - 10);
    }
    Assert(false);
    return '0';
}

std::string Int::ToHexString(int n)
{
    const unsigned value = static_cast<unsigned>(n);
    std::string result(8, '0');
    for (int k = 0; k < 8; ++k) {
        // Nibble k, counted from the lowest, goes to position 7 - k: 255 gives "000000FF".
        result[7 - k] = HexDigit(static_cast<int>((value >> (4 * k)) & 0xF));
    }
    return result;
}

int Int::DecimalLength(int n)
{
    // Division toward zero keeps the sign through the recursion, and the last digit adds one for
    // it: -123 gives 1 + 1 + 2 = 4.
    if (n > 9 || n < -9) {
        return 1 + DecimalLength(n / 10);
    }
    return n < 0 ? 2 : 1;
}

namespace utils {

int StringToInt(const std::string& text) { return ParseInt(text.c_str(), nullptr); }

int CappedCount(const std::string& owner, const std::string& attribute, int count, int cap)
{
    if (count <= cap) {
        return count;
    }
    ReportError(owner + ": \"" + attribute + "\" " + Int::ToString(count) + " is above " + Int::ToString(cap) +
                "; cut to that");
    return cap;
}

int ParseInt(const char* text, const char** end)
{
    char* stop = nullptr;
    // strtol itself limits an overflowing text to the long range; where long is wider than int,
    // the checks below narrow it further.
    const long value = std::strtol(text, &stop, 10);
    if (end) {
        *end = stop;
    }
    if (value > Int::MAX_VALUE) {
        return Int::MAX_VALUE;
    }
    if (value < Int::MIN_VALUE) {
        return Int::MIN_VALUE;
    }
    return static_cast<int>(value);
}

} // namespace utils
