#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// Small text helpers of the parsers and path code. Letter case is ASCII only:
// the bytes of other letters are left as they are.
class String {
public:
    // When text starts with head, removes it and answers true.
    static bool RemoveHead(std::string& text, const char* head);
    // Replaces every occurrence of from, left to right, never rescanning an
    // inserted replacement. Sets replaced when anything was replaced (never
    // clears it). An empty from is a failed check and changes nothing.
    static void ReplaceAll(std::string& text, const std::string& from, const std::string& to, bool& replaced);
    static std::string ToLower(const std::string& text);
    // Removes leading digits, '-' and '+'.
    static void SkipNumber(std::string& text);
    // Removes leading characters up to the first digit, '-' or '+'.
    static void SkipToNumber(std::string& text);
};

namespace utils {

bool StartsWith(const std::string& text, const std::string& prefix);
// The pieces of the text between the separators, empty pieces included: one
// piece for a text without a separator, and for an empty text.
std::vector<std::string> Split(const std::string& text, char separator);

// A caption with escapes, cut into lines: backslash + "n" ends a line (an
// empty one too), backslash + any other character keeps that character, a
// backslash at the very end is dropped. The last line is added only when it
// is not empty.
void SplitEscapedLines(const std::string& text, std::vector<std::string>& lines);

// A text as written (a player's name), in a form that passes through
// template parameters and text markup unread: "[", "]" (template
// parameters), "{", "}", "#" (markup and live values) and "%" itself become
// "%" and their two upper-case hex digits. UnescapeWrittenText gives the
// text back; a "%" that starts no such pair stays as it is.
std::string EscapeWrittenText(const std::string& text);
std::string UnescapeWrittenText(const std::string& text);

// A text read from a file or the storage, short enough to quote in a
// report: the text itself up to MAX_EXCERPT bytes; a longer one is cut there
// between two UTF-8 characters and followed by "..." and its full size
// ("abc... (6291456 bytes)"), so that one damaged value never makes a log
// line of megabytes.
std::string Excerpt(const std::string& text);
constexpr std::size_t MAX_EXCERPT = 64;

// One line of an open stream, without its '\n'. Files read this way have LF
// line ends: a CR is reported and kept. The end of the file with nothing read
// gives the empty text; callers test the end of the stream themselves.
std::string ReadLine(std::FILE* f);

} // namespace utils
