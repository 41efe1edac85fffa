#include "render/JpegDecoder.h"

#include "render/PackLoader.h"

#include <cstring>

// Every step below calls setjmp and then the library. No object with a
// destructor lives in these frames, so the jump from the error callbacks
// skips nothing that needs cleaning up.

JpegDecoder::JpegDecoder() : _created(false)
{
    _message[0] = '\0';
    std::memset(&_decoder, 0, sizeof(_decoder));
    _decoder.err = jpeg_std_error(&_trap.manager);
    _trap.manager.error_exit = &JpegDecoder::ErrorExit;
    _trap.manager.emit_message = &JpegDecoder::EmitMessage;
    _trap.owner = this;
    if (setjmp(_trap.jump)) {
        return;
    }
    jpeg_create_decompress(&_decoder);
    _created = true;
}

JpegDecoder::~JpegDecoder()
{
    if (_created) {
        jpeg_destroy_decompress(&_decoder);
    }
}

bool JpegDecoder::SetFileSource(std::FILE* file)
{
    if (!_created || setjmp(_trap.jump)) {
        return false;
    }
    jpeg_stdio_src(&_decoder, file);
    return true;
}

bool JpegDecoder::SetPackSource()
{
    if (!_created || setjmp(_trap.jump)) {
        return false;
    }
    PackLoader::InstallJpegSource(&_decoder);
    return true;
}

bool JpegDecoder::ReadHeader()
{
    if (!_created || setjmp(_trap.jump)) {
        return false;
    }
    jpeg_read_header(&_decoder, TRUE);
    jpeg_calc_output_dimensions(&_decoder);
    return true;
}

bool JpegDecoder::SetBgraOutput()
{
#ifdef JCS_EXTENSIONS
    if (!_created || _decoder.out_color_space != JCS_RGB || setjmp(_trap.jump)) {
        return false;
    }
    _decoder.out_color_space = JCS_EXT_BGRA;
    jpeg_calc_output_dimensions(&_decoder);
    return true;
#else
    return false;
#endif
}

bool JpegDecoder::Start()
{
    if (!_created || setjmp(_trap.jump)) {
        return false;
    }
    jpeg_start_decompress(&_decoder);
    return true;
}

bool JpegDecoder::ReadRows(unsigned char* const* rows, int height)
{
    if (!_created || setjmp(_trap.jump)) {
        return false;
    }
    while (_decoder.output_scanline < _decoder.output_height
           && static_cast<int>(_decoder.output_scanline) < height) {
        JSAMPARRAY next = const_cast<JSAMPARRAY>(rows + _decoder.output_scanline);
        JDIMENSION left = _decoder.output_height - _decoder.output_scanline;
        if (jpeg_read_scanlines(&_decoder, next, left) == 0) {
            // A suspending source that has nothing more to give.
            std::strcpy(_message, "no more data");
            return false;
        }
    }
    return true;
}

void JpegDecoder::Fail(j_common_ptr common)
{
    Trap* trap = reinterpret_cast<Trap*>(common->err);
    (*common->err->format_message)(common, trap->owner->_message);
    std::longjmp(trap->jump, 1);
}

void JpegDecoder::ErrorExit(j_common_ptr common) { Fail(common); }

void JpegDecoder::EmitMessage(j_common_ptr common, int level)
{
    // Warnings (level -1) mean damaged data: the picture would come out
    // wrong, so they end the decode like an error. Trace messages are
    // ignored.
    if (level < 0) {
        Fail(common);
    }
}
