#pragma once

#include <cstddef>
#include <string>

// Every picture the program decodes lands in one process-wide buffer as 8-bit
// B, G, R, A pixels, rows packed (width x 4 bytes) and stored bottom row
// first. Only one picture is current at a time: whoever wants to keep it
// copies it out (ImageBuffer::SaveShared) before the next load.

// A picture has at most MAX_ROWS rows and MAX_SQUARE pixels; MAX_SQUARE x 4
// bytes is exactly the size of each pixel buffer.
constexpr int MAX_ROWS = 2048;
constexpr int MAX_SQUARE = 0x200000;
constexpr std::size_t PIXEL_BUFFER_SIZE = static_cast<std::size_t>(MAX_SQUARE) * 4;

// Receives every decoded picture; the source of every writer and of texture
// upload.
extern unsigned char SharedPixelBuffer[PIXEL_BUFFER_SIZE];
// Decoding target of the JPEG and PNG readers and copy space of padding.
extern unsigned char ScratchPixelBuffer[PIXEL_BUFFER_SIZE];

// The image record every loader fills. The field order is kept: the
// image-size cache stores the record without its pixel fields.
struct ImageBuffer {
    bool ownsPixels = false;   // pixels is a heap copy owned by the record
    bool alphaChannel = false; // the alpha bytes are meaningful
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    int components = 0; // bytes a pixel
    int reserved1 = 0;  // set by no loader; travels into the size cache
    int reserved2 = 0;

    // Decodes the file into SharedPixelBuffer and fills width, height,
    // components (4) and alphaChannel (true). A failure is reported; under
    // an AssertThrowGuard it leaves as AssertionFailedException, otherwise
    // the answer is false and the record keeps what it had.
    bool Load(const std::string& fileName);

    // Keeps the current picture: a heap copy of width x height x components
    // bytes of SharedPixelBuffer, owned by the record.
    void SaveShared();
    // Copies the kept picture back into SharedPixelBuffer (for upload).
    void RestoreShared() const;
    void FreePixels();

    // Re-lays SharedPixelBuffer so that width and height are powers of two:
    // the picture keeps the lower-left corner, the rest is transparent black.
    // A padded size that would not fit the buffer is a failed check and
    // leaves the picture as it was.
    static void PadToPowerOfTwo(ImageBuffer& image);

    // Bytes of a picture of this record's sizes; 0 when the sizes are not
    // those of a picture that fits the pixel buffers.
    std::size_t ByteSize() const;
};

// True when width x height pixels of four bytes fit the pixel buffers and
// the row tables.
bool FitsPixelBuffer(int width, int height);
