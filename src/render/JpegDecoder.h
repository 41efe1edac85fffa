#pragma once

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <string>

#include <jpeglib.h>

// libjpeg's decompressor behind steps that answer false on a library error.
// The error exit and warnings jump back into the step that called the
// library, so no C++ code ever runs (or unwinds) inside the library's frames;
// the caller reports the failure once the library has returned. The
// decompressor is destroyed with the object, whatever state it was left in.
class JpegDecoder {
public:
    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    bool SetFileSource(std::FILE* file);
    // Reads the texture pack's current item (after PackLoader::OpenItem).
    bool SetPackSource();

    // Reads the header and computes the output size and component count
    // without allocating any picture memory.
    bool ReadHeader();
    // After ReadHeader: a picture that would come out as R, G, B comes out
    // as B, G, R, 255 instead (four components). False for any other
    // picture and with a library that lacks that output: the output is then
    // left as it was.
    bool SetBgraOutput();
    bool Start();
    // Decodes the whole picture; rows[k] receives the k-th row from the top.
    bool ReadRows(unsigned char* const* rows, int height);

    int Width() const { return static_cast<int>(_decoder.output_width); }
    int Height() const { return static_cast<int>(_decoder.output_height); }
    int Components() const { return _decoder.output_components; }

    // The library's text for the last failure.
    std::string Message() const { return _message; }

private:
    struct Trap {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
        JpegDecoder* owner;
    };

    static void ErrorExit(j_common_ptr common);
    static void EmitMessage(j_common_ptr common, int level);
    static void Fail(j_common_ptr common);

    jpeg_decompress_struct _decoder;
    Trap _trap;
    bool _created;
    char _message[JMSG_LENGTH_MAX];
};
