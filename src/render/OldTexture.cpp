#include "render/OldTexture.h"

#include "Utilites/Assert.h"
#include "render/ImageLoader.h"
#include "render/RenderDevice.h"

#include <cstring>
#include <utility>

namespace Render {

int OldTexture::_uploadedBytes = 0;

OldTexture::OldTexture(const OldTexture& other) : DeviceTexture(other) { CopyFrom(other); }

OldTexture& OldTexture::operator=(const OldTexture& other)
{
    if (this != &other) {
        ReleaseCounted();
        image.FreePixels();
        DeviceTexture::operator=(other);
        CopyFrom(other);
    }
    return *this;
}

OldTexture::OldTexture(OldTexture&& other) noexcept : DeviceTexture(other) { TakeFrom(other); }

OldTexture& OldTexture::operator=(OldTexture&& other) noexcept
{
    if (this != &other) {
        ReleaseCounted();
        image.FreePixels();
        DeviceTexture::operator=(other);
        TakeFrom(other);
    }
    return *this;
}

OldTexture::~OldTexture()
{
    ReleaseCounted();
    image.FreePixels();
}

// After the fields were copied as they are: the owned pixels get a copy of
// their own, and the shared device texture is counted by the original only.
void OldTexture::CopyFrom(const OldTexture& other)
{
    _byteSize = 0;
    if (other.image.ownsPixels && other.image.pixels) {
        std::size_t size = other.image.ByteSize();
        image.pixels = size > 0 ? new unsigned char[size] : nullptr;
        if (image.pixels) {
            std::memcpy(image.pixels, other.image.pixels, size);
        }
        image.ownsPixels = image.pixels != nullptr;
    }
}

// After the fields were copied as they are: the source gives up its pixels,
// its device texture and its count.
void OldTexture::TakeFrom(OldTexture& other)
{
    other._tex.reset();
    other._byteSize = 0;
    other.image.ownsPixels = false;
    other.image.pixels = nullptr;
}

void OldTexture::ReleaseCounted()
{
    if (_tex) {
        device.ReleaseTexture(*this);
    }
    _uploadedBytes -= _byteSize;
    _byteSize = 0;
}

void OldTexture::UploadCounted(int bytes)
{
    // Uploading again replaces the device texture: its bytes go first.
    ReleaseCounted();
    device.UploadTexture(*this);
    if (_tex) {
        _byteSize = bytes;
        _uploadedBytes += _byteSize;
    }
}

void OldTexture::Upload()
{
    UploadCounted(image.width * image.height * 4);
    image.FreePixels();
}

void OldTexture::Unload() { ReleaseCounted(); }

void OldTexture::BindSilhouette() { device.BindTextureSilhouette(*this); }

// ------------------------------------------------------------------ RectangleTexture

RectangleTexture::RectangleTexture(bool needInMemory) : _needInMemory(needInMemory)
{
    if (needInMemory) {
        _opacityLevel = 128;
    }
}

RectangleTexture::RectangleTexture(const std::string& fileName) { Load(fileName); }

int RectangleTexture::RoundUpTextureSize(int size)
{
    for (int k = 1; k <= 11; ++k) {
        if ((1 << k) < size && size <= (1 << (k + 1))) {
            return 1 << (k + 1);
        }
    }
    return 0;
}

void RectangleTexture::TakeSizes()
{
    _imageWidth = image.width;
    _imageHeight = image.height;
    if (device.IsPow2()) {
        ImageBuffer::PadToPowerOfTwo(image);
    }
    _textureWidth = image.width;
    _textureHeight = image.height;
}

bool RectangleTexture::Load(const std::string& fileName)
{
    // Pixels kept from an earlier picture would not match the new one.
    image.FreePixels();
    image.ownsPixels = false;
    image.pixels = nullptr;
    bool loaded = image.Load(fileName);
    if (!loaded) {
        // Reported by the loader: an empty picture stands in, so that the
        // owner's upload and draws go on showing nothing.
        image.width = 1;
        image.height = 1;
        image.components = 4;
        std::memset(SharedPixelBuffer, 0, 4);
    }
    TakeSizes();
    image.alphaChannel = true;
    return loaded;
}

void RectangleTexture::SetImage(const ImageBuffer& picture)
{
    // The record's own pixels are let go unless they are the ones adopted;
    // foreign pixels are never owned, so they are never freed here.
    if (picture.pixels != image.pixels) {
        image.FreePixels();
        image.ownsPixels = false;
    }
    image.pixels = picture.pixels;
    image.width = picture.width;
    image.height = picture.height;
    image.components = picture.components;
    image.alphaChannel = picture.alphaChannel;
    TakeSizes();
}

void RectangleTexture::ReadSize(const std::string& fileName)
{
    ImageLoader::ReadInfo(&image, fileName);
    _imageWidth = image.width;
    _imageHeight = image.height;
    _textureWidth = RoundUpTextureSize(_imageWidth);
    _textureHeight = RoundUpTextureSize(_imageHeight);
}

void RectangleTexture::Upload()
{
    int bytes = device.IsPow2() ? _imageWidth * _imageHeight * 4 : _textureWidth * _textureHeight * 4;
    UploadCounted(bytes);
    if (!_needInMemory) {
        image.FreePixels();
        return;
    }
    if (!_opacityBits.empty()) {
        return;
    }
    BuildOpacityBits();
}

void RectangleTexture::BuildOpacityBits()
{
    _opacityRowBytes = (_imageWidth + 7) / 8;
    Assert(image.alphaChannel == true);
    Assert(image.components == 4);
    // The picture is read as laid out for the device texture; sizes that do
    // not describe a picture in the buffer build no bits.
    if (!Verify(_imageWidth > 0 && _imageWidth <= _textureWidth && _imageHeight > 0 &&
                FitsPixelBuffer(_textureWidth, _imageHeight))) {
        return;
    }
    _opacityBits.assign(static_cast<std::size_t>(_imageHeight) * _opacityRowBytes, 0);
    for (int i = 0; i < _imageHeight; ++i) {
        const unsigned char* row = SharedPixelBuffer + static_cast<std::size_t>(i) * _textureWidth * 4;
        unsigned char* bits = _opacityBits.data() + static_cast<std::size_t>(i) * _opacityRowBytes;
        for (int j = 0; j < _imageWidth; ++j) {
            if (row[j * 4 + 3] >= _opacityLevel) {
                bits[j / 8] |= static_cast<unsigned char>(1u << (j % 8));
            }
        }
    }
}

void RectangleTexture::Unload() { OldTexture::Unload(); }

void RectangleTexture::Draw(const Rect& rect, float xStart, float xEnd, float yStart, float yEnd) const
{
    device.DrawTexturedRect(rect, xStart, xEnd, yStart, yEnd);
}

void RectangleTexture::DrawAt(int x, int y) const
{
    // Only sized from a header too small for a texture: nothing to draw.
    if (_textureWidth <= 0 || _textureHeight <= 0) {
        return;
    }
    float xEnd = static_cast<float>(_imageWidth) / static_cast<float>(_textureWidth);
    float yEnd = static_cast<float>(_imageHeight) / static_cast<float>(_textureHeight);
    device.DrawTexturedRectAt(x, y, _imageWidth, _imageHeight, xEnd, yEnd);
}

bool RectangleTexture::IsOpaqueAt(int x, int y) const
{
    if (_opacityBits.empty() || x < 0 || y < 0 || x >= _imageWidth || y >= _imageHeight) {
        return false;
    }
    return (_opacityBits[static_cast<std::size_t>(y) * _opacityRowBytes + x / 8] >> (x % 8)) & 1;
}

} // namespace Render
