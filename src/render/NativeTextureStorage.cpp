/*
 * Keeps a native texture's size, its one-bit-per-pixel opacity map and a failed flag, and passes
 * decoded pixels to a loader. Disk storages decode the file at path into the shared pixel buffer,
 * build the map once from its alpha bytes, then upload. The preload kind reads the size from the
 * header at construction and checks each load against it. The on-query kind learns the size at
 * load and forgets it at unload. A failed read or upload sets _failed, which quiets the size and
 * hit queries and turns the next Unload into a no-op.
 */
#include "render/NativeTextureStorage.h"

#include "Utilites/Assert.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"
#include "xml/XmlElement.h"

namespace Render {

NativeTextureStorage::NativeTextureStorage(WeakPointer<NativeTextureLoader> loader, WeakPointer<XmlElement> element)
    : _loader(loader)
{
    if (element != NULL) {
        // Compared with alpha bytes by >=, so 0 makes every pixel opaque and 256 makes none
        // opaque.
        _opacityLevel = element->GetIntAttributeOr("opacityLevel", 128);
    }
    Assert(0 <= _opacityLevel && _opacityLevel <= 256);
}

Rect NativeTextureStorage::GetSize() const
{
    // A picture that failed to load was reported then; it is simply empty
    // (of the size its header gave, if any), and its users ask at every
    // frame.
    if (_failed && (_width <= 0 || _height <= 0)) {
        return Rect();
    }
    Assert(_width > 0);
    Assert(_height > 0);
    return Rect(0, 0, _width, _height);
}

int NativeTextureStorage::OpacityBit(int x, int y) const
{
    // A picture that failed to load was reported then; it is simply empty.
    if (_failed && _opacityMap.GetSize() == 0) {
        return -1;
    }
    if (!Verify(_opacityMap.GetSize() != 0)) {
        return -1;
    }
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return -1;
    }
    // Bits run row after row from pixel 0; e.g. x 3, y 2 in a 10-wide picture is bit 23, which is
    // byte 2, bit 7.
    int index = x + y * _width;
    // A map built for another size (the file changed) answers only where it
    // reaches.
    if (index / 8 >= _opacityMap.GetSize()) {
        return -1;
    }
    return (_opacityMap.At(index / 8) >> (index % 8)) & 1;
}

bool NativeTextureStorage::IsOpaqueAt(int x, int y) const { return OpacityBit(x, y) == 1; }

bool NativeTextureStorage::IsTransparentAt(int x, int y) const { return OpacityBit(x, y) == 0; }

void NativeTextureStorage::BuildOpacityMap(const unsigned char* pixels)
{
    Assert(_width > 0);
    Assert(_height > 0);
    // The map is built only once for the storage's life; later loads keep the first map.
    if (_opacityMap.GetSize() != 0 || _width <= 0 || _height <= 0) {
        return;
    }
    const int count = _width * _height;
    // Uses (count + 7) / 8 bytes, all zeroed; e.g. 10 x 3 = 30 pixels need 4 bytes, the last of
    // them using 6 bits.
    _opacityMap.Resize((count + 7) / 8, 0);
    unsigned char* bits = &_opacityMap.At(0);
    const int level = _opacityLevel;
    // Alpha is the fourth byte of each pixel.
    const unsigned char* alpha = pixels + 3;
    int i = 0;
    // Eight pixels to a byte, then the rest.
    for (; i + 8 <= count; i += 8, alpha += 32) {
        unsigned byte = 0;
        for (int k = 0; k < 8; ++k) {
            // Bit k of the byte belongs to pixel i + k.
            byte |= static_cast<unsigned>(alpha[k * 4] >= level) << k;
        }
        bits[i / 8] = static_cast<unsigned char>(byte);
    }
    // The leftover pixels go into the last byte, with k counting from 0; the byte is still zero
    // from Resize, so OR is enough.
    for (int k = 0; i < count; ++i, ++k, alpha += 4) {
        if (*alpha >= level) {
            bits[i / 8] |= static_cast<unsigned char>(1u << k);
        }
    }
}

void NativeTextureStorage::CheckPowerOfTwo(bool required)
{
    Assert(_width > 0);
    Assert(_height > 0);
    if (required) {
        // Only reports; the storage goes on with a size that is not a power of two.
        Assert((_width & (_width - 1)) == 0);
        Assert((_height & (_height - 1)) == 0);
    }
}

void NativeTextureStorage::UploadPixels(const unsigned char* pixels)
{
    // The map is built before the upload, so it exists even when the loader is gone or fails.
    BuildOpacityMap(pixels);
    NativeTextureLoader* loader = _loader.Get();
    // A loader that is already gone counts as a failed upload.
    _failed = loader == nullptr || !loader->Load(pixels, _width, _height);
}

// ------------------------------------------------------------------ disk

NativeTextureDiskStorage::NativeTextureDiskStorage(WeakPointer<NativeTextureLoader> loader,
    WeakPointer<XmlElement> element)
    : NativeTextureStorage(loader, element)
{
    if (element != NULL) {
        _path = element->GetAttributeValue("path");
    }
}

bool NativeTextureDiskStorage::ReadImage()
{
    ImageBuffer image;
    // A failed decode leaves _width and _height as they were.
    if (!image.Load(_path)) {
        _failed = true;
        return false;
    }
    Assert(image.components == 4);
    _width = image.width;
    _height = image.height;
    // The callers then read the picture from SharedPixelBuffer, not from image.
    image.FreePixels();
    return true;
}

void NativeTextureDiskStorage::ReadImageSize()
{
    ImageBuffer image;
    ImageLoader::ReadInfo(&image, _path);
    _width = image.width;
    _height = image.height;
}

void NativeTextureDiskStorage::Unload()
{
    if (_failed) {
        // Nothing was uploaded: the failure was reported at the load.
        _failed = false;
        return;
    }
    if (NativeTextureLoader* loader = _loader.Get()) {
        // A loader that is already gone is skipped.
        loader->Unload();
    }
}

// ------------------------------------------------------------------ preload

NativeTexturePreloadDiskStorage::NativeTexturePreloadDiskStorage(WeakPointer<NativeTextureLoader> loader,
    WeakPointer<XmlElement> element, bool requirePowerOfTwo)
    : NativeTextureDiskStorage(loader, element)
{
    // The size is known from construction on, so GetSize answers before the first load.
    ReadImageSize();
    CheckPowerOfTwo(requirePowerOfTwo);
}

void NativeTexturePreloadDiskStorage::Load()
{
    const int oldWidth = _width;
    const int oldHeight = _height;
    _failed = false;
    if (!ReadImage()) {
        return;
    }
    // A file whose size changed since construction is reported yet still uploaded; the old map
    // then answers only where it reaches.
    Assert(_width == oldWidth);
    Assert(_height == oldHeight);
    UploadPixels(SharedPixelBuffer);
}

// ------------------------------------------------------------------ on query

NativeTextureOnQueryDiskStorage::NativeTextureOnQueryDiskStorage(WeakPointer<NativeTextureLoader> loader,
    WeakPointer<XmlElement> element, bool requirePowerOfTwo)
    : NativeTextureDiskStorage(loader, element), _requirePowerOfTwo(requirePowerOfTwo)
{
}

void NativeTextureOnQueryDiskStorage::Load()
{
    // Loading needs the size cleared by the previous Unload.
    Assert(_width == 0);
    Assert(_height == 0);
    _failed = false;
    if (!ReadImage()) {
        return;
    }
    // Checked only now, because the size is known only after decoding.
    CheckPowerOfTwo(_requirePowerOfTwo);
    UploadPixels(SharedPixelBuffer);
    Assert(_width > 0);
    Assert(_height > 0);
}

void NativeTextureOnQueryDiskStorage::Unload()
{
    if (_failed) {
        _failed = false;
        return;
    }
    Assert(_width > 0);
    Assert(_height > 0);
    NativeTextureDiskStorage::Unload();
    // The size is forgotten to match the checks at the next Load.
    _width = 0;
    _height = 0;
}

} // namespace Render
