// ImageLoader::ReadInfo: a picture's size from its file header, through the
// image-size cache.

#include "render/ImageLoader.h"

#include "render/GfxFileInfo.h"
#include "render/ImageFile.h"
#include "render/JpegDecoder.h"
#include "render/PackLoader.h"
#include "render/PngDecoder.h"
#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"

#include <cstring>

namespace {

// Exact lower- or upper-case TGA and PNG extensions only; "Png" counts as neither and gets an
// opaque three-component record in ReadPairInfo.
bool IsAlphaExtension(const std::string& extension)
{
    return extension == "tga" || extension == "TGA" || extension == "png" || extension == "PNG";
}

// Besides testing, a found item is opened, and the JPEG and PNG readers below then read from that
// current item, so the call comes right before the read.
bool PackHas(const std::string& fileName)
{
    PackLoader& pack = PackLoader::Instance();
    return pack.IsLoaded() && pack.OpenItem(fileName);
}

// The pack is asked first; otherwise the file is opened from disk only to see whether it opens.
bool PictureExists(const std::string& fileName)
{
    if (PackHas(fileName)) {
        return true;
    }
    ImageFile file(fileName);
    return static_cast<bool>(file);
}

// Reads a JPEG header from the pack's current item (file null) or from the
// open file, then closes the file. False after a reported failure.
bool ReadJpegHeader(const std::string& fileName, ImageFile& file, ImageBuffer& record, bool takeComponents)
{
    JpegDecoder decoder;
    // An empty file means PackHas found the name, so the header comes from the pack item.
    bool sourceSet = file ? decoder.SetFileSource(file.Get()) : decoder.SetPackSource();
    if (!sourceSet || !decoder.ReadHeader()) {
        WriteToLog(fileName + ": " + decoder.Message());
        ReportError(fileName + " - file corrupted");
        return false;
    }
    record.width = decoder.Width();
    record.height = decoder.Height();
    if (takeComponents) {
        record.components = decoder.Components();
    }
    std::FILE* f = file.Release();
    // f is null for a pack item, so only a disk file is closed. A failed close is reported through
    // Verify and answers false.
    return Verify(!f || fclose(f) == 0);
}

// Tries the name, then base + "_b." + extension, from disk when the pack lacks the name: "sky.jpg"
// falls back to "sky_b.jpg". A name with an embedded NUL is refused before any open.
bool ReadJpgInfo(ImageBuffer& record, const std::string& fileName, const std::string& base,
                 const std::string& extension)
{
    record.alphaChannel = false;
    if (fileName.find('\0') != std::string::npos) {
        AssertionFailed("Assertion failed", "filename == filename.c_str()", __FILE__, __LINE__);
        return false;
    }
    ImageFile file;
    if (!PackHas(fileName)) {
        file.Open(fileName);
        if (!file) {
            file.Open(base + "_b." + extension);
        }
        if (!file) {
            AssertionFailed("Assertion failed", "f != NULL", __FILE__, __LINE__);
            return false;
        }
    }
    return ReadJpegHeader(fileName, file, record, true);
}

bool ReadTgaInfo(ImageBuffer& record, const std::string& fileName)
{
    ImageFile file(fileName);
    if (!file) {
        return false;
    }
    // Reads only the 18-byte header, from disk and never from the pack. Width and height are
    // little-endian words at bytes 12 and 14, so bytes 0x00 and 0x02 give 512.
    unsigned char header[18];
    if (std::fread(header, 1, sizeof(header), file.Get()) != sizeof(header)) {
        ReportError(fileName + " - file corrupted");
        return false;
    }
    record.alphaChannel = true;
    record.width = header[12] | (header[13] << 8);
    record.height = header[14] | (header[15] << 8);
    record.components = 4;
    return true;
}

bool ReadPngInfo(ImageBuffer& record, const std::string& fileName)
{
    const std::string failure = "Can't load texture " + fileName + ". ";
    PngDecoder decoder(false);
    if (!decoder.HasReadStruct()) {
        LogError(failure + "Error while allocating memory for reading data.");
        return false;
    }
    if (!decoder.HasInfoStruct()) {
        LogError(failure + "Error while reading texture info.");
        return false;
    }
    ImageFile file;
    bool sourceSet;
    // Pack or disk, as for JPEG. On disk the eight signature bytes are consumed before the decoder
    // gets the file.
    if (PackHas(fileName)) {
        sourceSet = decoder.SetPackSource();
    } else {
        file.Open(fileName);
        if (!file) {
            return false;
        }
        unsigned char signature[8];
        if (std::fread(signature, 1, sizeof(signature), file.Get()) != sizeof(signature)
            || png_sig_cmp(signature, 0, sizeof(signature)) != 0) {
            LogError(failure + "Error while opening file.");
        }
        sourceSet = decoder.SetFileSource(file.Get());
    }
    if (!sourceSet || !decoder.ReadInfo()) {
        WriteToLog(fileName + ": " + decoder.Message());
        LogError(failure + "Error while reading texture info.");
        return false;
    }
    // Four components with alpha whatever the PNG's colour type, matching the B, G, R, A form
    // ReadPng produces.
    record.width = static_cast<int>(decoder.Width());
    record.height = static_cast<int>(decoder.Height());
    record.components = 4;
    record.alphaChannel = true;
    return true;
}

// A name whose extension is none of these six spellings answers false and leaves the record as it
// was.
bool ReadInfoByExtension(ImageBuffer& record, const std::string& fileName, const std::string& base,
                         const std::string& extension)
{
    if (extension == "jpg" || extension == "JPG") {
        return ReadJpgInfo(record, fileName, base, extension);
    }
    if (extension == "tga" || extension == "TGA") {
        return ReadTgaInfo(record, fileName);
    }
    if (extension == "png" || extension == "PNG") {
        return ReadPngInfo(record, fileName);
    }
    return false;
}

// While pictures ship as JPEG pairs the size is that of the colour JPEG.
bool ReadPairInfo(ImageBuffer& record, const std::string& fileName, const std::string& base,
                  const std::string& extension)
{
    // Example: "door.tga" looks for "door_tga_base.jpg" and then "door_b.tga"; "door.png" looks
    // for "door_pb.jpg" and then "door_b.png"; other extensions use base + "_b.jpg".
    bool alpha = IsAlphaExtension(extension);
    std::string companion;
    if (extension == "tga" || extension == "TGA") {
        companion = base + "_tga_base.jpg";
    } else if (extension == "png" || extension == "PNG") {
        companion = base + "_pb.jpg";
    } else {
        companion = base + "_b.jpg";
    }
    ImageFile file;
    if (!PackHas(companion)) {
        file.Open(companion);
        if (!file) {
            file.Open(base + "_b." + extension);
        }
        if (!file) {
            // No pair after all: the picture itself may be there.
            if (PictureExists(fileName)) {
                return ReadInfoByExtension(record, fileName, base, extension);
            }
            // Neither the pair nor the picture exists: the missing companion is logged in red and
            // Verify reports the failure.
            HtmlLog::Instance().Write(companion + " file not found", "Red");
            Verify(false);
            return false;
        }
    }
    // The channels come from the extension, not from the JPEG. ReadJpegHeader is told not to take
    // components, so only width and height come from the companion.
    record.components = alpha ? 4 : 3;
    record.alphaChannel = alpha;
    return ReadJpegHeader(companion, file, record, false);
}

} // namespace

// A cache hit copies all six fields and returns without touching the file. Only a successful read
// is stored, so a name that fails is looked up on disk again on every call. The reserved fields
// pass through from the caller's record unchanged.
void ImageLoader::ReadInfo(ImageBuffer* image, const std::string& fileName)
{
    if (!Verify(image != NULL)) {
        return;
    }
    GfxFileInfo& cache = GfxFileInfo::Instance();
    if (cache.IsLoaded()) {
        if (const GfxFileInfo::Entry* entry = cache.Find(fileName)) {
            image->width = entry->width;
            image->height = entry->height;
            image->reserved1 = entry->reserved1;
            image->reserved2 = entry->reserved2;
            image->components = entry->components;
            image->alphaChannel = entry->alphaChannel;
            return;
        }
    }
    // Needs five characters at least: "a.png" splits into base "a" and extension "png". Unlike
    // Load, this does not check for the dot.
    if (!Verify(fileName.length() > 4)) {
        return;
    }
    std::string extension = fileName.substr(fileName.length() - 3);
    std::string base = fileName.substr(0, fileName.length() - 4);
    // Filled on a copy so that a failed read leaves the caller's record as
    // it was.
    ImageBuffer record = *image;
    // Shares the flag that Load sets, so sizes are read from the form that last loaded. Within
    // ReadPairInfo, a missing pair still falls back to the picture itself.
    bool answered = IsPairsFirst() ? ReadPairInfo(record, fileName, base, extension)
                                   : ReadInfoByExtension(record, fileName, base, extension);
    if (!answered) {
        return;
    }
    *image = record;
    if (cache.IsLoaded()) {
        GfxFileInfo::Entry entry;
        entry.width = record.width;
        entry.height = record.height;
        entry.reserved1 = record.reserved1;
        entry.reserved2 = record.reserved2;
        entry.components = record.components;
        entry.alphaChannel = record.alphaChannel;
        cache.Set(fileName, entry);
    }
}
