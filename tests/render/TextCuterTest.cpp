/*
 * Tests TextCuter::CutText, which breaks a string into lines for a width in the "Gen" font. The
 * storage flag "temp:ignoreSpaces" selects one of two modes: breaking per word, or per character.
 * Every width is derived from device.GetStringWidth, so the cases hold for any font metrics;
 * assertions guard the width ranges that each case relies on.
 */
#include "TextTestSupport.h"

#include "render/RenderDevice.h"
#include "render/TextCuter.h"
#include "storage/PermanentStorage.h"
#include "Utilites/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace Render;

namespace {

using Lines = std::vector<std::string>;

class TextCuterTest : public text_test::TextTest {
protected:
    Lines Cut(int width, const std::string& text, bool perCharacter)
    {
        // The flag is set before every cut, so each call picks its own mode; lines starts empty.
        PermanentStorage::SetGlobalBool("temp:ignoreSpaces", perCharacter);
        Lines lines;
        TextCuter::CutText(width, "Gen", text, lines);
        return lines;
    }

    static int Width(const std::string& text) { return device.GetStringWidth(text, "Gen"); }
};

TEST_F(TextCuterTest, BarsSplitOnlyAtTheBars)
{
    for (bool perCharacter : {false, true}) {
        // Bars split even at width 1, where no word fits. Each bar makes a line, so a trailing
        // "||" adds two empty lines.
        EXPECT_EQ(Cut(1, "a long first piece|two||", perCharacter), (Lines{"a long first piece", "two", "", ""}));
        EXPECT_EQ(Cut(1000, "|", perCharacter), (Lines{"", ""}));
    }
}

TEST_F(TextCuterTest, PerWordLinesAreNarrowerThanTheWidthAndKeepTheirBlanks)
{
    // The width fits "one two" and "three four" but not "one two three", as the assertion below
    // checks.
    const int width = std::max(Width("one two"), Width("three four")) + 1;
    ASSERT_GE(Width("one two three"), width);
    struct Case {
        int width;
        const char* text;
        Lines lines;
    };
    const Case cases[] = {
        {width, "one two three four", {"one two", "three four"}},
        // Exactly the width does not fit.
        {Width("ab cd"), "ab cd", {"ab", "cd"}},
        {Width("ab cd") + 1, "ab cd", {"ab cd"}},
        // Two blanks: both stay when both words fit; a line may end in a
        // blank; the next may begin with one.
        {Width("ab  cd") + 1, "ab  cd", {"ab  cd"}},
        {Width("ab ") + 1, "ab  cd", {"ab ", "cd"}},
        // A long later word stands alone.
        {Width("ab cd") + 1, "ab abcdefgh cd", {"ab", "abcdefgh", "cd"}},
        // The non-breaking space joins.
        {Width("ab\u00A0cd") + 1, "ab\u00A0cd ef", {"ab\u00A0cd", "ef"}},
        {10, "", {""}},
    };
    // Note the empty text: it yields one empty line per word, but no lines at all per character.
    for (const Case& c : cases) {
        EXPECT_EQ(Cut(c.width, c.text, false), c.lines) << c.text << " in " << c.width;
    }
    // "ab" and " f" fit but "ab " does not, so the second blank opens the next line.
    const int narrow = std::max(Width("ab"), Width(" f")) + 1;
    ASSERT_GE(Width("ab "), narrow);
    EXPECT_EQ(Cut(narrow, "ab  f", false), (Lines{"ab", " f"}));
    // The same rule holds for multibyte Cyrillic text.
    const int russian = std::max({Width("Привет,"), Width("рыбки и"), Width("рыбы")}) + 1;
    ASSERT_GE(Width("Привет, рыбки"), russian);
    ASSERT_GE(Width("рыбки и рыбы"), russian);
    EXPECT_EQ(Cut(russian, "Привет, рыбки и рыбы", false), (Lines{"Привет,", "рыбки и", "рыбы"}));
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();
}

TEST_F(TextCuterTest, AFirstWordWiderThanTheWidthIsReportedAndKeptWhole)
{
    // FirstFailure captures the assertion raised when the first word alone overflows. Once the log
    // is cleared, the same cut still returns the word whole on its own line.
    EXPECT_EQ(checks::FirstFailure([this] { Cut(Width("ab"), "abcdef gh", false); }),
        "Assertion failed: !_line.empty()");
    testing_support::ClearLog();
    EXPECT_EQ(Cut(Width("ab"), "abcdef gh", false), (Lines{"abcdef", "gh"}));
    EXPECT_EQ(Cut(Width("gh") + 1, "Здравствуйте gh", false), (Lines{"Здравствуйте", "gh"}));
}

TEST_F(TextCuterTest, PerCharacterLinesFitAtMostTheWidthAndNeverSplitACharacter)
{
    struct Case {
        int width;
        const char* text;
        Lines lines;
    };
    const Case cases[] = {
        // Exactly the width fits.
        {Width("ab"), "abc", {"ab", "c"}},
        {Width("ab") - 1, "abc", {"a", "b", "c"}},
        // A character wider than the width gets a line of its own.
        {1, "ab", {"a", "b"}},
        {Width("Жук"), "ЖукЖук", {"Жук", "Жук"}},
        {100, "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cut(c.width, c.text, true), c.lines) << c.text << " in " << c.width;
    }
    const std::string russian = "Съешь же ещё этих мягких французских булок, да выпей чаю";
    // Fifteen widths from 8 to 190. Every line must be valid UTF-8 and fit, unless it is a single
    // character. The joined lines must equal the input, so no character or space is lost.
    for (int width = 8; width < 200; width += 13) {
        Lines lines = Cut(width, russian, true);
        std::string joined;
        for (const std::string& line : lines) {
            EXPECT_TRUE(utils::IsValidUtf8(line)) << line;
            EXPECT_TRUE(Width(line) <= width || utils::Utf8_StringLength(line) == 1) << line;
            joined += line;
        }
        EXPECT_EQ(joined, russian);
    }
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();
    // '#' raises an error, yet the text still comes back as one line.
    EXPECT_EQ(checks::FirstFailure([this] { Cut(100, "#1", true); }), "Error: # is not supported here");
    testing_support::ClearLog();
    EXPECT_EQ(Cut(100, "#1", true), (Lines{"#1"}));
}

} // namespace
