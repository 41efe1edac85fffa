/*
 * Uploads a packed picture of 4 bytes a pixel into one managed A8R8G8B8 texture of one level,
 * counts its bytes in a process-wide total, and binds it to stage 0 or clears it from there. Load
 * asks the subclass for the texture size. It then writes the picture straight in when the sizes
 * match; otherwise it locks the texture and has the subclass lay the picture out, copying row by
 * row when the device pads its rows. Keep and Release come in pairs around the count, and Unload
 * must come before destruction and before any second Load.
 */
#include "render/NativeTextureLoader.h"

#include "Utilites/Assert.h"
#include "render/RenderDevice.h"

#include <cstring>
#include <vector>

namespace Render {

namespace gfx = platform::gfx;

// Sum of _textureSize over every texture taken by Keep and not yet given back by Release.
int NativeTextureLoader::_currentLoaded = 0;

NativeTextureLoader::NativeTextureLoader(RenderDevice& device) : _device(device) {}

NativeTextureLoader::~NativeTextureLoader()
{
    // Reported without throwing; the texture is still released so that the count stays balanced.
    AssertNoThrow(_texture == NULL);
    if (_texture) {
        Release();
    }
}

bool NativeTextureLoader::Load(const unsigned char* pixels, int imageWidth, int imageHeight)
{
    Assert(imageWidth > 0);
    Assert(imageHeight > 0);
    if (imageWidth <= 0 || imageHeight <= 0 || pixels == nullptr) {
        return false;
    }
    int textureWidth = imageWidth;
    int textureHeight = imageHeight;
    // For the power-of-two loader this also records the factors; e.g. an image of 100 x 60 becomes
    // 128 x 64.
    GetTextureSize(textureWidth, textureHeight);
    // A second texture would leak the first and its count.
    if (!Verify(_texture == NULL)) {
        return false;
    }
    gfx::Device* d3d = _device.GetDevice();
    if (d3d == nullptr) {
        // Every failure path returns before Keep, so _texture and the count stay untouched.
        AssertionFailed("Assertion failed", "_device != NULL", __FILE__, __LINE__);
        return false;
    }
    std::shared_ptr<gfx::Texture> texture;
    if (d3d->CreateTexture(textureWidth, textureHeight, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &texture) !=
        gfx::Result::Ok) {
        AssertionFailed("Assertion failed",
            "_device->CreateTexture(textureWidth, textureHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &_texture) "
            "== D3D_OK",
            __FILE__, __LINE__);
        return false;
    }
    if (!Verify(texture != NULL)) {
        return false;
    }
    if (textureWidth == imageWidth && textureHeight == imageHeight) {
        // The picture is laid out as the texture holds it: the device takes
        // it from where it lies, without a copy.
        if (texture->WriteTexels(pixels, imageWidth * 4) != gfx::Result::Ok) {
            AssertionFailed("Assertion failed", "_texture->WriteTexels(pixels, imageWidth * 4) == D3D_OK", __FILE__,
                __LINE__);
            return false;
        }
        Keep(std::move(texture), textureWidth, textureHeight);
        return true;
    }
    // The layout writes every texel of the texture.
    gfx::LockedRect lockRect;
    if (texture->LockRect(0, &lockRect, gfx::LockFlags::Discard) != gfx::Result::Ok) {
        AssertionFailed("Assertion failed", "_texture->LockRect(0, &lockRect, 0, 0) == D3D_OK", __FILE__, __LINE__);
        return false;
    }
    // Subclasses lay out rows textureWidth x 4 bytes apart; e.g. a texture 128 wide gives 512-byte
    // rows.
    const int rowBytes = textureWidth * 4;
    // When the device uses no padding, the layout is written directly into the locked memory.
    if (lockRect.pitch == rowBytes) {
        CopyPixels(pixels, static_cast<unsigned char*>(lockRect.bits), imageWidth, imageHeight);
    } else {
        // A device with padded rows gets the packed layout row by row.
        std::vector<unsigned char> packed(static_cast<std::size_t>(rowBytes) * textureHeight);
        CopyPixels(pixels, packed.data(), imageWidth, imageHeight);
        for (int row = 0; row < textureHeight; ++row) {
            // Each packed row goes to its own pitch offset; the bytes past rowBytes in a padded
            // row are not written.
            std::memcpy(static_cast<unsigned char*>(lockRect.bits) + static_cast<std::size_t>(row) * lockRect.pitch,
                packed.data() + static_cast<std::size_t>(row) * rowBytes, rowBytes);
        }
    }
    // A failed unlock is reported only; the texture is still kept and counted.
    if (texture->UnlockRect(0) != gfx::Result::Ok) {
        AssertionFailed("Assertion failed", "_texture->UnlockRect(0) == D3D_OK", __FILE__, __LINE__);
    }
    Keep(std::move(texture), textureWidth, textureHeight);
    return true;
}

void NativeTextureLoader::Keep(std::shared_ptr<gfx::Texture> texture, int textureWidth, int textureHeight)
{
    _texture = std::move(texture);
    // Counts the texture's bytes, not the image's: a 100 x 60 picture in a 128 x 64 texture counts
    // 128 x 64 x 4 = 32768.
    _textureSize = textureWidth * textureHeight * 4;
    Assert(_textureSize > 0);
    _currentLoaded += _textureSize;
}

void NativeTextureLoader::Unload()
{
    // Unloading with no texture is reported and does nothing, so the count is not lowered twice.
    if (!Verify(_texture != NULL)) {
        return;
    }
    // Nobody else may hold the texture: it would stay in video memory
    // uncounted.
    Assert(_texture.use_count() == 1);
    Release();
}

void NativeTextureLoader::Release()
{
    gfx::Device* d3d = _device.GetDevice();
    // Clears stage 0 first if it still holds this texture, so the device's binding does not hold
    // on to it after it is uncounted.
    if (d3d && d3d->GetTexture(0) == _texture) {
        d3d->SetTexture(0, nullptr);
    }
    _texture.reset();
    // _textureSize is kept as it is; the next Keep overwrites it.
    AssertNoThrow(_textureSize > 0);
    _currentLoaded -= _textureSize;
}

void NativeTextureLoader::Bind()
{
    if (gfx::Device* d3d = _device.GetDevice()) {
        d3d->SetTexture(0, _texture);
        // Colour argument 1 comes from the texels; the alpha states are left to the colour op.
        d3d->SetTextureStageState(0, gfx::StageState::ColorArg1, gfx::TextureArg::Texture);
    }
}

void NativeTextureLoader::BindSilhouette()
{
    if (gfx::Device* d3d = _device.GetDevice()) {
        d3d->SetTexture(0, _texture);
        // The texture stays bound so the alpha stage can still read it, while colour argument 1
        // becomes the vertex colour.
        d3d->SetTextureStageState(0, gfx::StageState::ColorArg1, gfx::TextureArg::Diffuse);
    }
}

void NativeTextureLoader::Unbind()
{
    if (gfx::Device* d3d = _device.GetDevice()) {
        d3d->SetTexture(0, nullptr);
    }
}

// ------------------------------------------------------------------ identity

void NativeTextureIdentityLoader::GetTextureSize(int& width, int& height)
{
    // The texture has the image's size; the sizes are only checked.
    Assert(width > 0);
    Assert(height > 0);
}

void NativeTextureIdentityLoader::CopyPixels(const unsigned char* pixels, unsigned char* destination, int imageWidth,
    int imageHeight)
{
    // Picture and texture share one layout, so a single block copy of width x height x 4 bytes is
    // enough.
    std::memcpy(destination, pixels, static_cast<std::size_t>(imageWidth) * imageHeight * 4);
}

void NativeTextureIdentityLoader::CopyToMemory(const unsigned char* pixels, DynamicArray<unsigned char>& memory,
    int imageWidth, int imageHeight)
{
    // Expects an empty array; Resize gives exactly the image's bytes, which are copied whole
    // because the two layouts match.
    Assert(memory.GetSize() == 0);
    memory.Resize(imageWidth * imageHeight * 4, 0);
    if (!Verify(memory.GetSize() > 0)) {
        return;
    }
    std::memcpy(&memory.At(0), pixels, static_cast<std::size_t>(memory.GetSize()));
}

void NativeTextureIdentityLoader::GetFactors(float& factorX, float& factorY)
{
    // Reported if asked, because the image fills the whole texture; 1 x 1 is still returned.
    Assert(false);
    factorX = 1.0f;
    factorY = 1.0f;
}

// ------------------------------------------------------------------ power of two

int NativeTexturePower2Loader::NextPowerOfTwo(int value)
{
    // Spreads the highest set bit of value - 1 into every lower bit, then adds one; e.g. 100 gives
    // 99 = 0b1100011, then 0b1111111 = 127, then 128; 64 gives 63, then 64; 1 gives 0, then 1.
    Assert(value > 0);
    unsigned v = static_cast<unsigned>(value) - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    int result = static_cast<int>(v + 1);
    Assert((result & (result - 1)) == 0);
    return result;
}

void NativeTexturePower2Loader::GetTextureSize(int& width, int& height)
{
    const int imageWidth = width;
    const int imageHeight = height;
    // E.g. 100 x 60 becomes 128 x 64, with factors 100 / 128 = 0.78125 and 60 / 64 = 0.9375.
    width = NextPowerOfTwo(width);
    height = NextPowerOfTwo(height);
    // A picture of powers of two is uploaded without CopyPixels, so its
    // share is known from the sizes alone.
    _factorX = static_cast<float>(imageWidth) / static_cast<float>(width);
    _factorY = static_cast<float>(imageHeight) / static_cast<float>(height);
}

void NativeTexturePower2Loader::CopyPixels(const unsigned char* pixels, unsigned char* destination, int imageWidth,
    int imageHeight)
{
    int textureWidth = imageWidth;
    int textureHeight = imageHeight;
    // The texture size is worked out again from the image size, so the layout does not depend on
    // any earlier call.
    GetTextureSize(textureWidth, textureHeight);
    const std::size_t rowBytes = static_cast<std::size_t>(imageWidth) * 4;
    const std::size_t textureRowBytes = static_cast<std::size_t>(textureWidth) * 4;
    // Each byte is written once: the image rows, the padding beside them and
    // the rows above them (transparent black).
    for (int row = 0; row < imageHeight; ++row) {
        // Image rows keep their order at the texture's stride, and the padding to the right of
        // each row is zeroed.
        unsigned char* target = destination + row * textureRowBytes;
        std::memcpy(target, pixels + row * rowBytes, rowBytes);
        std::memset(target + rowBytes, 0, textureRowBytes - rowBytes);
    }
    // Zeroes rows imageHeight .. textureHeight - 1; since the first row is the bottom one, the
    // image ends up in the lower left.
    std::memset(destination + imageHeight * textureRowBytes, 0,
        static_cast<std::size_t>(textureHeight - imageHeight) * textureRowBytes);
    _factorX = static_cast<float>(imageWidth) / static_cast<float>(textureWidth);
    _factorY = static_cast<float>(imageHeight) / static_cast<float>(textureHeight);
    Assert(0.0f <= _factorX && _factorX <= 1.0f);
    Assert(0.0f <= _factorY && _factorY <= 1.0f);
}

void NativeTexturePower2Loader::CopyToMemory(const unsigned char* pixels, DynamicArray<unsigned char>& memory,
    int imageWidth, int imageHeight)
{
    Assert(memory.GetSize() == 0);
    // The array holds only the image's bytes, while pixels are read with the texture's layout.
    memory.Resize(imageWidth * imageHeight * 4, 0);
    if (!Verify(memory.GetSize() > 0)) {
        return;
    }
    int textureWidth = imageWidth;
    int textureHeight = imageHeight;
    GetTextureSize(textureWidth, textureHeight);
    const std::size_t rowBytes = static_cast<std::size_t>(imageWidth) * 4;
    const std::size_t textureRowBytes = static_cast<std::size_t>(textureWidth) * 4;
    unsigned char* target = &memory.At(0);
    for (int row = 0; row < imageHeight; ++row) {
        // E.g. for an image 100 wide, 400 bytes are taken from every 512-byte texture row.
        std::memcpy(target + row * rowBytes, pixels + row * textureRowBytes, rowBytes);
    }
}

void NativeTexturePower2Loader::GetFactors(float& factorX, float& factorY)
{
    // These are the factors from the last GetTextureSize or CopyPixels call, and 0 before either.
    factorX = _factorX;
    factorY = _factorY;
}

} // namespace Render
