/*
 * Tests the UTF-8 helpers and the code-page conversions. Each failed check is first caught by its
 * message through FirstFailure. After ClearLog, the same call is made again to see the result the
 * helper falls back to. The conversions between code pages, UTF-16 and UTF-8 give the empty text
 * whenever they fail.
 */
#include "ReportedChecks.h"

#include "Utilites/CodePage.h"
#include "Utilites/Utf8.h"

#include <gtest/gtest.h>

#include <vector>

using checks::FirstFailure;

namespace {

// "Жa€😀": code points of 2, 1, 3 and 4 bytes.
const std::string MIXED = "\xD0\x96" "a" "\xE2\x82\xAC" "\xF0\x9F\x98\x80";

} // namespace

TEST(Utf8, CountsCodePoints)
{
    EXPECT_EQ(utils::Utf8_StringLength(""), 0u);
    EXPECT_EQ(utils::Utf8_StringLength("\xD0\x96" "a"), 2u);
    EXPECT_EQ(utils::Utf8_StringLength(MIXED), 4u);

    // Utf8_ReadChar moves i past the whole sequence it decodes, so this loop makes exactly four
    // reads over MIXED's 2 + 1 + 3 + 4 = 10 bytes.
    std::size_t i = 0;
    std::vector<int> points;
    while (i < MIXED.size()) {
        points.push_back(utils::Utf8_ReadChar(MIXED, i));
    }
    EXPECT_EQ(points, (std::vector<int>{0x416, 'a', 0x20AC, 0x1F600}));
}

TEST(Utf8, CuttingNeverSplitsACodePoint)
{
    std::size_t length = utils::Utf8_StringLength(MIXED);
    // Every start offset is paired with every count up to length + 1, one past the end. Putting
    // the erased piece back at the same offset must rebuild MIXED, so Substr and Erase have to cut
    // at the same code-point boundaries.
    for (std::size_t off = 0; off < length; ++off) {
        for (std::size_t count = 0; count <= length + 1; ++count) {
            std::string piece = utils::Utf8_Substr(MIXED, off, count);
            EXPECT_TRUE(utils::IsValidUtf8(piece)) << off << " " << count;
            // The count is clamped to what remains. For example, off 3 with count 5 gives min(5, 4
            // - 3) = 1 code point.
            EXPECT_EQ(utils::Utf8_StringLength(piece), std::min(count, length - off)) << off << " " << count;
            std::string rest = utils::Utf8_Erase(MIXED, off, count);
            EXPECT_TRUE(utils::IsValidUtf8(rest)) << off << " " << count;
            EXPECT_EQ(utils::Utf8_Insert(rest, off, piece), MIXED) << off << " " << count;
        }
    }
    // Offsets count code points, not bytes: offset 1 skips the 2-byte first character, and count 2
    // takes 'a' and the 3-byte one.
    EXPECT_EQ(utils::Utf8_Substr(MIXED, 1, 2), "a\xE2\x82\xAC");
    EXPECT_EQ(utils::Utf8_Substr("\xD0\x96" "ab", 1, 100), "ab");
    EXPECT_EQ(utils::Utf8_Erase(MIXED, 0, 1), "a\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(Utf8, InsertAppendsAtTheEnd)
{
    // Offset 1 equals the length of a one-character text, which Insert accepts and treats as
    // appending.
    EXPECT_EQ(utils::Utf8_Insert("\xD0\x96", 1, "!"), "\xD0\x96!");
    EXPECT_EQ(utils::Utf8_Insert("\xD0\x96", 0, "!"), "!\xD0\x96");
    EXPECT_EQ(utils::Utf8_Insert("", 0, "x"), "x");
}

TEST(Utf8, OffsetsPastTheTextAreReportedAndRefused)
{
    // Substr and Erase require off < strLen, while Insert allows off == strLen. That is why 3 is
    // refused for "ab" below but 1 was accepted for one character above.
    EXPECT_EQ(FirstFailure([] { utils::Utf8_Substr("ab", 2, 1); }), "Assertion failed: off < strLen");
    EXPECT_EQ(FirstFailure([] { utils::Utf8_Erase("ab", 5, 1); }), "Assertion failed: off < strLen");
    EXPECT_EQ(FirstFailure([] { utils::Utf8_Insert("ab", 3, "x"); }), "Assertion failed: off <= strLen");
    EXPECT_EQ(FirstFailure([] { std::size_t i = 2; utils::Utf8_ReadChar("ab", i); }),
              "Assertion failed: i < s.length()");

    testing_support::ClearLog();
    // The fallbacks: Substr gives the empty text, Erase and Insert return their input unchanged,
    // and ReadChar returns 0 without moving i.
    EXPECT_EQ(utils::Utf8_Substr("ab", 2, 1), "");
    EXPECT_EQ(utils::Utf8_Erase("ab", 5, 1), "ab");
    EXPECT_EQ(utils::Utf8_Insert("ab", 3, "x"), "ab");
    std::size_t i = 2;
    EXPECT_EQ(utils::Utf8_ReadChar("ab", i), 0);
    EXPECT_EQ(i, 2u);
}

TEST(Utf8, MalformedBytesAreReportedWithoutReadingPastTheEnd)
{
    EXPECT_EQ(FirstFailure([] { std::size_t i = 0; utils::Utf8_ReadChar("\x80", i); }),
              "Error: unknown UTF8 prefix");
    testing_support::ClearLog();
    std::size_t i = 0;
    // A stray continuation byte gives 0 but still advances i by one, so a loop over the text keeps
    // making progress.
    EXPECT_EQ(utils::Utf8_ReadChar("\x80", i), 0);
    EXPECT_EQ(i, 1u);
    EXPECT_TRUE(checks::LoggedReport("Error: unknown UTF8 prefix"));

    // A lead byte whose continuation is cut off by the end of the text.
    std::string cut = "a\xE2\x82";
    // The lead byte at index 1 announces three bytes, but only two remain. The bounds check fires
    // instead of a read past the end.
    EXPECT_EQ(FirstFailure([&] { std::size_t j = 1; utils::Utf8_ReadChar(cut, j); }),
              "Assertion failed: i < s.length()");
    testing_support::ClearLog();
    std::size_t j = 1;
    utils::Utf8_ReadChar(cut, j);
    // After the report, j stops at the end, so the cut sequence still counts as one of the two
    // code points.
    EXPECT_EQ(j, cut.size());
    EXPECT_EQ(utils::Utf8_StringLength(cut), 2u);
    // A lead byte followed by 'a' instead of a continuation byte fails the continuation check.
    EXPECT_EQ(FirstFailure([] { std::size_t k = 0; utils::Utf8_ReadChar("\xD0" "a", k); }),
              "Assertion failed: (ch & _1100_0000) == _1000_0000");
}

TEST(Utf8, ValidityCheckAndNextChar)
{
    struct Case {
        std::string text;
        bool valid;
    };
    for (const Case& c : std::vector<Case>{{"", true},
                                           {MIXED, true},
                                           {"\x80", false},
                                           {"a\xE2\x82", false},
                                           {"\xD0" "a", false},
                                           {"\xF8\x80\x80\x80\x80", false},
                                           {"\xC0\xC1", false}}) {
        EXPECT_EQ(utils::IsValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
    }
    std::size_t p = 0;
    // Utf8_NextChar returns the code point and moves p past it, so p is 2 after the 2-byte first
    // character. At the end of the text it gives -1, not ReadChar's 0.
    EXPECT_EQ(utils::Utf8_NextChar(MIXED, p), 0x416);
    EXPECT_EQ(p, 2u);
    p = MIXED.size();
    EXPECT_EQ(utils::Utf8_NextChar(MIXED, p), -1);
}

TEST(CodePage, Cp1251LettersArriveAsUtf8)
{
    EXPECT_EQ(utils::CodePageToUtf8("\xC0\xC1", 1251), "\xD0\x90\xD0\x91"); // "АБ"
    EXPECT_EQ(utils::CodePageToUtf8("Hi \xFF", 1251), "Hi \xD1\x8F");
    // The two halves of the conversion are checked separately: to UTF-16 with MultiByteToWide, and
    // back to UTF-8 with WideToUtf8.
    EXPECT_EQ(utils::MultiByteToWide("\xC0\xC1", 1251), u"\u0410\u0411");
    EXPECT_EQ(utils::WideToUtf8(u"\u0410\u0411"), "\xD0\x90\xD0\x91");
    EXPECT_EQ(utils::CodePageToUtf8("\xE9", 0), "\xC3\xA9");
    EXPECT_EQ(utils::CodePageToUtf8("\xC0", 866), "\xE2\x94\x94");
}

TEST(CodePage, PastedTextIsConvertedOnlyWhenItIsNoUtf8)
{
    // Text is converted only when it is not already valid UTF-8. ASCII passes unchanged, and a
    // byte undefined in the code page makes the result empty.
    EXPECT_EQ(utils::PastedTextToUtf8("\xC0\xC1", 1251), "\xD0\x90\xD0\x91");
    // Already UTF-8 ("АБ"): not converted a second time.
    EXPECT_EQ(utils::PastedTextToUtf8("\xD0\x90\xD0\x91", 1251), "\xD0\x90\xD0\x91");
    EXPECT_EQ(utils::PastedTextToUtf8("plain", 1251), "plain");
    EXPECT_EQ(utils::PastedTextToUtf8("a\x98", 1251), "");
}

TEST(CodePage, FailuresGiveTheEmptyText)
{
    EXPECT_EQ(utils::CodePageToUtf8("", 1251), "");
    EXPECT_EQ(utils::CodePageToUtf8("abc", 987654), "");
    // 0x98 is the one byte that code page 1251 leaves undefined.
    EXPECT_EQ(utils::CodePageToUtf8("a\x98", 1251), "");
    // A lone surrogate is no text.
    EXPECT_EQ(utils::WideToUtf8(std::u16string(1, static_cast<char16_t>(0xD800))), "");
    // Like a C string, the text ends at its first zero byte.
    EXPECT_EQ(utils::CodePageToUtf8(std::string("a\0b", 3), 1251), "a");
}

TEST(CodePage, Utf8BackToTheCodePage)
{
    EXPECT_EQ(utils::Utf8ToCodePage("\xD0\x90\xD0\x91", 1251), "\xC0\xC1");
    // What the code page lacks becomes '?', one per character.
    EXPECT_EQ(utils::Utf8ToCodePage("a\xF0\x9F\x98\x80" "b\xE4\xB8\xAD", 1251), "a?b?");
    // Invalid UTF-8 input, like an unknown code page, gives the empty text.
    EXPECT_EQ(utils::Utf8ToCodePage("\x80", 1251), "");
    EXPECT_EQ(utils::Utf8ToCodePage("x", 987654), "");
}
