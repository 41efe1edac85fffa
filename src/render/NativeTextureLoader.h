#pragma once

#include "Utilites/DynamicArray.h"
#include "Utilites/Object.h"
#include "platform/graphics/GraphicsDevice.h"

#include <memory>

namespace Render {

class RenderDevice;

// Turns a picture (4 bytes a pixel, alpha last, rows packed, bottom row
// first) into one A8R8G8B8 device texture of one level, and gives it back.
// The subclasses decide the device texture's size. Every device texture alive
// is counted in _currentLoaded, which must be back at 0 when the program ends.
class NativeTextureLoader : public Interface {
public:
    explicit NativeTextureLoader(RenderDevice& device);
    // A loader must be unloaded before it goes; one that is not is reported
    // and its texture given back all the same.
    ~NativeTextureLoader() override;

    // The device texture's size for an image of this size.
    virtual void GetTextureSize(int& width, int& height) = 0;
    // Lays the image out in destination as the device texture holds it
    // (rows texture width x 4 bytes apart).
    virtual void CopyPixels(const unsigned char* pixels, unsigned char* destination, int imageWidth,
        int imageHeight) = 0;
    // The image out of pixels laid out as the device texture holds them.
    virtual void CopyToMemory(const unsigned char* pixels, DynamicArray<unsigned char>& memory, int imageWidth,
        int imageHeight) = 0;
    // The image's share of the device texture, for coordinates.
    virtual void GetFactors(float& factorX, float& factorY) = 0;

    // Creates and fills the device texture; false (after a report) when it
    // could not be made.
    bool Load(const unsigned char* pixels, int imageWidth, int imageHeight);
    void Unload();
    bool IsLoaded() const { return _texture != nullptr; }

    // Stage 0 for a normal draw, for a silhouette draw (colour from the
    // vertices, alpha from the picture), and empty again.
    void Bind();
    void BindSilhouette();
    void Unbind();

    static int GetCurrentLoaded() { return _currentLoaded; }

    // Bytes of every native device texture now alive.
    static int _currentLoaded;

protected:
    RenderDevice& _device;
    std::shared_ptr<platform::gfx::Texture> _texture;
    int _textureSize = 0;

private:
    // Takes the filled texture over and counts it.
    void Keep(std::shared_ptr<platform::gfx::Texture> texture, int textureWidth, int textureHeight);
    void Release();
};

// The device texture has the image's own size.
class NativeTextureIdentityLoader : public NativeTextureLoader {
public:
    using NativeTextureLoader::NativeTextureLoader;
    void GetTextureSize(int& width, int& height) override;
    void CopyPixels(const unsigned char* pixels, unsigned char* destination, int imageWidth,
        int imageHeight) override;
    void CopyToMemory(const unsigned char* pixels, DynamicArray<unsigned char>& memory, int imageWidth,
        int imageHeight) override;
    void GetFactors(float& factorX, float& factorY) override;
};

// The device texture is padded to powers of two with transparent black; the
// image keeps the lower-left corner.
class NativeTexturePower2Loader : public NativeTextureLoader {
public:
    using NativeTextureLoader::NativeTextureLoader;
    void GetTextureSize(int& width, int& height) override;
    void CopyPixels(const unsigned char* pixels, unsigned char* destination, int imageWidth,
        int imageHeight) override;
    void CopyToMemory(const unsigned char* pixels, DynamicArray<unsigned char>& memory, int imageWidth,
        int imageHeight) override;
    void GetFactors(float& factorX, float& factorY) override;

    static int NextPowerOfTwo(int value);

private:
    float _factorX = 0.0f;
    float _factorY = 0.0f;
};

} // namespace Render
