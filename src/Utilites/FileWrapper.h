#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Utilites/Object.h"
#include "Utilites/ObjectSmartPointer.h"

// A checked C file, open from construction to release. Every failure is
// reported (title "Error" for the open and for short reads and writes), so that
// under an AssertThrowGuard a caller abandons the operation. When a report
// does not throw, the wrapper holds no file after a failed open and every
// operation on it reports and does nothing. Held through an owning pointer.
class FileWrapper : public Interface {
public:
    // Opens the file (path resolved as every file path is) with the fopen mode.
    FileWrapper(const std::string& fileName, const std::string& mode);
    ~FileWrapper() override;

    FileWrapper(const FileWrapper&) = delete;
    FileWrapper& operator=(const FileWrapper&) = delete;

    bool IsOpen() const { return _file != nullptr; }

    // As fseek.
    void Seek(long offset, int origin);
    int Tell();

    // Reads exactly the vector's size; a short read is reported and the
    // vector keeps what arrived.
    void Read(std::vector<char>& data);
    void Read(std::vector<unsigned char>& data);
    // Writes the whole vector; a short write is reported.
    void Write(const std::vector<char>& data);
    void Write(const std::vector<unsigned char>& data);

    // Pushes the written bytes to the disk (fflush and fsync); false, with a
    // report, when that fails. A saved file is synced before it is moved into
    // place.
    bool Sync();

private:
    void ReadBytes(void* data, std::size_t size);
    void WriteBytes(const void* data, std::size_t size);

    std::FILE* _file;
};
