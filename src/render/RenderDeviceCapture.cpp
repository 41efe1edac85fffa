// The render device's own captures: the presented frame into a file, the
// current target or a texture into a new device texture.

#include "render/RenderDevice.h"

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/HostServices.h"
#include "Utilites/HtmlLog.h"
#include "render/ImageLoader.h"
#include "render/OldTexture.h"
#include "render/Screenshot.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

namespace Render {

namespace gfx = platform::gfx;

namespace {

const int CAPTURE_JPEG_QUALITY = 100;

// The texture's texels, rows first row first, as ARGB values; false when it
// cannot be read.
bool ReadTexels(gfx::Texture& texture, std::vector<gfx::ArgbColor>& texels)
{
    gfx::SurfaceDesc desc = texture.GetDesc();
    gfx::LockedRect locked;
    if (texture.LockRect(0, &locked, gfx::LockFlags::ReadOnly) != gfx::Result::Ok) {
        return false;
    }
    texels.resize(static_cast<std::size_t>(desc.width) * desc.height);
    for (int row = 0; row < desc.height; ++row) {
        std::memcpy(texels.data() + static_cast<std::size_t>(row) * desc.width,
            static_cast<const unsigned char*>(locked.bits) + static_cast<std::size_t>(row) * locked.pitch,
            static_cast<std::size_t>(desc.width) * 4);
    }
    texture.UnlockRect(0);
    return true;
}

// The top-left width x height texels of a source sourceWidth texels wide.
bool WriteTexels(gfx::Texture& texture, const std::vector<gfx::ArgbColor>& texels, int sourceWidth)
{
    gfx::SurfaceDesc desc = texture.GetDesc();
    gfx::LockedRect locked;
    if (texture.LockRect(0, &locked, gfx::LockFlags::None) != gfx::Result::Ok) {
        return false;
    }
    for (int row = 0; row < desc.height; ++row) {
        std::memcpy(static_cast<unsigned char*>(locked.bits) + static_cast<std::size_t>(row) * locked.pitch,
            texels.data() + static_cast<std::size_t>(row) * sourceWidth, static_cast<std::size_t>(desc.width) * 4);
    }
    return texture.UnlockRect(0) == gfx::Result::Ok;
}

} // namespace

// The frame in a buffer of its own size: a full screen may hold more pixels
// than the shared picture buffer.
std::string RenderDevice::SaveScreenshot(int playerId)
{
    const int width = _presentParameters.backBufferWidth, height = _presentParameters.backBufferHeight;
    std::vector<gfx::ArgbColor> pixels;
    if (!_d3dDevice || width <= 0 || height <= 0 ||
        _d3dDevice->ReadPresentedPixels(gfx::PixelRect{0, 0, width, height}, &pixels) != gfx::Result::Ok ||
        pixels.size() != static_cast<std::size_t>(width) * height) {
        LogError("Function \"Screenshot\": Device::ReadPresentedPixels failed.");
        LogError("Error while saving screen shot!");
        return std::string();
    }
    // The frame comes top row first; pictures are kept bottom row first.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(top) * width,
            pixels.begin() + static_cast<std::ptrdiff_t>(top + 1) * width,
            pixels.begin() + static_cast<std::ptrdiff_t>(bottom) * width);
    }
    std::string name = ChooseScreenshotName(playerId, static_cast<std::int64_t>(std::time(nullptr)));
    const std::string path = Core::GetDataFolder() + name;
    utils::CreateDirectories(path);
    // ARGB values in memory are the pictures' B, G, R, A bytes.
    if (!ImageLoader::WriteJpeg(path, reinterpret_cast<const unsigned char*>(pixels.data()), width, height,
            CAPTURE_JPEG_QUALITY)) {
        return std::string();
    }
    return name;
}

void RenderDevice::CopyScreenToTexture(OldTexture& target, OldTexture* source)
{
    Assert(!target._dynamicTexture);
    if (!Verify(_d3dDevice != NULL)) {
        return;
    }
    gfx::Format format = _displayMode.format;
    int width = IsWideScreen() ? _displayWidth : LOGICAL_SCREEN_WIDTH;
    int height = IsWideScreen() ? _displayHeight : LOGICAL_SCREEN_HEIGHT;
    if (source) {
        format = target.image.alphaChannel ? gfx::Format::A8R8G8B8 : gfx::Format::X8R8G8B8;
        width = source->image.width;
        height = source->image.height;
    }
    target.Unload();
    if (_d3dDevice->CreateTexture(width, height, 1, 0, format, gfx::Pool::Default, &target._tex) != gfx::Result::Ok) {
        AssertionFailed("Assertion failed",
            "_d3dDevice->CreateTexture(w, h, 1, 0, texFormat, D3DPOOL_DEFAULT, &tex->_tex) == D3D_OK", __FILE__,
            __LINE__);
        return;
    }
    std::vector<gfx::ArgbColor> texels;
    int sourceWidth = width, sourceHeight = height;
    if (source) {
        if (!source->_tex || !ReadTexels(*source->_tex, texels)) {
            AssertionFailed("Assertion failed", "tex2->_tex->GetSurfaceLevel(0, &lpSrcSurface) == D3D_OK", __FILE__,
                __LINE__);
            return;
        }
        sourceWidth = source->_tex->GetDesc().width;
        sourceHeight = source->_tex->GetDesc().height;
    } else {
        std::shared_ptr<gfx::Texture> current = _d3dDevice->GetRenderTarget();
        sourceWidth = current ? current->GetDesc().width : _presentParameters.backBufferWidth;
        sourceHeight = current ? current->GetDesc().height : _presentParameters.backBufferHeight;
        if (_d3dDevice->ReadPixels(gfx::PixelRect{0, 0, sourceWidth, sourceHeight}, &texels) != gfx::Result::Ok) {
            AssertionFailed("Assertion failed", "_d3dDevice->GetRenderTarget(&lpSrcSurface) == D3D_OK", __FILE__,
                __LINE__);
            return;
        }
    }
    // The texture takes the source's first rows and columns, where a padded
    // source keeps its picture; a source smaller than the texture cannot fill it.
    if (sourceWidth < width || sourceHeight < height || !WriteTexels(*target._tex, texels, sourceWidth)) {
        AssertionFailed("Assertion failed",
            "_d3dDevice->CopyRects(lpSrcSurface, NULL, 0, lpDestSurface, NULL) == D3D_OK", __FILE__, __LINE__);
        return;
    }
    RegisterDynamicTexture(&target);
}

} // namespace Render
