#pragma once

#include "render/ImageBuffer.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// Turns one image file into the picture of SharedPixelBuffer (B, G, R, A,
// bottom row first). Reads JPEG and PNG through libjpeg and libpng and TGA
// with its own reader. A PNG or TGA may also ship as a pair of JPEG files,
// one for colour and a grey one for alpha, standing beside the missing file.
//
// Library errors never unwind through the libraries: their callbacks jump
// back to the step that called the library, and the failure is reported
// from there ("<file> - file corrupted"). Every size is checked against the
// pixel buffers before anything is written.
//
// Main thread only: the buffers, the row tables and the pair flag are shared
// process-wide state. Only the background writes run on a thread of their
// own, on pixels of their own.
class ImageLoader {
public:
    ImageLoader(ImageBuffer* image, const std::string& fileName);

    // Dispatches by extension: "jpg" reads the file as colour with A = 255;
    // "png" and "tga" try the file and the JPEG pair (base + "_pb.jpg" /
    // "_pa.jpg", base + "_tga_base.jpg" / "_tga_alpha.jpg"), in the order the
    // last success chose. When neither loads, one error with both reasons is
    // reported and the answer is false; a form that stands in for the other
    // does so silently.
    bool Load();

    // Decodes one JPEG into dest (destSize bytes) with components bytes a
    // pixel in libjpeg's output order (R, G, B or one grey byte), bottom row
    // first. With usePack the bytes come from the texture pack when it holds
    // the name.
    static bool ReadJpeg(const std::string& fileName, unsigned char* dest, std::size_t destSize, int& width,
                         int& height, int& components, bool usePack);

    // _fileName as a colour JPEG into SharedPixelBuffer with A = 255.
    bool ReadJpegPair();
    // Colour from one JPEG, alpha from the grey byte of another of the same
    // size.
    bool ReadJpegAlpha(const std::string& colourFile, const std::string& alphaFile);
    // _fileName from disk (never from the pack). A TGA of an image type the
    // reader does not know, or colour-mapped with other than 24-bit entries,
    // is refused; one of another pixel depth shows "Unsupported image
    // depth." and becomes a transparent picture of its size.
    bool ReadPng();
    bool ReadTga();

    // Run-length TGA pixels: exactly width x height pixels of depth / 8 bytes
    // into dest, which must hold them. A packet that runs past the picture or
    // a file that ends early is reported and answers false.
    static bool ReadTgaRle(unsigned char* dest, int width, int height, int depth, std::FILE* file);

    // Write the current SharedPixelBuffer picture (width x height). False on
    // any failure; WriteBmp also logs "Can not write to file " + name.
    static bool WriteJpeg(const std::string& fileName, int width, int height, int quality);
    static bool WritePng(const std::string& fileName, int width, int height);
    static bool WriteBmp(const std::string& fileName, int width, int height);
    // The same from pixels of the shared buffer's layout held elsewhere (of
    // any size).
    static bool WriteBmp(const std::string& fileName, const unsigned char* pixels, int width, int height);
    static bool WriteJpeg(const std::string& fileName, const unsigned char* pixels, int width, int height, int quality);
    // The JPEG of such pixels as bytes, for a file to be saved crash-safely.
    static bool EncodeJpeg(const unsigned char* pixels, int width, int height, int quality,
                           std::vector<unsigned char>& bytes);

    // The current SharedPixelBuffer picture (width x height) as a JPEG
    // written by the writer thread, so that the caller goes on meanwhile: the
    // pixels are copied out first. The file gets its name whole (written
    // beside it under a temporary name, then renamed) or keeps what it had;
    // writes of one name land in the order they were asked for. A failure is
    // logged "Can not write to file " + name by the main thread, at its next
    // call of these functions (or of a read of an image file). False, with
    // nothing written, when the size does not fit the buffer.
    static bool WriteJpegInBackground(const std::string& fileName, int width, int height, int quality);
    // True while a background write of the file is asked for and not done.
    static bool IsWritePending(const std::string& fileName);
    // Return once no background write of the file (of any file) is pending;
    // at once when none is. Every image file is opened only after its own
    // pending writes, and the application waits for all before it ends.
    static void WaitForWrite(const std::string& fileName);
    static void WaitForWrites();

    // The size checks of every reader: false, with a report naming the
    // file and the size it asks for, when a picture of that size does not
    // fit the pixel buffers. Readers ask it before anything is decoded.
    static bool CheckPictureSize(const std::string& fileName, long long width, long long height);

    // The picture's size without decoding it, answered from the image-size
    // cache (GfxFileInfo) when it knows the name and stored there otherwise.
    static void ReadInfo(ImageBuffer* image, const std::string& fileName);

    // True after the last PNG or TGA request was answered by a JPEG pair: the
    // next such request tries the pair first.
    static bool IsPairsFirst();
    static void SetPairsFirst(bool pairsFirst);

private:
    // ReadJpeg, except that with bgraDest (destSize bytes too) a colour
    // picture is decoded into bgraDest as B, G, R, 255, bottom row first,
    // with components 4, and bgra is set.
    static bool DecodeJpeg(const std::string& fileName, unsigned char* dest, unsigned char* bgraDest, bool& bgra,
                           std::size_t destSize, int& width, int& height, int& components, bool usePack);
    bool TryAttempt(bool pair, bool png, const std::string& colourFile, const std::string& alphaFile,
                    std::string& failure);
    bool ReadTgaPixels(std::FILE* file, int imageType, int width, int height, int depth);

    ImageBuffer* _image;
    std::string _fileName;
};
