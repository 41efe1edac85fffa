#pragma once

#include <cstdio>
#include <string>

// Opens a picture or cache file by a game path: '\\' separates folders and
// names match case-insensitively when the exact name is missing. A pending
// background write of the name (ImageLoader::WriteJpegInBackground) is
// waited for first. Null when the file cannot be opened.
std::FILE* OpenImageFile(const std::string& fileName, const char* mode);

// An open C file closed when the owner goes; readers of the image formats
// keep theirs outside the frames that the decoder libraries jump into.
class ImageFile {
public:
    ImageFile() : _file(nullptr) {}
    explicit ImageFile(const std::string& fileName, const char* mode = "rb")
        : _file(OpenImageFile(fileName, mode))
    {
    }
    ~ImageFile()
    {
        if (_file) {
            std::fclose(_file);
        }
    }
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    void Open(const std::string& fileName, const char* mode = "rb")
    {
        if (_file) {
            std::fclose(_file);
        }
        _file = OpenImageFile(fileName, mode);
    }
    std::FILE* Get() const { return _file; }
    explicit operator bool() const { return _file != nullptr; }
    // Hands the file to the caller, who closes it.
    std::FILE* Release()
    {
        std::FILE* file = _file;
        _file = nullptr;
        return file;
    }
    // Answers whether the close succeeded (all buffered writes reached the
    // file).
    bool Close() { return _file && std::fclose(Release()) == 0; }

private:
    std::FILE* _file;
};
