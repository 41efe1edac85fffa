#include "Utilites/Float.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "Utilites/Assert.h"
#include "Utilites/Int.h"

namespace {

// The "%e" texts came from a 32-character buffer, which every float's text
// fits; a longer one would be a fault of the formatting and is reported.
const std::size_t BUFFER_SIZE = 32;

// to_chars writes what printf writes under the "C" locale.
std::string Format(double value, std::chars_format format, int precision)
{
    // Room for the 309 integer digits of the largest double and the decimals.
    std::string buffer(static_cast<std::size_t>(precision) + 330, '\0');
    const std::to_chars_result result =
        std::to_chars(&buffer[0], &buffer[0] + buffer.size(), value, format, precision);
    buffer.resize(result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - &buffer[0]) : 0);
    return buffer;
}

void CheckLength(const std::string& text, const char* expression)
{
    if (text.size() >= BUFFER_SIZE) {
        AssertionFailed("Assertion failed", expression, __FILE__, __LINE__);
    }
}

// Six decimals keep most floats as they always were written; the rest get the
// one or two more digits that reading them back needs. Nine significant
// digits always give the same float back.
std::string ToRoundTripString(float value)
{
    const int MOST_DECIMALS = 8;
    std::string text;
    for (int decimals = 6; decimals <= MOST_DECIMALS; ++decimals) {
        text = Format(static_cast<double>(value), std::chars_format::scientific, decimals);
        if (std::isnan(value) || utils::StringToFloat(text) == value) {
            break;
        }
    }
    CheckLength(text, "sprintf(buffer, \"%e\", value) < sizeof(buffer)");
    return text;
}

locale_t ClassicLocale()
{
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return classic;
}

} // namespace

std::string Float::ToString(float value, int decimals)
{
    // The fixed-point text of a large float is long (1e30 takes 38
    // characters with six decimals) and right all the same: it is not held
    // to the "%e" texts' buffer. As in printf, a negative precision means the
    // default of six.
    const int round = decimals < 0 ? 6 : decimals;
    return Format(static_cast<double>(value), std::chars_format::fixed, round);
}

std::string Float::ToExpString(float value)
{
    const std::string text = Format(static_cast<double>(value), std::chars_format::scientific, 6);
    CheckLength(text, "sprintf(buffer, \"%e\", value) < sizeof(buffer)");
    return text;
}

std::string Float::ToImage(float value)
{
    int bits = 0;
    static_assert(sizeof(bits) == sizeof(value), "a float is 32 bits");
    std::memcpy(&bits, &value, sizeof(bits));
    return ToRoundTripString(value) + "/0x" + Int::ToHexString(bits);
}

namespace utils {

float StringToFloat(const std::string& text) { return ParseFloat(text.c_str(), nullptr); }

bool TryStringToFloat(const std::string& text, float& value)
{
    const char* start = text.c_str();
    const char* end = nullptr;
    value = ParseFloat(start, &end);
    return end != start;
}

float ParseFloat(const char* text, const char** end)
{
    // strtof under the "C" locale is the "%f" scan without the locale's
    // decimal separator.
    char* stop = nullptr;
    const locale_t classic = ClassicLocale();
    const float value = classic == static_cast<locale_t>(0) ? std::strtof(text, &stop) : strtof_l(text, &stop, classic);
    if (end) {
        *end = stop;
    }
    return value;
}

} // namespace utils
