/*
 * Reads the whole file into memory at construction and keeps only content lines; GetNextLine then
 * hands them out in turn from a wrapping index.
 */
#include "Utilites/SFileReader.h"

#include <fstream>

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"

SFileReader::SFileReader(const std::string& fileName) : _position(0)
{
    std::ifstream file(utils::ResolvePath(fileName), std::ios::binary);
    if (!file) {
        Assert(false);
        return;
    }
    // Lines are kept whole whatever their length.
    std::string line;
    while (std::getline(file, line)) {
        // Strips the CR of a CR LF ending before the skip test, so a blank CR LF line counts as
        // empty.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '\n' || line[0] == '\r' || line[0] == '-' || line[0] == '\0') {
            continue;
        }
        _list.push_back(line);
    }
}

std::string SFileReader::GetNextLine()
{
    Assert(_list.begin() != _list.end());
    if (_list.empty()) {
        return std::string();
    }
    if (_position >= _list.size()) {
        _position = 0;
    }
    return _list[_position++];
}
