#pragma once

#include <string>
#include <vector>

// The program's little binary files: ints and floats as 4 little-endian bytes,
// bytes and bools as one byte, strings as an int length and that many bytes.
// A read past the end (or a string length below 1) is a failed check and
// gives 0, false or the empty text without moving on.
class BinaryData {
public:
    // Position 0, no bytes; assigning a new BinaryData resets one.
    BinaryData();

    // Reads the whole file into the buffer; false, changing nothing, when it
    // cannot be read. The position is not changed.
    bool LoadFile(const std::string& fileName);

    unsigned char ReadByte();
    bool ReadBool();
    int ReadInt();
    float ReadFloat();
    // The text up to the first zero byte among the string's bytes.
    std::string ReadString();

    int GetPosition() const { return ptr; }
    // Whether a read has been refused since this data was made: readers of
    // records stop at the first failure instead of reading on out of step.
    bool HasFailed() const { return failed; }
    // Whether that many more bytes can be read (false for a negative count):
    // readers of counted records check the count against it before sizing
    // anything by the count.
    bool Holds(long long bytes) const
    {
        return bytes >= 0 && bytes <= static_cast<long long>(data.size()) - ptr;
    }
    std::size_t GetSize() const { return data.size(); }

private:
    // False (after the report) when fewer than size bytes are left.
    bool CanRead(std::size_t size);
    void Copy(void* value, std::size_t size);

    int ptr;
    std::vector<unsigned char> data;
    bool failed;
};

class BinaryDataWriter {
public:
    BinaryDataWriter();

    void WriteByte(unsigned char value);
    void WriteBool(bool value);
    void WriteInt(int value);
    void WriteFloat(float value);
    // The length, then the bytes; an empty text writes the length 0, which
    // the reader refuses.
    void WriteString(const std::string& value);

    // Writes all bytes to the file; false when it cannot be created or
    // written completely.
    bool SaveToFile(const std::string& fileName) const;

    const std::vector<unsigned char>& GetBytes() const { return _data; }

private:
    void Append(const void* value, std::size_t size);

    std::vector<unsigned char> _data;
};
