/*
 * Byte-level text helpers: prefix removal, replacement, ASCII lower-casing, skipping numbers,
 * splitting, escaping written text, excerpts and line reading. Only Excerpt goes through UTF-8,
 * via Utf8_CutToBytes, so a shortened excerpt never splits a character. EscapeWrittenText and
 * UnescapeWrittenText share WRITTEN_SPECIALS and EscapeOf, so both directions agree on the same
 * six characters and the same three-byte forms.
 */
#include "Utilites/String.h"

#include <cstring>
#include <string_view>

#include "Utilites/Assert.h"
#include "Utilites/Utf8.h"

namespace {

bool IsNumberChar(char c)
{
    // Signs count anywhere in a run, so SkipNumber removes "+-12-3" whole.
    return ('0' <= c && c <= '9') || '-' == c || '+' == c;
}

} // namespace

bool String::RemoveHead(std::string& text, const char* head)
{
    Assert(head != NULL);
    if (!head) {
        return false;
    }
    const std::size_t length = std::strlen(head);
    // compare clamps the length to the text, so a text shorter than head compares unequal instead
    // of throwing.
    if (0 != text.compare(0, length, head)) {
        return false;
    }
    text.erase(0, length);
    return true;
}

void String::ReplaceAll(std::string& text, const std::string& from, const std::string& to, bool& replaced)
{
    Assert(!from.empty());
    if (from.empty()) {
        return;
    }
    std::size_t position = text.find(from);
    while (position != std::string::npos) {
        text.replace(position, from.size(), to);
        replaced = true;
        // The search resumes after the inserted replacement. With from "a" and to "aa", "a"
        // becomes "aa" and stops instead of looping forever.
        position = text.find(from, position + to.size());
    }
}

std::string String::ToLower(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower) {
        if ('A' <= c && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

void String::SkipNumber(std::string& text)
{
    std::size_t count = 0;
    while (count < text.size() && IsNumberChar(text[count])) {
        ++count;
    }
    text.erase(0, count);
}

void String::SkipToNumber(std::string& text)
{
    std::size_t count = 0;
    while (count < text.size() && !IsNumberChar(text[count])) {
        ++count;
    }
    text.erase(0, count);
}

namespace utils {

namespace {

// The characters that EscapeWrittenText hides.
constexpr std::string_view WRITTEN_SPECIALS = "[]{}#%";

// "%" and the character's two upper-case hex digits.
std::string EscapeOf(char c)
{
    const char* const digits = "0123456789ABCDEF";
    const unsigned char code = static_cast<unsigned char>(c);
    return std::string{'%', digits[code >> 4], digits[code & 0xF]};
}

} // namespace

std::string EscapeWrittenText(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        // Each special becomes three bytes; for example "#" (0x23) gives "%23".
        escaped += WRITTEN_SPECIALS.find(c) != std::string::npos ? EscapeOf(c) : std::string(1, c);
    }
    return escaped;
}

std::string UnescapeWrittenText(const std::string& text)
{
    std::string written;
    written.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        for (char special : WRITTEN_SPECIALS) {
            // Only the exact upper-case forms of the six specials are undone. Near the end,
            // compare sees a shorter tail and fails. i += 2 plus the loop's ++i skips the whole
            // three-byte escape.
            if (text.compare(i, 3, EscapeOf(special)) == 0) {
                c = special;
                i += 2;
                break;
            }
        }
        written += c;
    }
    return written;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // compare clamps to the text's length, so a prefix longer than the text never matches; an
    // empty prefix always does.
    return 0 == text.compare(0, prefix.size(), prefix);
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Example: "a,,b" with ',' pushes "a" and "" here, then the tail "b" after the loop.
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

void SplitEscapedLines(const std::string& text, std::vector<std::string>& lines)
{
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            line += text[i];
            continue;
        }
        // A lone trailing backslash ends the scan without adding anything.
        if (++i == text.size()) {
            break;
        }
        if (text[i] == 'n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += text[i];
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
}

std::string Excerpt(const std::string& text)
{
    if (text.size() <= MAX_EXCERPT) {
        return text;
    }
    // The byte after the cut tells whether a character goes on there.
    std::string piece = text.substr(0, MAX_EXCERPT + 1);
    Utf8_CutToBytes(piece, MAX_EXCERPT);
    return piece + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string ReadLine(std::FILE* f)
{
    Assert(f != NULL);
    std::string ans;
    if (!f) {
        return ans;
    }
    ans.reserve(64);
    int c;
    while ((c = std::getc(f)) != EOF) {
        Assert(c != 13);
        if ('\n' == c) {
            break;
        }
        ans.push_back(static_cast<char>(c));
    }
    return ans;
}

} // namespace utils
