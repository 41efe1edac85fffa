/*
 * Wraps one C stdio stream: the constructor opens it through ResolvePath, reads, writes, seeks and
 * syncs check their results and report a mismatch, and the destructor closes it. After a failed
 * open that does not throw, _file stays null, and every member tests it before touching the
 * stream.
 */
#include "Utilites/FileWrapper.h"

#include <unistd.h>

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/Int.h"

FileWrapper::FileWrapper(const std::string& fileName, const std::string& mode) : _file(nullptr)
{
    // A std::string equals its own c_str() only when it holds no NUL byte, so a name that fopen
    // would see cut short is reported.
    Assert(fileName.c_str() == fileName);
    Assert(mode.c_str() == mode);
    _file = std::fopen(utils::ResolvePath(fileName.c_str()).c_str(), mode.c_str());
    if (!_file) {
        ReportError("Не удалось открыть файл " + fileName + " в режиме " + mode);
    }
}

FileWrapper::~FileWrapper()
{
    if (_file) {
        AssertNoThrow(fclose(_file) == 0);
        _file = nullptr;
    }
}

void FileWrapper::Seek(long offset, int origin)
{
    if (!_file) {
        // With no stream, fseek cannot run, so the same failure text is reported by hand.
        AssertionFailed("Assertion failed", "fseek(_file, offset, origin) == 0", __FILE__, __LINE__);
        return;
    }
    Assert(fseek(_file, offset, origin) == 0);
}

int FileWrapper::Tell()
{
    const long answer = _file ? std::ftell(_file) : -1;
    Assert(answer >= 0);
    Assert(answer <= Int::MAX_VALUE);
    // A failed or out-of-range position answers 0 after the reports above.
    return answer < 0 || answer > Int::MAX_VALUE ? 0 : static_cast<int>(answer);
}

void FileWrapper::ReadBytes(void* data, std::size_t size)
{
    // A zero size reads nothing and counts as a match. A missing stream counts 0 bytes, so any
    // non-zero request is reported as short.
    const std::size_t count = _file && size > 0 ? std::fread(data, 1, size, _file) : 0;
    if (count != size) {
        ReportError("Хотели прочитать " + Int::ToString(static_cast<int>(size)) + ", удалось " +
                    Int::ToString(static_cast<int>(count)));
    }
}

void FileWrapper::WriteBytes(const void* data, std::size_t size)
{
    const std::size_t count = _file && size > 0 ? std::fwrite(data, 1, size, _file) : 0;
    if (count != size) {
        ReportError("Хотели записать " + Int::ToString(static_cast<int>(size)) + ", удалось " +
                    Int::ToString(static_cast<int>(count)));
    }
}

void FileWrapper::Read(std::vector<char>& data)
{
    ReadBytes(data.data(), data.size());
}

void FileWrapper::Read(std::vector<unsigned char>& data)
{
    ReadBytes(data.data(), data.size());
}

void FileWrapper::Write(const std::vector<char>& data)
{
    WriteBytes(data.data(), data.size());
}

void FileWrapper::Write(const std::vector<unsigned char>& data)
{
    WriteBytes(data.data(), data.size());
}

bool FileWrapper::Sync()
{
    // fflush runs first so that stdio's buffer reaches the file before fsync pushes it to the
    // disk.
    const bool synced = _file && std::fflush(_file) == 0 && ::fsync(fileno(_file)) == 0;
    Assert(synced);
    return synced;
}
