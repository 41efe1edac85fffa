#pragma once

#include <unzip.h>

#include <map>
#include <string>

namespace app_test {

// The entries of a zip archive, name to content, each read through its
// checksum; an entry that cannot be read is "<unreadable>". Empty when the
// archive cannot be opened.
inline std::map<std::string, std::string> ReadZipEntries(const std::string& archive)
{
    std::map<std::string, std::string> entries;
    unzFile zip = unzOpen(archive.c_str());
    if (!zip) {
        return entries;
    }
    for (int found = unzGoToFirstFile(zip); found == UNZ_OK; found = unzGoToNextFile(zip)) {
        char name[256];
        unz_file_info info;
        std::string content = "<unreadable>";
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            continue;
        }
        if (unzOpenCurrentFile(zip) == UNZ_OK) {
            std::string bytes(info.uncompressed_size, '\0');
            const int size = static_cast<int>(bytes.size());
            const bool read = size == 0 || unzReadCurrentFile(zip, &bytes[0], static_cast<unsigned>(size)) == size;
            // Closing checks the entry's checksum.
            if (unzCloseCurrentFile(zip) == UNZ_OK && read) {
                content = bytes;
            }
        }
        entries[name] = content;
    }
    unzClose(zip);
    return entries;
}

} // namespace app_test
