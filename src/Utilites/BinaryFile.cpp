/*
 * Wraps one C file handle for chained reads of fixed-size records. ReadRecord does all the
 * reading; the sized readers pass it 4, 12 or 36 bytes.
 */
#include "Utilites/BinaryFile.h"

#include <cstring>

#include "Utilites/FileUtils.h"

void BinaryFile::Open(const std::string& fileName)
{
    // Closing first releases any file opened before.
    Close();
    _file = std::fopen(utils::ResolvePath(fileName).c_str(), "rb");
}

BinaryFile& BinaryFile::ReadRecord(void* record, std::size_t size)
{
    const std::size_t count = _file ? std::fread(record, 1, size, _file) : 0;
    if (count < size) {
        // Only the unread tail is zeroed: a 36-byte record with 10 bytes left gets 26 zero bytes.
        std::memset(static_cast<unsigned char*>(record) + count, 0, size - count);
    }
    return *this;
}

BinaryFile& BinaryFile::ReadInt(int& value)
{
    return ReadRecord(&value, 4);
}

BinaryFile& BinaryFile::Read12(void* record)
{
    return ReadRecord(record, 12);
}

BinaryFile& BinaryFile::Read36(void* record)
{
    return ReadRecord(record, 36);
}

void BinaryFile::Close()
{
    if (_file) {
        std::fclose(_file);
        _file = nullptr;
    }
}
