#pragma once

#include <cstdio>
#include <string>

#include <png.h>

// libpng's reader behind steps that answer false on a library error. The
// error callback (and, when asked, the warning callback) jumps back into the
// step that called the library, so no C++ code runs or unwinds inside the
// library's frames; the caller reports the failure after the step returned.
// Both libpng structures are released with the object.
class PngDecoder {
public:
    // With warningsFail, a libpng warning ends the read like an error.
    explicit PngDecoder(bool warningsFail);
    ~PngDecoder();
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    // Made the read structure (created against the installed library's
    // version) and the info structure.
    bool HasReadStruct() const { return _png != nullptr; }
    bool HasInfoStruct() const { return _info != nullptr; }

    // The stream has already given its 8 signature bytes.
    bool SetFileSource(std::FILE* file);
    // Reads the texture pack's current item through the pack's callback.
    bool SetPackSource();

    bool ReadInfo();
    unsigned Width() const;
    unsigned Height() const;

    // Asks for 8-bit B, G, R, A whatever the file's colour type and depth,
    // with gamma correction for a 2.2 screen, and checks the row size.
    bool PrepareBgra();
    std::size_t RowBytes() const;
    // Decodes the picture; rows[k] receives the k-th row from the top.
    bool ReadImage(unsigned char** rows);

    std::string Message() const { return _message; }

private:
    static void OnError(png_structp png, png_const_charp message);
    static void OnWarning(png_structp png, png_const_charp message);

    png_structp _png;
    png_infop _info;
    bool _warningsFail;
    // A plain array: the callbacks that fill it run inside libpng, where
    // nothing may throw.
    char _message[256];
};
