#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A line file (such as a fish path list) whose lines are handed out in a
// cycle. Empty lines and lines starting with '-' (comments) are skipped; CR LF
// line ends are read like LF.
class SFileReader {
public:
    explicit SFileReader(const std::string& fileName);
    virtual ~SFileReader() = default;

    // The next kept line; after the last the first again. A file without kept
    // lines is a failed check and gives the empty text.
    std::string GetNextLine();

protected:
    std::vector<std::string> _list;
    std::size_t _position;
};
