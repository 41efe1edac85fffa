#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The attribute bits of a folder entry. On this system: a folder; a hidden
// entry, whose name starts with '.' ("." and ".." are not hidden); a read-only
// file, whose owner may not write it.
const std::uint32_t FILE_ATTRIBUTE_READONLY = 0x00000001;
const std::uint32_t FILE_ATTRIBUTE_HIDDEN = 0x00000002;
const std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x00000010;

// Which entries a listing keeps: those whose attributes, masked with _and,
// equal _eq. (0, 0) keeps every entry, folders and hidden ones included.
class FileAttributesCondition {
public:
    FileAttributesCondition(std::uint32_t and_, std::uint32_t eq);

    // A copy that also leaves out folders / hidden entries.
    FileAttributesCondition WithoutDirectories() const;
    FileAttributesCondition WithoutHidden() const;

    bool Matches(std::uint32_t attributes) const { return (attributes & _and) == _eq; }

    std::uint32_t _and;
    std::uint32_t _eq;
};

// The names (without folder) of the entries that match the path mask (a
// folder followed by a name pattern such as "*" or "*.jpg"; '*' and '?' are
// wildcards, letter case does not matter) and the condition, sorted by name.
// "." and ".." are entries like any other. A mask that matches nothing gives
// an empty list; a missing folder is reported and gives an empty list too.
std::vector<std::string> DirectoryListing(const std::string& mask, const FileAttributesCondition& condition);

// Whether the name matches the pattern of a mask, as the listing tests it.
bool MatchesFileMask(const std::string& name, const std::string& pattern);
