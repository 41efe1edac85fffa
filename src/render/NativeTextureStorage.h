#pragma once

#include "Utilites/DynamicArray.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Rect.h"
#include "render/NativeTextureLoader.h"

#include <string>

class XmlElement;

namespace Render {

// Where a native texture's picture comes from and when it is read; also its
// size and the one-bit opacity map of its hit tests. The map is built at the
// first load and kept for the storage's life; the pixels themselves are kept
// nowhere but in the device texture.
//
// A picture that cannot be read is reported once by the image loader; the
// storage then stays empty (no device texture, nothing drawn, every hit test
// false, a size of 0 x 0 unless the file's header gave one, all without a
// report) until the next load, and the matching unload is quiet.
class NativeTextureStorage : public Interface {
public:
    // Reads "opacityLevel" (0 .. 256, default 128): the lowest alpha that
    // counts as opaque.
    NativeTextureStorage(WeakPointer<NativeTextureLoader> loader, WeakPointer<XmlElement> element);

    virtual void Load() = 0;
    virtual void Unload() = 0;

    Rect GetSize() const;
    bool IsOpaqueAt(int x, int y) const;
    bool IsTransparentAt(int x, int y) const;
    bool HasFailed() const { return _failed; }

protected:
    void BuildOpacityMap(const unsigned char* pixels);
    void CheckPowerOfTwo(bool required);
    void UploadPixels(const unsigned char* pixels);
    // The answer of a hit test inside the picture: -1 outside (or no answer),
    // else the opacity bit.
    int OpacityBit(int x, int y) const;

    DynamicArray<unsigned char> _opacityMap;
    int _opacityLevel = 128;
    WeakPointer<NativeTextureLoader> _loader;
    int _width = 0;
    int _height = 0;
    // The last load could not read or upload the picture.
    bool _failed = false;
};

class NativeTextureDiskStorage : public NativeTextureStorage {
public:
    // Reads the required "path".
    NativeTextureDiskStorage(WeakPointer<NativeTextureLoader> loader, WeakPointer<XmlElement> element);
    void Unload() override;

protected:
    // Decodes the picture into the shared pixel buffer and takes its size;
    // false after a reported failure.
    bool ReadImage();
    void ReadImageSize();

    std::string _path;
};

// Learns its size from the file's header at construction and keeps it;
// every load decodes the file again.
class NativeTexturePreloadDiskStorage : public NativeTextureDiskStorage {
public:
    NativeTexturePreloadDiskStorage(WeakPointer<NativeTextureLoader> loader, WeakPointer<XmlElement> element,
        bool requirePowerOfTwo);
    void Load() override;
};

// Reads nothing until loaded; knows its size only while loaded.
class NativeTextureOnQueryDiskStorage : public NativeTextureDiskStorage {
public:
    NativeTextureOnQueryDiskStorage(WeakPointer<NativeTextureLoader> loader, WeakPointer<XmlElement> element,
        bool requirePowerOfTwo);
    void Load() override;
    void Unload() override;

private:
    bool _requirePowerOfTwo;
};

} // namespace Render
