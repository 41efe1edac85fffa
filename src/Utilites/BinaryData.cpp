/*
 * Reads and writes the program's small binary records. BinaryData holds a whole file in memory and
 * moves one position forward through typed reads; each read checks the remaining length with
 * CanRead, then copies the bytes with Copy. A refused read sets the failed flag, reports the
 * failure and returns the zero value. BinaryDataWriter appends the same encodings to a byte vector
 * and saves it in one write. Values are copied byte for byte as they lie in memory.
 */
#include "Utilites/BinaryData.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"

// Copy and Append move sizeof bytes, so a wider int or float would change the layout of every
// record.
static_assert(sizeof(int) == 4 && sizeof(float) == 4, "the format holds 4-byte ints and floats");

BinaryData::BinaryData() : ptr(0), failed(false)
{
}

bool BinaryData::LoadFile(const std::string& fileName)
{
    std::FILE* f = std::fopen(utils::ResolvePath(fileName).c_str(), "rb");
    if (!f) {
        return false;
    }
    struct stat info;
    std::vector<unsigned char> bytes;
    // The size comes from fstat on the open handle, so one fread can fill a buffer sized exactly
    // to the file; anything other than a regular file is refused.
    bool ok = ::fstat(fileno(f), &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        // An empty file skips fread and still counts as loaded, with no bytes.
        ok = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    if (!ok) {
        return false;
    }
    // The swap happens only on success, so a failed load keeps the previous contents.
    data.swap(bytes);
    return true;
}

bool BinaryData::CanRead(std::size_t size)
{
    // For example, with ptr 10 and 12 bytes held, a 4-byte read needs 14 and is refused.
    const bool ok = static_cast<std::size_t>(ptr) + size <= data.size();
    if (!ok) {
        failed = true;
        AssertionFailed("Assertion failed", "ptr + sizeof(value) <= data.size()", __FILE__, __LINE__);
    }
    return ok;
}

void BinaryData::Copy(void* value, std::size_t size)
{
    std::memcpy(value, data.data() + ptr, size);
    // Copy relies on CanRead having passed just before it.
    ptr += static_cast<int>(size);
}

unsigned char BinaryData::ReadByte()
{
    unsigned char value = 0;
    if (CanRead(sizeof(value))) {
        Copy(&value, sizeof(value));
    }
    return value;
}

bool BinaryData::ReadBool()
{
    return ReadByte() != 0;
}

int BinaryData::ReadInt()
{
    std::int32_t value = 0;
    if (CanRead(sizeof(value))) {
        Copy(&value, sizeof(value));
    }
    return value;
}

float BinaryData::ReadFloat()
{
    float value = 0.0f;
    if (CanRead(sizeof(value))) {
        Copy(&value, sizeof(value));
    }
    return value;
}

std::string BinaryData::ReadString()
{
    // If the length itself cannot be read, ReadInt gives 0, so the string check below fails too.
    const int size = ReadInt();
    if (size <= 0) {
        failed = true;
    }
    Assert(size > 0);
    if (size <= 0) {
        return std::string();
    }
    // When this is refused, the position has already moved past the 4-byte length.
    if (static_cast<std::size_t>(ptr) + static_cast<std::size_t>(size) > data.size()) {
        failed = true;
        AssertionFailed("Assertion failed", "ptr + size <= data.size()", __FILE__, __LINE__);
        return std::string();
    }
    const char* start = reinterpret_cast<const char*>(data.data() + ptr);
    // The position moves by the full stored length, even past a zero byte, so the next field stays
    // in step: the 6 bytes "ab" followed by four zero bytes give "ab" and move ptr by 6.
    ptr += size;
    const void* zero = std::memchr(start, '\0', static_cast<std::size_t>(size));
    return std::string(start, zero ? static_cast<const char*>(zero) : start + size);
}

BinaryDataWriter::BinaryDataWriter()
{
    // This only sets capacity, so appends up to 102400 bytes do not reallocate; the size stays 0.
    _data.reserve(102400);
}

void BinaryDataWriter::Append(const void* value, std::size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(value);
    _data.insert(_data.end(), bytes, bytes + size);
}

void BinaryDataWriter::WriteByte(unsigned char value)
{
    Append(&value, 1);
}

void BinaryDataWriter::WriteBool(bool value)
{
    WriteByte(value ? 1 : 0);
}

void BinaryDataWriter::WriteInt(int value)
{
    // Passing through int32_t makes exactly 4 bytes go out.
    const std::int32_t stored = value;
    Append(&stored, sizeof(stored));
}

void BinaryDataWriter::WriteFloat(float value)
{
    Append(&value, sizeof(value));
}

void BinaryDataWriter::WriteString(const std::string& value)
{
    WriteInt(static_cast<int>(value.size()));
    // All bytes are written, including any zero byte, although the reader stops its text at the
    // first one.
    Append(value.data(), value.size());
}

bool BinaryDataWriter::SaveToFile(const std::string& fileName) const
{
    std::FILE* f = std::fopen(utils::ResolvePath(fileName).c_str(), "wb");
    if (!f) {
        return false;
    }
    // An empty buffer skips fwrite and leaves an empty file.
    bool ok = _data.empty() || std::fwrite(_data.data(), 1, _data.size(), f) == _data.size();
    // The file is always closed, and a failing fclose counts as a failed save, because buffered
    // bytes may only reach the file at close.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}
