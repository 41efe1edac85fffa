/*
 * Checks the String and utils text helpers on small inputs: replacement, prefixes, case, number
 * skipping, splitting, line reading from a file, escaping of written text and excerpts. Failed
 * checks run unguarded here, so they show only as log reports read back after ClearLog.
 */
#include "TestEnvironment.h"

#include "Utilites/HtmlLog.h"
#include "Utilites/String.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using testing_support::ClearLog;
using testing_support::ReadLog;

TEST(String, ReplaceAllDoesNotRescanReplacements)
{
    // "aaaa" gives "aa" because the scan resumes after each inserted text, so a replacement is
    // never matched again; for the same reason "abc" with b to bb ends instead of growing.
    const struct {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
        bool replaced;
    } cases[] = {
        {"aaaa", "aa", "a", "aa", true},
        {"abc", "b", "bb", "abbc", true},
        {"[locale]/x[locale]", "[locale]", "en", "en/xen", true},
        {"abc", "x", "y", "abc", false},
        {"", "x", "y", "", false},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        bool replaced = false;
        String::ReplaceAll(text, c.from, c.to, replaced);
        EXPECT_EQ(text, c.result);
        EXPECT_EQ(replaced, c.replaced) << c.text;
    }
    // The flag is never cleared.
    std::string text = "abc";
    bool replaced = true;
    String::ReplaceAll(text, "x", "y", replaced);
    EXPECT_TRUE(replaced);

    // An empty pattern is reported and leaves the text unchanged.
    ClearLog();
    String::ReplaceAll(text, "", "y", replaced);
    EXPECT_EQ(text, "abc");
    EXPECT_NE(ReadLog().find("Assertion failed: !from.empty()"), std::string::npos);
}

TEST(String, HeadsCaseAndNumbers)
{
    std::string text = "textures/fish.png";
    EXPECT_TRUE(utils::StartsWith(text, "textures/"));
    EXPECT_FALSE(utils::StartsWith("tex", "textures/"));
    EXPECT_TRUE(String::RemoveHead(text, "textures/"));
    EXPECT_EQ(text, "fish.png");
    EXPECT_FALSE(String::RemoveHead(text, "textures/"));
    EXPECT_EQ(text, "fish.png");

    // ASCII letters are lowered, and the non-ASCII bytes pass through unchanged.
    EXPECT_EQ(String::ToLower("Fish\xD0\x90.PNG"), "fish\xD0\x90.png");

    // SkipNumber drops the leading run of digits and signs, the + inside it included. SkipToNumber
    // drops everything before the next digit.
    std::string numbers = "-12+3 rest 45";
    String::SkipNumber(numbers);
    EXPECT_EQ(numbers, " rest 45");
    String::SkipToNumber(numbers);
    EXPECT_EQ(numbers, "45");
    // Without an ending character the skip stops at the end of the text.
    std::string allDigits = "123";
    String::SkipNumber(allDigits);
    EXPECT_EQ(allDigits, "");
    std::string noDigits = "abc";
    String::SkipToNumber(noDigits);
    EXPECT_EQ(noDigits, "");
}

TEST(String, SplitKeepsEmptyPieces)
{
    using Pieces = std::vector<std::string>;
    // n separators give n + 1 pieces in every case here, empty pieces included.
    EXPECT_EQ(utils::Split("12,-3,x", ','), (Pieces{"12", "-3", "x"}));
    EXPECT_EQ(utils::Split(",a,,", ','), (Pieces{"", "a", "", ""}));
    EXPECT_EQ(utils::Split("alone", ','), Pieces{"alone"});
    EXPECT_EQ(utils::Split("", ','), Pieces{""});
}

TEST(String, ReadLineSplitsAtLineFeeds)
{
    const std::string path = testing_support::DataFolder() + "lines.txt";
    const std::string longLine(200, 'x');
    // The file mixes LF and CRLF endings, a 200-byte line, an empty line and a last line without a
    // line feed. A carriage return stays in its line and logs c != 13, and a read past the end
    // gives an empty string.
    testing_support::WriteFile(path, "ab\ncd\r\n" + longLine + "\n\nlast");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ClearLog();
    EXPECT_EQ(utils::ReadLine(f), "ab");
    EXPECT_EQ(ReadLog(), "");
    EXPECT_EQ(utils::ReadLine(f), "cd\r");
    EXPECT_NE(ReadLog().find("Assertion failed: c != 13"), std::string::npos);
    EXPECT_EQ(utils::ReadLine(f), longLine);
    EXPECT_EQ(utils::ReadLine(f), "");
    EXPECT_EQ(utils::ReadLine(f), "last");
    EXPECT_EQ(utils::ReadLine(f), "");
    EXPECT_TRUE(std::feof(f));
    std::fclose(f);
}

// The written-text form hides exactly the characters that templates and
// markup read, and gives every text back, "%" pairs it never made included.
TEST(String, WrittenTextsPassTemplatesAndMarkupUnread)
{
    // Each of [ ] { } # and % becomes % plus two upper-case hex digits. Because % itself is
    // escaped, unescaping gives back texts that already held such pairs, like %5B.
    EXPECT_EQ(utils::EscapeWrittenText("A[y]B {image}#x#% ok"), "A%5By%5DB %7Bimage%7D%23x%23%25 ok");
    for (const std::string text : {"", "plain", "A[y]B", "{span}x{/span}", "#local-int:Money/0#", "100%", "%5B",
             "%2", "%zz", "Маша [1]"}) {
        const std::string escaped = utils::EscapeWrittenText(text);
        EXPECT_EQ(escaped.find_first_of("[]{}#"), std::string::npos) << text;
        EXPECT_EQ(utils::UnescapeWrittenText(escaped), text);
    }
    // A lone %, the short %2 and the lower-case %5b are not pairs the escape makes, so they stay
    // as they are.
    EXPECT_EQ(utils::UnescapeWrittenText("100% %2 %5b"), "100% %2 %5b") << "no pair it makes";
}

// A quoted piece of a text is whole up to 64 bytes; a longer one is cut
// between two characters and tells the full size.
TEST(String, ExcerptCutsALongTextBetweenCharacters)
{
    // 63 plain bytes plus a two-byte character would be cut inside that character at 64, so the
    // cut falls back to 63 and the note gives the full size.
    const std::string cyrillic(63, 'a');
    const struct {
        std::string text;
        std::string excerpt;
    } cases[] = {
        {"", ""},
        {std::string(64, 'a'), std::string(64, 'a')},
        {std::string(65, 'a'), std::string(64, 'a') + "... (65 bytes)"},
        // "Ж" takes bytes 64 and 65: it is left out whole.
        {cyrillic + "Ж", cyrillic + "... (65 bytes)"},
        {cyrillic + "Жx", cyrillic + "... (66 bytes)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utils::Excerpt(c.text), c.excerpt) << c.text;
    }
}
