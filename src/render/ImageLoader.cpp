/*
 * Decodes one image file into the shared B, G, R, A picture buffer, bottom row first, and records
 * its size and channels in the caller's ImageBuffer. Load chooses by extension. A JPEG is decoded
 * whole, while a PNG or TGA is tried both as itself and as a colour/alpha JPEG pair, each attempt
 * through TryAttempt, which silences assertions and restores the record on failure. JPEG and PNG
 * go through decoder wrappers fed with row tables pointing into the buffers, and TGA is parsed
 * here, raw or run-length. The scratch buffer, row tables, current file name and pairs-first flag
 * are process-wide state shared by every call.
 */
#include "render/ImageLoader.h"

#include "render/ImageFile.h"
#include "render/JpegDecoder.h"
#include "render/PackLoader.h"
#include "render/PngDecoder.h"
#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Timer.h"
#include "Utilites/HostServices.h"
#include "platform/MessageBox.h"

#include <cstring>

namespace {

// Which form Load tries first for a PNG or TGA. Load flips it when the second form succeeds, and
// ReadInfo reads it through IsPairsFirst, so both follow the form that last worked.
bool pairsFirst = false;

// R, G, B pixels of the scratch buffer into the B, G, R bytes of the picture;
// the alpha byte is set opaque or left for an alpha picture to fill.
void CopyRgbIntoPicture(std::size_t count, bool opaque)
{
    const unsigned char* source = ScratchPixelBuffer;
    unsigned char* target = SharedPixelBuffer;
    for (std::size_t i = 0; i < count; ++i, source += 3, target += 4) {
        target[0] = source[2];
        target[1] = source[1];
        target[2] = source[0];
        if (opaque) {
            target[3] = 255;
        }
    }
}
// The file being decoded, for the wording of decoder errors.
std::string currentImageFile;
// Row tables of the two decoders; rows are handed to the libraries top row
// first and land bottom-up in the buffers.
unsigned char* jpegRows[MAX_ROWS];
unsigned char* pngRows[MAX_ROWS];

// Always answers false, so a reader can return it directly. An empty message, as from the TGA
// reader's own checks, skips the log line but still reports the file as corrupted.
bool ReportCorrupted(const std::string& libraryMessage)
{
    if (!libraryMessage.empty()) {
        WriteToLog(currentImageFile + ": " + libraryMessage);
    }
    ReportError(currentImageFile + " - file corrupted");
    return false;
}

// Used to refuse names with an embedded NUL character before they reach any file open.
bool HasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

} // namespace

// Keeps the record pointer and the name; nothing is read or checked until Load writes the
// picture's fields through the pointer.
ImageLoader::ImageLoader(ImageBuffer* image, const std::string& fileName) : _image(image), _fileName(fileName) {}

// Takes long long so that the unsigned sizes from a PNG header are compared before any narrowing
// to int. Height is bounded by MAX_ROWS, the length of the row tables, and is checked first, so
// the division never sees zero. Width is bounded by MAX_SQUARE / height, which keeps width times
// height within MAX_SQUARE without forming a product that could overflow; with height 4, width may
// be at most MAX_SQUARE / 4.
bool ImageLoader::CheckPictureSize(const std::string& fileName, long long width, long long height)
{
    const std::string asked =
        " (" + fileName + " is " + std::to_string(width) + " x " + std::to_string(height) + ")";
    if (!(1 <= height && height <= MAX_ROWS)) {
        AssertionFailed("Assertion failed", "1 <= height && height <= MAX_ROWS" + asked, __FILE__, __LINE__);
        return false;
    }
    if (!(1 <= width && width <= MAX_SQUARE / height)) {
        AssertionFailed("Assertion failed", "1 <= width && width <= MAX_SQUARE / height" + asked, __FILE__, __LINE__);
        return false;
    }
    return true;
}

bool ImageLoader::IsPairsFirst() { return pairsFirst; }

void ImageLoader::SetPairsFirst(bool value) { pairsFirst = value; }

bool ImageLoader::Load()
{
    TimePauser pause;
    // Needs a name before the dot and a three-letter extension: "a.png" gives extension "png" and
    // base "a", while "wall.jpeg" fails the dot check because its fifth-from-last character is
    // 'j'.
    if (!Verify(_fileName.length() > 4)) {
        return false;
    }
    if (!Verify(_fileName[_fileName.length() - 4] == '.')) {
        return false;
    }
    std::string extension = _fileName.substr(_fileName.length() - 3);
    std::string base = _fileName.substr(0, _fileName.length() - 4);

    // Case matters: only all-lower or all-upper extensions are recognised, so "Jpg" ends at the
    // Verify below.
    if (extension == "jpg" || extension == "JPG") {
        _image->alphaChannel = false;
        return ReadJpegPair();
    }
    bool png = extension == "png" || extension == "PNG";
    bool tga = extension == "tga" || extension == "TGA";
    if (!png && !tga) {
        Verify(false);
        return false;
    }
    // Example: "door.png" pairs "door_pb.jpg" with "door_pa.jpg", and "door.tga" pairs
    // "door_tga_base.jpg" with "door_tga_alpha.jpg".
    std::string colourFile = base + (png ? "_pb.jpg" : "_tga_base.jpg");
    std::string alphaFile = base + (png ? "_pa.jpg" : "_tga_alpha.jpg");
    if (tga) {
        _image->alphaChannel = true;
    }

    // Read once, so both attempts use the order the flag had on entry. Only a success of the
    // second form changes it, and a failure of both leaves it as it was.
    const bool pairTriedFirst = pairsFirst;
    std::string firstFailure;
    std::string secondFailure;
    if (TryAttempt(pairTriedFirst, png, colourFile, alphaFile, firstFailure)) {
        return true;
    }
    if (TryAttempt(!pairTriedFirst, png, colourFile, alphaFile, secondFailure)) {
        pairsFirst = !pairTriedFirst;
        return true;
    }
    // Reported outside the attempts' guards: it leaves as an exception only
    // when the caller holds a guard, and otherwise the caller gets false.
    ReportError("\n[\n" + firstFailure + "\n]\n[\n" + secondFailure + "\n]");
    return false;
}

bool ImageLoader::TryAttempt(bool pair, bool png, const std::string& colourFile, const std::string& alphaFile,
                             std::string& failure)
{
    // A snapshot, so that a failed attempt that has already set some fields (ReadJpegAlpha sets
    // width and height before it reads its alpha file) leaves the record as before.
    ImageBuffer before = *_image;
    // Quiet: a failed attempt is no error while the other form may stand
    // in; when both fail, their reports are logged once, together.
    try {
        AssertQuietGuard guard;
        // An attempt fails either by answering false, which leaves failure empty, or by an
        // assertion thrown under the guard, whose message becomes failure for Load's combined
        // report.
        bool done = pair ? ReadJpegAlpha(colourFile, alphaFile) : (png ? ReadPng() : ReadTga());
        if (done) {
            return true;
        }
    } catch (const AssertionFailedException& failed) {
        failure = failed.GetMessage();
    }
    *_image = before;
    return false;
}

bool ImageLoader::ReadJpeg(const std::string& fileName, unsigned char* dest, std::size_t destSize, int& outWidth,
                           int& outHeight, int& outComponents, bool usePack)
{
    bool bgra = false;
    return DecodeJpeg(fileName, dest, nullptr, bgra, destSize, outWidth, outHeight, outComponents, usePack);
}

bool ImageLoader::DecodeJpeg(const std::string& fileName, unsigned char* dest, unsigned char* bgraDest, bool& bgra,
                             std::size_t destSize, int& outWidth, int& outHeight, int& outComponents, bool usePack)
{
    bgra = false;
    if (!Verify(dest != NULL)) {
        return false;
    }
    if (HasNul(fileName)) {
        AssertionFailed("Assertion failed", "filename == filename.c_str()", __FILE__, __LINE__);
        return false;
    }
    currentImageFile = fileName;

    ImageFile file;
    JpegDecoder decoder;
    PackLoader* pack = usePack ? &PackLoader::Instance() : nullptr;
    // The pack is used only when it is asked for, loaded and holding the name. Otherwise the name
    // is opened from disk, so a pack miss falls through to the file without a message.
    if (pack && pack->IsLoaded() && pack->OpenItem(fileName)) {
        if (!decoder.SetPackSource()) {
            return ReportCorrupted(decoder.Message());
        }
    } else {
        file.Open(fileName);
        if (!file) {
            ReportError("Cannot open file " + fileName);
            return false;
        }
        if (!decoder.SetFileSource(file.Get())) {
            return ReportCorrupted(decoder.Message());
        }
    }
    if (!decoder.ReadHeader()) {
        return ReportCorrupted(decoder.Message());
    }
    int width = decoder.Width();
    int height = decoder.Height();
    int components = decoder.Components();
    // The header sizes are checked before any row is written, because the buffer check and the row
    // offsets below are computed from them.
    if (!CheckPictureSize(fileName, width, height)) {
        return false;
    }
    if (!Verify(1 <= components && components <= 4)) {
        return false;
    }
    // Asked only after the checks. When SetBgraOutput refuses, the picture stays in dest in the
    // library's order. Components is read again because the new output has four bytes a pixel.
    if (bgraDest && decoder.SetBgraOutput()) {
        bgra = true;
        dest = bgraDest;
        components = decoder.Components();
    }
    std::size_t rowBytes = static_cast<std::size_t>(width) * components;
    // Uses the components of the chosen output: a 100 x 50 colour picture needs 100 * 3 * 50 =
    // 15000 bytes in dest, or 20000 with four components in bgraDest, within destSize.
    if (!Verify(rowBytes * height <= destSize)) {
        return false;
    }
    if (!decoder.Start()) {
        return ReportCorrupted(decoder.Message());
    }
    // Start may change the output, so the sizes the buffer check used are confirmed before rows
    // are written at their offsets.
    if (!Verify(decoder.Width() == width && decoder.Height() == height && decoder.Components() == components)) {
        return false;
    }
    // For height 3, row 0 from the library goes to offset 2 * rowBytes and row 2 goes to offset 0,
    // which puts the bottom row first.
    for (int k = 0; k < height; ++k) {
        jpegRows[k] = dest + (height - 1 - k) * rowBytes;
    }
    if (!decoder.ReadRows(jpegRows, height)) {
        return ReportCorrupted(decoder.Message());
    }
    outWidth = width;
    outHeight = height;
    outComponents = components;
    // Only the disk path holds a file. For a pack item the wrapper is empty and nothing is closed.
    if (file) {
        std::FILE* f = file.Release();
        if (!Verify(fclose(f) == 0)) {
            return false;
        }
    }
    return true;
}

bool ImageLoader::ReadJpegPair()
{
    int width = 0;
    int height = 0;
    int components = 0;
    // Colour pictures come from the library as B, G, R, 255 straight into
    // the picture; others (and a library without that output) come as they
    // are into the scratch buffer.
    bool bgra = false;
    if (!DecodeJpeg(_fileName, ScratchPixelBuffer, SharedPixelBuffer, bgra, PIXEL_BUFFER_SIZE, width, height,
                    components, true)) {
        return false;
    }
    // Without the library's B, G, R, A output, only a three-component picture is accepted, so a
    // grey JPEG fails here.
    if (!bgra) {
        if (!Verify(components == 3)) {
            return false;
        }
        CopyRgbIntoPicture(static_cast<std::size_t>(width) * height, true);
    }
    _image->width = width;
    _image->height = height;
    _image->components = 4;
    _image->alphaChannel = true;
    return true;
}

bool ImageLoader::ReadJpegAlpha(const std::string& colourFile, const std::string& alphaFile)
{
    int width = 0;
    int height = 0;
    int components = 0;
    // Colour first, into the scratch buffer. It must be copied out before the alpha file reuses
    // that buffer.
    if (!ReadJpeg(colourFile, ScratchPixelBuffer, PIXEL_BUFFER_SIZE, width, height, components, true)) {
        return false;
    }
    if (!Verify(components == 3)) {
        return false;
    }
    // count is taken from the colour picture; the width and height checks below make it the alpha
    // picture's count too.
    const std::size_t count = static_cast<std::size_t>(width) * height;
    CopyRgbIntoPicture(count, false);
    // Set before the alpha read so the checks below can compare against them. If the alpha read
    // fails, TryAttempt restores the earlier record.
    _image->width = width;
    _image->height = height;

    if (!ReadJpeg(alphaFile, ScratchPixelBuffer, PIXEL_BUFFER_SIZE, width, height, components, true)) {
        return false;
    }
    if (!Verify(components == 1)) {
        return false;
    }
    if (!Verify(_image->width == width)) {
        return false;
    }
    if (!Verify(_image->height == height)) {
        return false;
    }
    // One grey byte a pixel goes into byte 3 of each four-byte pixel; for pixel 2 that is byte 11.
    for (std::size_t i = 0; i < count; ++i) {
        SharedPixelBuffer[i * 4 + 3] = ScratchPixelBuffer[i];
    }
    _image->components = 4;
    _image->alphaChannel = true;
    return true;
}

bool ImageLoader::ReadPng()
{
    ImageFile file(_fileName);
    if (!file) {
        ReportError("Cannot open file " + _fileName);
        return false;
    }
    currentImageFile = _fileName;
    // The eight-byte PNG signature is checked before any libpng structure is made, so a file that
    // is not a PNG fails with its own message.
    unsigned char signature[8];
    if (std::fread(signature, 1, sizeof(signature), file.Get()) != sizeof(signature)
        || png_sig_cmp(signature, 0, sizeof(signature)) != 0) {
        ReportError(_fileName + " - invalid png signature");
        return false;
    }
    PngDecoder decoder(true);
    if (!decoder.HasReadStruct()) {
        ReportError(_fileName + " - cannot create structure for reading");
        return false;
    }
    if (!decoder.HasInfoStruct()) {
        ReportError(_fileName + " - cannot create info struct");
        return false;
    }
    if (!decoder.SetFileSource(file.Get()) || !decoder.ReadInfo()) {
        return ReportCorrupted(decoder.Message());
    }
    if (!CheckPictureSize(_fileName, decoder.Width(), decoder.Height())) {
        return false;
    }
    int width = static_cast<int>(decoder.Width());
    int height = static_cast<int>(decoder.Height());
    // After this step each row is expected as four bytes a pixel. The check below refuses any
    // other layout, because the row table strides by row_bytes inside the shared buffer.
    if (!decoder.PrepareBgra()) {
        return ReportCorrupted(decoder.Message());
    }
    std::size_t row_bytes = decoder.RowBytes();
    if (!Verify(row_bytes == width * 4u)) {
        return false;
    }
    // Decoded straight into the picture: a copy through the scratch buffer
    // would cost as much again as the rows' last step of decoding.
    for (int k = 0; k < height; ++k) {
        pngRows[k] = SharedPixelBuffer + (height - 1 - k) * row_bytes;
    }
    if (!decoder.ReadImage(pngRows)) {
        return ReportCorrupted(decoder.Message());
    }
    file.Close();
    _image->width = width;
    _image->height = height;
    _image->components = 4;
    _image->alphaChannel = true;
    return true;
}

namespace {

// The 18-byte header of a TGA file, little-endian, field by field.
struct TgaHeader {
    int idLength = 0;
    int colourMapType = 0;
    int imageType = 0;
    int colourMapOrigin = 0;
    int colourMapLength = 0;
    int colourMapDepth = 0;
    int xOrigin = 0;
    int yOrigin = 0;
    int width = 0;
    int height = 0;
    int pixelDepth = 0;
    int descriptor = 0;
};

// Answers false only when fewer than 18 bytes are read; no field is checked here. word joins two
// little-endian bytes: bytes 12 and 13 holding 0x20 and 0x03 give width 0x0320 = 800.
bool ReadTgaHeader(std::FILE* file, TgaHeader& header)
{
    unsigned char bytes[18];
    if (std::fread(bytes, 1, sizeof(bytes), file) != sizeof(bytes)) {
        return false;
    }
    auto word = [&bytes](int at) { return bytes[at] | (bytes[at + 1] << 8); };
    header.idLength = bytes[0];
    header.colourMapType = bytes[1];
    header.imageType = bytes[2];
    header.colourMapOrigin = word(3);
    header.colourMapLength = word(5);
    header.colourMapDepth = bytes[7];
    header.xOrigin = word(8);
    header.yOrigin = word(10);
    header.width = word(12);
    header.height = word(14);
    header.pixelDepth = bytes[16];
    header.descriptor = bytes[17];
    return true;
}

void ShowTgaMessage(const std::string& text) { Core::ShowMessageBox(text, "TGA", platform::MB_OK); }

// A form the reader cannot decode at all is a failed attempt like a broken
// file, so that the JPEG pair is tried and nothing passes for a picture.
bool RefuseTga(const std::string& reason)
{
    ReportError(currentImageFile + " - " + reason);
    return false;
}

// Widens 3-byte B, G, R pixels to B, G, R, 255.
void ExpandToBgra(const unsigned char* source, unsigned char* target, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, source += 3, target += 4) {
        target[0] = source[0];
        target[1] = source[1];
        target[2] = source[2];
        target[3] = 255;
    }
}

} // namespace

bool ImageLoader::ReadTga()
{
    // Reads from disk only, as ReadPng does. A missing file raises an assertion, which under
    // TryAttempt's guard becomes the attempt's failure message.
    ImageFile stream(_fileName);
    if (!stream) {
        AssertionFailed("Assertion failed", "stream != NULL", __FILE__, __LINE__);
        return false;
    }
    currentImageFile = _fileName;
    TgaHeader header;
    // The image ID field, idLength bytes of 0 to 255, lies between the header and the pixels and
    // is skipped.
    if (!ReadTgaHeader(stream.Get(), header) || std::fseek(stream.Get(), header.idLength, SEEK_CUR) != 0) {
        return ReportCorrupted(std::string());
    }
    // Only types 2 and 10 (uncompressed and run-length true colour) have their pixels read. The
    // other accepted types reach ReadTgaPixels, which zeroes the picture.
    switch (header.imageType) {
    case 1:
    case 9:
        if (header.colourMapType != 1 || header.colourMapDepth != 24) {
            return RefuseTga("Only 24bit paletted images are supported.");
        }
        // The colour map is not used: only its bytes are stepped over.
        if (std::fseek(stream.Get(), header.colourMapLength * 3L, SEEK_CUR) != 0) {
            return ReportCorrupted(std::string());
        }
        break;
    case 2:
    case 3:
    case 10:
    case 11:
        break;
    default:
        return RefuseTga("Unsupported image type.");
    }
    // The header's sizes decide what the consumers read from the shared
    // buffer, so they are bounded even where no pixels are read.
    int width = header.width;
    int height = header.height;
    if (!CheckPictureSize(_fileName, width, height)) {
        return false;
    }
    int depth = header.pixelDepth;
    // Any other depth is not an error: the picture keeps its header size with every byte zero, and
    // the answer is true.
    if (depth == 32 || depth == 24) {
        if (!ReadTgaPixels(stream.Get(), header.imageType, width, height, depth)) {
            return false;
        }
    } else {
        ShowTgaMessage("Unsupported image depth.");
        std::memset(SharedPixelBuffer, 0, static_cast<std::size_t>(width) * height * 4);
    }
    stream.Close();
    // alphaChannel is not set here; Load set it for every TGA before the attempts.
    _image->width = width;
    _image->height = height;
    _image->components = 4;
    return true;
}

bool ImageLoader::ReadTgaPixels(std::FILE* file, int imageType, int width, int height, int depth)
{
    std::size_t count = static_cast<std::size_t>(width) * height;
    // 32-bit pixels go straight into the picture; 24-bit ones are widened
    // to four bytes from the scratch buffer.
    unsigned char* target = depth == 32 ? SharedPixelBuffer : ScratchPixelBuffer;
    // For 10 x 10 pixels: 400 bytes at depth 32, or 300 bytes at depth 24 into the scratch buffer,
    // widened to 400 below.
    std::size_t bytes = count * (depth / 8);
    if (imageType == 2) {
        if (std::fread(target, 1, bytes, file) != bytes) {
            return ReportCorrupted(std::string());
        }
    } else if (imageType == 10) {
        if (!ReadTgaRle(target, width, height, depth, file)) {
            return false;
        }
    } else {
        // Colour-mapped and grey pictures are not decoded: transparent.
        std::memset(SharedPixelBuffer, 0, count * 4);
        return true;
    }
    if (depth == 24) {
        ExpandToBgra(ScratchPixelBuffer, SharedPixelBuffer, count);
    }
    return true;
}

bool ImageLoader::ReadTgaRle(unsigned char* dest, int width, int height, int depth, std::FILE* file)
{
    // Repeats the depth and size checks itself, as a static function that any caller can reach
    // with any dest.
    if (!Verify(depth == 24 || depth == 32) || !Verify(FitsPixelBuffer(width, height))) {
        return false;
    }
    const std::size_t pixelBytes = depth / 8;
    const std::size_t total = static_cast<std::size_t>(width) * height * pixelBytes;
    std::size_t written = 0;
    // The low seven bits of each packet byte give 1 to 128 pixels. The high bit chooses a run,
    // where one pixel is read and repeated, or raw pixels read in full. Example at depth 24: 0x82
    // is a run of three pixels, 9 bytes, made from 3 bytes read and copied to offsets 3 and 6.
    while (written < total) {
        int packet = std::fgetc(file);
        if (packet == EOF) {
            return ReportCorrupted("run-length data ends early");
        }
        std::size_t runBytes = ((packet & 0x7F) + 1) * pixelBytes;
        // written stays below total inside the loop, so total - written never wraps, and a packet
        // larger than the room left fails instead of writing past dest.
        if (runBytes > total - written) {
            return ReportCorrupted("run-length packet runs past the picture");
        }
        unsigned char* out = dest + written;
        if (packet & 0x80) {
            if (std::fread(out, 1, pixelBytes, file) != pixelBytes) {
                return ReportCorrupted("run-length data ends early");
            }
            for (std::size_t at = pixelBytes; at < runBytes; at += pixelBytes) {
                std::memcpy(out + at, out, pixelBytes);
            }
        } else if (std::fread(out, 1, runBytes, file) != runBytes) {
            return ReportCorrupted("run-length data ends early");
        }
        written += runBytes;
    }
    return true;
}
