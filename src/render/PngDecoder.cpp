/*
 * Wraps libpng reading so that every step answers false instead of unwinding when the library
 * fails. The constructor creates the read and info structures with this object as the error
 * pointer. Each step checks the info structure and then sets a jump target with setjmp. OnError,
 * and OnWarning when warnings fail, copies the message and jumps back there. Callers go in order:
 * set a source, read the info, prepare BGRA output, size their rows from RowBytes, then read the
 * image.
 */
#include "render/PngDecoder.h"

#include "render/PackLoader.h"

#include <csetjmp>
#include <cstdio>

// Every step below calls setjmp and then the library. No object with a
// destructor is created in these frames after setjmp, so the jump from the
// error callback skips nothing that needs cleaning up.

PngDecoder::PngDecoder(bool warningsFail) : _png(nullptr), _info(nullptr), _warningsFail(warningsFail)
{
    _message[0] = '\0';
    // Passing this as the error pointer lets the static callbacks find the buffer for the message.
    // If the read structure is null, no info structure is made and every step answers false.
    _png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngDecoder::OnError, &PngDecoder::OnWarning);
    if (_png) {
        _info = png_create_info_struct(_png);
    }
}

PngDecoder::~PngDecoder()
{
    if (_png) {
        // The info structure is passed only when it was created.
        png_destroy_read_struct(&_png, _info ? &_info : nullptr, nullptr);
    }
}

bool PngDecoder::SetFileSource(std::FILE* file)
{
    if (!_info || setjmp(png_jmpbuf(_png))) {
        return false;
    }
    png_init_io(_png, file);
    // The caller has already consumed the 8-byte signature, so libpng must not expect it in the
    // stream again.
    png_set_sig_bytes(_png, 8);
    return true;
}

bool PngDecoder::SetPackSource()
{
    if (!_info || setjmp(png_jmpbuf(_png))) {
        return false;
    }
    // The io pointer is null, so the pack callback gets no per-read state from libpng.
    png_set_read_fn(_png, nullptr, &PackLoader::PngReadCallback);
    png_set_sig_bytes(_png, 8);
    return true;
}

bool PngDecoder::ReadInfo()
{
    if (!_info || setjmp(png_jmpbuf(_png))) {
        return false;
    }
    png_read_info(_png, _info);
    return true;
}

unsigned PngDecoder::Width() const { return _info ? png_get_image_width(_png, _info) : 0; }

unsigned PngDecoder::Height() const { return _info ? png_get_image_height(_png, _info) : 0; }

std::size_t PngDecoder::RowBytes() const { return _info ? png_get_rowbytes(_png, _info) : 0; }

bool PngDecoder::PrepareBgra()
{
    if (!_info || setjmp(png_jmpbuf(_png))) {
        return false;
    }
    int colourType = png_get_color_type(_png, _info);
    int bitDepth = png_get_bit_depth(_png, _info);
    // 16-bit channels are cut to 8 bits so that each output pixel is four bytes.
    if (bitDepth == 16) {
        png_set_strip_16(_png);
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(_png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(_png);
    }
    // The tRNS chunk becomes a full alpha channel; this flag also decides below whether a filler
    // byte is needed.
    bool transparency = png_get_valid(_png, _info, PNG_INFO_tRNS) != 0;
    if (transparency) {
        png_set_tRNS_to_alpha(_png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(_png);
    }
    // After the expansions every file is RGB or RGBA: the ones without an
    // alpha channel get an opaque filler, and all come out as B, G, R, A.
    if (!(colourType & PNG_COLOR_MASK_ALPHA) && !transparency) {
        png_set_filler(_png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_bgr(_png);
    double fileGamma = 0;
    // A file without gAMA is taken as 0.45455; since 2.2 × 0.45455 ≈ 1, such files come through
    // almost unchanged.
    if (png_get_gAMA(_png, _info, &fileGamma)) {
        png_set_gamma(_png, 2.2, fileGamma);
    } else {
        png_set_gamma(_png, 2.2, 0.45455);
    }
    // The transformations take effect only after this update. RowBytes read before it gives the
    // file's own size, for example 3W bytes for an 8-bit RGB row instead of 4W.
    png_read_update_info(_png, _info);
    return true;
}

bool PngDecoder::ReadImage(unsigned char** rows)
{
    if (!_info || setjmp(png_jmpbuf(_png))) {
        return false;
    }
    png_read_image(_png, rows);
    png_read_end(_png, nullptr);
    return true;
}

void PngDecoder::OnError(png_structp png, png_const_charp message)
{
    PngDecoder* self = static_cast<PngDecoder*>(png_get_error_ptr(png));
    // The text is cut to 255 characters plus the terminator, and a null message is stored as empty
    // text.
    std::snprintf(self->_message, sizeof(self->_message), "%s", message ? message : "");
    // Jumps back into the setjmp of the step that called libpng, which then answers false.
    png_longjmp(png, 1);
}

void PngDecoder::OnWarning(png_structp png, png_const_charp message)
{
    PngDecoder* self = static_cast<PngDecoder*>(png_get_error_ptr(png));
    // Warnings that do not fail the read are dropped without recording their text.
    if (self->_warningsFail) {
        std::snprintf(self->_message, sizeof(self->_message), "%s", message ? message : "");
        png_longjmp(png, 1);
    }
}
