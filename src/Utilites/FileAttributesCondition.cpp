/*
 * Lists a folder in the manner of a Windows file search. The mask path is split into a folder and
 * a wildcard pattern, and each entry is matched without regard to ASCII case. Each entry then gets
 * Windows-style attribute bits from stat and its name, and is filtered by a
 * FileAttributesCondition. The names are sorted at the end. A condition holds a mask of bits and
 * the value those bits are wanted to have; each With... method adds one bit to the mask with 0 as
 * its wanted value.
 */
#include "Utilites/FileAttributesCondition.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"

FileAttributesCondition::FileAttributesCondition(std::uint32_t and_, std::uint32_t eq) : _and(and_), _eq(eq)
{
    // "and" is a reserved word here; the check keeps its usual wording.
    if ((eq & ~and_) != 0) {
        // Every bit set in eq must also be in the mask.
        AssertionFailed("Assertion failed", "(eq & ~and) == 0", __FILE__, __LINE__);
    }
}

FileAttributesCondition FileAttributesCondition::WithoutDirectories() const
{
    Assert((_and & FILE_ATTRIBUTE_DIRECTORY) == 0);
    // The directory bit joins the mask and is cleared in eq, so it must be 0.
    return FileAttributesCondition(_and | FILE_ATTRIBUTE_DIRECTORY, _eq & ~FILE_ATTRIBUTE_DIRECTORY);
}

FileAttributesCondition FileAttributesCondition::WithoutHidden() const
{
    Assert((_and & FILE_ATTRIBUTE_HIDDEN) == 0);
    return FileAttributesCondition(_and | FILE_ATTRIBUTE_HIDDEN, _eq & ~FILE_ATTRIBUTE_HIDDEN);
}

namespace {

char Upper(char c)
{
    // Only ASCII letters change, so the bytes of multi-byte characters compare as they are.
    return ('a' <= c && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// '*' takes any run of characters, '?' any one; the rest compares without
// regard to ASCII letter case. Backtracks only to the last '*'.
bool Match(const std::string& name, const std::string& pattern)
{
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starAt = std::string::npos;
    std::size_t starName = 0;
    // The loop runs once per step over the name: for "abc" against "a*c", the star first takes
    // nothing, 'b' fails against 'c', and the backtrack lets the star take "b".
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || Upper(pattern[p]) == Upper(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string::npos) {
            // On a mismatch after a star, the star takes one more name character and matching
            // restarts just after it.
            p = starAt + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Stars left at the end match the empty rest, so "abc" matches "abc*".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

// Folder listings order names as the original file system did: by their
// upper-cased form, ties by bytes.
bool NameLess(const std::string& a, const std::string& b)
{
    const auto upperLess = [](char x, char y) {
        return static_cast<unsigned char>(Upper(x)) < static_cast<unsigned char>(Upper(y));
    };
    // The case-free order comes first, and bytes only break ties: "A" sorts before "a" because 'A'
    // is 65 and 'a' is 97, and "b" sorts after "A".
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), upperLess)) {
        return true;
    }
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), upperLess)) {
        return false;
    }
    return a < b;
}

std::uint32_t Attributes(const std::string& path, const std::string& name)
{
    std::uint32_t attributes = 0;
    struct stat info;
    // If stat fails, only the hidden bit can be set.
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            attributes |= FILE_ATTRIBUTE_DIRECTORY;
        }
        // Read-only here means the owner's write bit is clear.
        if ((info.st_mode & S_IWUSR) == 0) {
            attributes |= FILE_ATTRIBUTE_READONLY;
        }
    }
    // readdir names are never empty, so name[0] exists; dot names count as hidden, but "." and
    // ".." do not.
    if (name[0] == '.' && name != "." && name != "..") {
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    }
    return attributes;
}

} // namespace

bool MatchesFileMask(const std::string& name, const std::string& pattern)
{
    // As on the original system, "x.*" also takes names without a dot.
    if (Match(name, pattern)) {
        return true;
    }
    // For example, "README" fails "*.*" because it has no dot, but "README." matches it.
    return pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
           name.find('.') == std::string::npos && Match(name + ".", pattern);
}

std::vector<std::string> DirectoryListing(const std::string& mask, const FileAttributesCondition& condition)
{
    std::vector<std::string> names;
    const std::string path = utils::ResolvePath(mask);
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        // A missing folder is a failure of its own; an empty match is not.
        AssertionFailed("Assertion failed", "GetLastError() == ERROR_FILE_NOT_FOUND", __FILE__, __LINE__);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // A mask ending in '/' has an empty pattern and lists nothing; "." and ".." are listed
        // whenever the pattern takes them, for example with "*".
        if (!pattern.empty() && MatchesFileMask(name, pattern) &&
            condition.Matches(Attributes(folder + "/" + name, name))) {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    // Sorting happens after reading because readdir returns entries in no fixed order.
    std::sort(names.begin(), names.end(), NameLess);
    return names;
}
