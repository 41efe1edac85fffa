/*
 * Tests the conversions between numbers and text for Int, Float and Bool. The strict parsers
 * report each rejected text as one failed check in the log and return zero or false; ReportedOnce
 * confirms this by finding the escaped report exactly once. The lenient readers, such as
 * StringToInt, StringToFloat and ParseInt, read a leading number and report nothing. A float image
 * pairs an exponent text with the bit pattern, and a sweep checks that images read back to the
 * same float. A locale test checks that a decimal comma in the C locale changes none of these
 * forms.
 */
#include "LocaleScope.h"
#include "TestEnvironment.h"

#include "Utilites/Assert.h"
#include "Utilites/Bool.h"
#include "Utilites/Float.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using testing_support::ClearLog;
using testing_support::ReadLog;

namespace {

// True when the log holds exactly one failed check, with this expression.
::testing::AssertionResult ReportedOnce(const std::string& expression)
{
    // The report is matched through HtmlLog::Escape because the log holds escaped text. The
    // trailing newline stops a longer expression from matching a shorter one.
    const std::string log = ReadLog();
    const std::string entry = HtmlLog::Escape("Assertion failed: " + expression + "\n");
    const std::size_t at = log.find(entry);
    if (at == std::string::npos) {
        return ::testing::AssertionFailure() << "no report of " << expression << " in " << log;
    }
    // Another "Assertion failed" after the first match means there is more than one report.
    if (log.find("Assertion failed", at + 1) != std::string::npos) {
        return ::testing::AssertionFailure() << "more than one report in " << log;
    }
    return ::testing::AssertionSuccess();
}

using testing_support::LocaleScope;

} // namespace

TEST(Int, ToStringAndDecimalLength)
{
    const struct {
        int value;
        const char* text;
    } cases[] = {{0, "0"}, {-7, "-7"}, {-10, "-10"}, {9, "9"}, {10, "10"}, {2147483647, "2147483647"},
                 {-2147483647 - 1, "-2147483648"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Int::ToString(c.value), c.text);
        // DecimalLength counts the minus sign: -10 has length 3 and the minimum int has length 11.
        EXPECT_EQ(Int::DecimalLength(c.value), static_cast<int>(std::strlen(c.text))) << c.text;
    }
}

TEST(Int, ParseAcceptsOnlyCanonicalText)
{
    ClearLog();
    for (int value : {0, 1, -1, 42, -2147483647 - 1, 2147483647}) {
        // Every value must survive ToString followed by Parse, with nothing logged.
        EXPECT_EQ(Int::Parse(Int::ToString(value)), value);
    }
    EXPECT_EQ(ReadLog(), "");

    // Each bad text names the check that rejects it. Texts that parse but are not canonical, such
    // as "007" or "0 ", are caught by comparing the image with ToString of the value. The overflow
    // checks bound the value by (MAX_VALUE - d) / 10 or (MIN_VALUE + d) / 10.
    const struct {
        const char* text;
        const char* expression;
    } bad[] = {
        {"", "i != image.end()"},
        {"2147483648", "value <= (MAX_VALUE - d) / 10"},
        {"-2147483649", "value >= (MIN_VALUE + d) / 10"},
        {"007", "image == ToString(value)"},
        {"0 ", "image == ToString(value)"},
        {"-0", "'1' <= *i && *i <= '9'"},
        {"-", "i != image.end()"},
        {"+5", "'1' <= *i && *i <= '9'"},
        {"12a", "'0' <= *i && *i <= '9'"},
    };
    for (const auto& c : bad) {
        ClearLog();
        EXPECT_EQ(Int::Parse(c.text), 0) << c.text;
        EXPECT_TRUE(ReportedOnce(c.expression)) << '"' << c.text << '"';
    }
    // Under an AssertThrowGuard the same kind of rejection throws AssertionFailedException instead
    // of returning 0.
    AssertThrowGuard guard;
    EXPECT_THROW(Int::Parse("05"), AssertionFailedException);
}

// Lists of numbers in commands ("400,300"): all or nothing, never reported.
TEST(Int, ListsParseWholeOrNotAtAll)
{
    ClearLog();
    std::vector<int> values;
    // The third argument is the exact count. An extra, missing or empty field, a space, a
    // non-digit or the wrong separator fails, leaves values empty and logs nothing.
    EXPECT_TRUE(Int::TryParseList("400,-300", ',', 2, values));
    EXPECT_EQ(values, (std::vector<int>{400, -300}));
    for (const char* bad : {"400", "400,300,1", "400,", ",300", "400, 300", "4a,3", "", "400;300"}) {
        EXPECT_FALSE(Int::TryParseList(bad, ',', 2, values)) << bad;
        EXPECT_TRUE(values.empty()) << bad;
    }
    EXPECT_EQ(ReadLog(), "");
}

TEST(Int, HexForms)
{
    // Output is padded to eight upper-case digits of the int's bits, so -1 shows all bits set.
    // ParseHex accepts either case, and eight F digits read back as -1.
    EXPECT_EQ(Int::ToHexString(-1), "FFFFFFFF");
    EXPECT_EQ(Int::ToHexString(255), "000000FF");
    EXPECT_EQ(Int::ToHexString(0x3F800000), "3F800000");
    EXPECT_EQ(Int::ParseHex("fF"), 255);
    EXPECT_EQ(Int::ParseHex("7fffffff"), 0x7FFFFFFF);
    EXPECT_EQ(Int::ParseHex("FFFFFFFF"), -1);
    EXPECT_EQ(Int::HexDigit(10), 'A');

    const struct {
        const char* text;
        const char* expression;
    } bad[] = {{"", "i != image.end()"}, {"1G", "false"}, {"123456789", "(value & 0xF0000000) == 0"}};
    for (const auto& c : bad) {
        ClearLog();
        EXPECT_EQ(Int::ParseHex(c.text), 0) << c.text;
        EXPECT_TRUE(ReportedOnce(c.expression)) << c.text;
    }
    ClearLog();
    // 16 has no single hex digit, so it fails a plain false check.
    Int::HexDigit(16);
    EXPECT_TRUE(ReportedOnce("false"));
}

TEST(Int, StringToIntReadsTheLeadingNumber)
{
    // Leading spaces and a plus sign are accepted, and reading stops at the first non-digit. No
    // digits give 0, and overflow clamps to the int maximum.
    EXPECT_EQ(utils::StringToInt(" -12abc"), -12);
    EXPECT_EQ(utils::StringToInt("+7"), 7);
    EXPECT_EQ(utils::StringToInt("abc"), 0);
    EXPECT_EQ(utils::StringToInt("99999999999"), 2147483647);
}

// Number after number in one text, as the model readers scan their lines.
TEST(NumberText, ParsingTellsWhereTheNumberEnded)
{
    const char* text = "7\t-1.5e+000\t2 x";
    const char* at = text;
    // Each call moves at to just past its number, so the next call starts there, skipping the tab
    // in front.
    EXPECT_EQ(utils::ParseInt(at, &at), 7);
    EXPECT_EQ(utils::ParseFloat(at, &at), -1.5f);
    EXPECT_EQ(utils::ParseFloat(at, &at), 2.0f);
    const char* before = at;
    // At "x" no number is found, so 0 comes back and the end pointer stays where it was, for
    // floats and ints alike.
    EXPECT_EQ(utils::ParseFloat(at, &at), 0.0f);
    EXPECT_EQ(at, before);
    EXPECT_EQ(utils::ParseInt(at, &at), 0);
    EXPECT_EQ(at, before);
    // A null end pointer is accepted.
    EXPECT_EQ(utils::ParseInt("99999999999", nullptr), 2147483647);
}

TEST(Float, TextForms)
{
    // An image is the %e text, a slash, and the bit pattern in 0x form.
    EXPECT_EQ(Float::ToImage(1.0f), "1.000000e+00/0x3F800000");
    EXPECT_EQ(Float::ToImage(-0.5f), "-5.000000e-01/0xBF000000");
    EXPECT_EQ(Float::ToExpString(1234.5f), "1.234500e+03");
    EXPECT_EQ(Float::ToString(2.5f, 2), "2.50");
    EXPECT_EQ(Float::ToString(-1.25f, 1), "-1.2");
    EXPECT_EQ(Float::ToString(3.0f, 0), "3");
}

// The fixed-point text of a large float is longer than the 32 characters of
// the "%e" texts and right all the same: whole, unreported, and it reads
// back as the same float.
TEST(Float, ALongFixedPointTextIsWholeAndUnreported)
{
    ClearLog();
    const float largest = std::numeric_limits<float>::max();
    const std::string text = Float::ToString(largest, 2);
    // The largest float has 39 integer digits, so with a point and two places the text is 42
    // characters long.
    EXPECT_EQ(text.size(), 42u);
    EXPECT_EQ(utils::StringToFloat(text), largest);
    EXPECT_EQ(Float::ToString(1e30f, 6), "1000000015047466219876688855040.000000");
    // A negative place count prints six places.
    EXPECT_EQ(Float::ToString(-1e30f, -1), "-1000000015047466219876688855040.000000");
    EXPECT_EQ(utils::StringToFloat(Float::ToString(1e30f, 6)), 1e30f);
    EXPECT_EQ(ReadLog(), "");
}

TEST(Float, StringToFloatReadsTheDecimalPart)
{
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"1.000000e+00/0x3F800000", 1.0f},
        {"1.000000e+000", 1.0f},       // the three-digit exponent of older files
        {"-2.500000e-001/0xBE800000", -0.25f},
        {"  3.5xyz", 3.5f},
        {"7", 7.0f},
        {"abc", 0.0f},
        {"", 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utils::StringToFloat(c.text), c.value) << c.text;
    }
}

TEST(Float, ImageReadsBackTheSameFloat)
{
    const struct {
        float value;
        const char* image;
    } cases[] = {
        {16777216.0f, "1.6777216e+07/0x4B800000"},
        {std::numeric_limits<float>::max(), "3.4028235e+38/0x7F7FFFFF"},
        {0.1f, "1.000000e-01/0x3DCCCCCD"},
        {-123.456f, "-1.234560e+02/0xC2F6E979"},
        {1e-45f, "1.401298e-45/0x00000001"},
        {std::numeric_limits<float>::infinity(), "inf/0x7F800000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Float::ToImage(c.value), c.image);
        EXPECT_EQ(utils::StringToFloat(c.image), c.value) << c.image;
    }
    // Older files wrote seven significant digits; they still read, as close
    // as those digits allow.
    EXPECT_EQ(utils::StringToFloat("1.677722e+07/0x4B800000"), 16777220.0f);

    // A sweep over the bit patterns of finite floats of every exponent.
    int wrong = 0;
    // Patterns below 0x7F800000 are the finite floats. The step samples every exponent, and each
    // pattern is tried without and with the sign bit.
    for (std::uint32_t bits = 0; bits < 0x7F800000u; bits += 7919u * 3u) {
        for (std::uint32_t sign : {0u, 0x80000000u}) {
            const std::uint32_t pattern = bits | sign;
            float value;
            std::memcpy(&value, &pattern, sizeof(value));
            // Only the first five wrong images are printed, while wrong counts them all.
            if (utils::StringToFloat(Float::ToImage(value)) != value && ++wrong <= 5) {
                ADD_FAILURE() << Float::ToImage(value);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Float, TextFormsIgnoreTheCLocale)
{
    // LocaleScope switches the C locale for this test. The snprintf check proves the comma is in
    // force before the forms are tested.
    LocaleScope german("de_DE.UTF-8");
    if (!german.IsActive()) {
        GTEST_SKIP() << "de_DE.UTF-8 locale is not installed";
    }
    char check[16];
    std::snprintf(check, sizeof(check), "%.1f", 1.5);
    ASSERT_STREQ(check, "1,5") << "the locale is active";

    const std::string image = Float::ToImage(1.0f);
    EXPECT_EQ(image, "1.000000e+00/0x3F800000");
    EXPECT_EQ(image.substr(image.size() - 11), "/0x3F800000");
    EXPECT_EQ(utils::StringToFloat(image), 1.0f);
    EXPECT_EQ(utils::StringToFloat("1.000000e+000"), 1.0f);
    EXPECT_EQ(utils::StringToFloat("0.75"), 0.75f);
    const char* text = "0.25 1";
    const char* end = nullptr;
    EXPECT_EQ(utils::ParseFloat(text, &end), 0.25f);
    // end stops right after 0.25, at the space.
    EXPECT_EQ(end, text + 4);
    EXPECT_EQ(Float::ToString(2.5f, 1), "2.5");
}

TEST(Bool, TextForms)
{
    ClearLog();
    EXPECT_EQ(Bool::ToString(true), "true");
    EXPECT_EQ(Bool::ToString(false), "false");
    EXPECT_TRUE(Bool::Parse("true"));
    EXPECT_FALSE(Bool::Parse("false"));
    EXPECT_TRUE(utils::StringToBool("1"));
    EXPECT_FALSE(utils::StringToBool("0"));
    EXPECT_EQ(ReadLog(), "");

    // Parse accepts only the exact words "true" and "false", and StringToBool only "1" and "0".
    // Anything else, including empty text, gives false with one report.
    for (const char* text : {"True", "1", ""}) {
        ClearLog();
        EXPECT_FALSE(Bool::Parse(text));
        EXPECT_TRUE(ReportedOnce("false")) << text;
    }
    for (const char* text : {"true", "2", ""}) {
        ClearLog();
        EXPECT_FALSE(utils::StringToBool(text));
        EXPECT_TRUE(ReportedOnce("false")) << text;
    }
}
