#pragma once

#include "render/DeviceTexture.h"

#include <string>
#include <vector>

#include "Utilites/Rect.h"

namespace Render {

// The plain texture record of the older drawing code: a device texture, its
// sampling flags and the image it is uploaded from. Its owner uploads and
// unloads it explicitly and binds it through the render device.
//
// Between loading a picture and Upload the pixels live in the shared pixel
// buffer: nothing else may be decoded in between.
//
// Copies are independent records: pixels the image owns and the opacity bits
// are duplicated, the device texture is shared, and its bytes stay counted
// once (on the original).
class OldTexture : public DeviceTexture {
public:
    OldTexture() = default;
    OldTexture(const OldTexture& other);
    OldTexture& operator=(const OldTexture& other);
    OldTexture(OldTexture&& other) noexcept;
    OldTexture& operator=(OldTexture&& other) noexcept;
    // Frees the pixels the image owns; a texture still uploaded is given back.
    ~OldTexture() override;

    // Creates the device texture from the picture in the shared pixel buffer
    // and counts its bytes; then the image's own pixels are freed.
    virtual void Upload();
    // Gives the device texture back and uncounts its bytes.
    void Unload() override;
    bool IsUploaded() const { return _tex != nullptr; }
    // Binds the texture for silhouette drawing: colour from the vertices,
    // alpha from the picture.
    void BindSilhouette();

    // Bytes of every uploaded old-style device texture.
    static int GetUploadedBytes() { return _uploadedBytes; }

protected:
    // Creates the device texture and counts bytes for it.
    void UploadCounted(int bytes);

    static int _uploadedBytes;

private:
    void CopyFrom(const OldTexture& other);
    void TakeFrom(OldTexture& other);
    void ReleaseCounted();
};

// An old-style texture that knows the picture's own size apart from the
// device texture's (padded to powers of two where the device needs it), and
// can keep a one-bit opacity map for hit tests.
//
// Opacity bits: row y (from the picture's bottom) starts at byte
// y x _opacityRowBytes; pixel x is bit (x mod 8) of byte x / 8 of the row;
// set means opaque.
class RectangleTexture : public OldTexture {
public:
    RectangleTexture() = default;
    explicit RectangleTexture(bool needInMemory);
    explicit RectangleTexture(const std::string& fileName);

    // Decodes the picture into the shared pixel buffer (padded to powers of
    // two when the device needs it). A picture that cannot be read is
    // reported; the texture then holds a transparent 1 x 1 picture, so it
    // uploads and draws nothing, and the answer is false.
    bool Load(const std::string& fileName);
    // Adopts a picture that is already in the shared pixel buffer.
    void SetImage(const ImageBuffer& picture);
    // The sizes from the file's header, without decoding; the device size is
    // rounded up to powers of two whatever the device needs.
    void ReadSize(const std::string& fileName);

    Rect GetImageRect() const { return Rect(0, 0, _imageWidth, _imageHeight); }
    Rect GetTextureRect() const { return Rect(0, 0, _textureWidth, _textureHeight); }

    void Upload() override;
    void Unload() override;

    // Draws with the texture bound (RenderDevice::BindTexture) and the
    // current colour. Texture coordinates are those of the device texture, so
    // the picture's own extent is 0 .. image size / texture size.
    // Stretched over the rectangle, xStart .. xEnd and yStart .. yEnd.
    void Draw(const Rect& rect, float xStart, float xEnd, float yStart, float yEnd) const;
    // The whole picture at its own size with its bottom-left corner at (x, y).
    void DrawAt(int x, int y) const;

    // The opacity bit at picture pixel (x, y); false outside or without bits.
    bool IsOpaqueAt(int x, int y) const;
    bool HasOpacityBits() const { return !_opacityBits.empty(); }
    const std::vector<unsigned char>& GetOpacityBits() const { return _opacityBits; }

    // Texture sizes by the header-size table: 3 and 4 give 4, 5 to 8 give 8,
    // ..., 2049 to 4096 give 4096; 1, 2 and sizes above 4096 give 0.
    static int RoundUpTextureSize(int size);

    int _textureWidth = 0;
    int _textureHeight = 0;
    int _imageWidth = 0;
    int _imageHeight = 0;
    bool _needInMemory = false;
    int _opacityLevel = 0;
    std::vector<unsigned char> _opacityBits; // empty until built
    int _opacityRowBytes = 0;

private:
    void TakeSizes();
    void BuildOpacityBits();
};

} // namespace Render
