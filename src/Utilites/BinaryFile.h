#pragma once

#include <cstdio>
#include <string>

// A bare reader of fixed-size records, stored as they lie in memory. Reads
// chain: file.ReadInt(n).Read12(&a).Read36(&b). A record that cannot be read
// (no file, or its end reached) reads as zero bytes where data is missing.
class BinaryFile {
public:
    BinaryFile() : _file(nullptr) {}
    ~BinaryFile() { Close(); }
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // Opens for binary reading; the handle is null when that fails.
    void Open(const std::string& fileName);
    bool IsOpen() const { return _file != nullptr; }

    BinaryFile& ReadInt(int& value);
    BinaryFile& Read12(void* record);
    BinaryFile& Read36(void* record);

    void Close();

private:
    BinaryFile& ReadRecord(void* record, std::size_t size);

    std::FILE* _file;
};
