#include "render/Screenshot.h"

#include "Utilites/FileUtils.h"
#include "Utilites/HostServices.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"
#include "render/OldTexture.h"
#include "render/RenderDevice.h"
#include "storage/PermanentStorage.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace Render {

const char* const SCREENSHOT_SIGNATURE = "textures\\tolmaren_signature.png";

namespace gfx = platform::gfx;

namespace {

const int SIGNATURE_MARGIN = 10;
const int SCREENSHOT_JPEG_QUALITY = 100;

// One frame as the application draws it.
void DrawFrame(const std::function<void()>& drawRoot)
{
    device.BeginScene();
    device.Begin2D();
    device.EnableAlphaBlend(true);
    device.SetBlendMode(0);
    if (drawRoot) {
        drawRoot();
    }
    device.End2D();
    device.EndScene();
}

// The pixels of the presented frame that show the logical rectangle: on a
// wide display the 800 x 600 picture is the screen rectangle's block.
gfx::PixelRect FrameBlock(const Rect& rect)
{
    const int top = LOGICAL_SCREEN_HEIGHT - rect.height - rect.y;
    if (!device.IsWideScreen()) {
        return gfx::PixelRect{rect.x, top, rect.x + rect.width, top + rect.height};
    }
    const Rect screen = device.GetScreenRect();
    const float scale = static_cast<float>(screen.height) / LOGICAL_SCREEN_HEIGHT;
    auto scaled = [scale](int value) { return static_cast<int>(value * scale + 0.5f); };
    const int left = screen.x + scaled(rect.x);
    return gfx::PixelRect{left, scaled(top), left + scaled(rect.width), scaled(top) + scaled(rect.height)};
}

// The signature's own copy of its pixels; SharedPixelBuffer is needed next.
bool LoadSignature(RectangleTexture& signature)
{
    if (!PermanentStorage::GetGlobalBoolOrDef("temp:screenshotSignature", true)) {
        return false;
    }
    signature.Load(SCREENSHOT_SIGNATURE);
    signature.image.SaveShared();
    return signature.image.pixels != nullptr;
}

// Blended over the shot in SharedPixelBuffer (rows of the shot's texture
// width), 10 pixels from the left and the bottom, cut 10 pixels short of the
// right and top edges of the texture.
void StampSignature(const RectangleTexture& signature, int textureWidth, int textureHeight)
{
    const unsigned char* pixels = signature.image.pixels;
    const std::size_t stride = static_cast<std::size_t>(signature.image.width);
    for (int r = 0; r < signature._imageHeight && r + SIGNATURE_MARGIN < textureHeight; ++r) {
        for (int c = 0; c < signature._imageWidth && c + SIGNATURE_MARGIN < textureWidth; ++c) {
            const unsigned char* source = pixels + (r * stride + c) * 4;
            unsigned char* destination = SharedPixelBuffer +
                ((static_cast<std::size_t>(SIGNATURE_MARGIN + r) * textureWidth) + SIGNATURE_MARGIN + c) * 4;
            const float a = source[3] / 255.0f;
            for (int k = 0; k < 3; ++k) {
                destination[k] = static_cast<unsigned char>(
                    std::min(255, static_cast<int>(source[k] * a + destination[k] * (1.0f - a))));
            }
            destination[3] = 255;
        }
    }
}

// Rows of textureWidth pixels packed to rows of width pixels.
void PackRows(int width, int height, int textureWidth)
{
    if (textureWidth == width) {
        return;
    }
    for (int row = 1; row < height; ++row) {
        std::memmove(SharedPixelBuffer + static_cast<std::size_t>(row) * width * 4,
            SharedPixelBuffer + static_cast<std::size_t>(row) * textureWidth * 4, static_cast<std::size_t>(width) * 4);
    }
}

bool FileExists(const std::string& path)
{
    struct stat info;
    return ::stat(utils::ResolvePath(path).c_str(), &info) == 0;
}

} // namespace

bool ReadPresentedFrame(const gfx::PixelRect& block, int width, int height)
{
    gfx::Device* d3d = device.GetDevice();
    const int blockWidth = block.right - block.left;
    const int blockHeight = block.bottom - block.top;
    if (!d3d || !FitsPixelBuffer(width, height) || blockWidth <= 0 || blockHeight <= 0) {
        return false;
    }
    if (blockWidth == width && blockHeight == height) {
        // One pixel for one (the usual window): read as the buffer lays it.
        return d3d->ReadPresentedPixelsInto(block, reinterpret_cast<gfx::ArgbColor*>(SharedPixelBuffer), true) ==
               gfx::Result::Ok;
    }
    // The block passes through the scratch buffer, whose pages are the
    // process's already: fresh memory of a frame's size would be zeroed by
    // the system page by page at every shot.
    std::vector<gfx::ArgbColor> large;
    const gfx::ArgbColor* pixels = reinterpret_cast<const gfx::ArgbColor*>(ScratchPixelBuffer);
    gfx::Result read;
    if (FitsPixelBuffer(blockWidth, blockHeight)) {
        read = d3d->ReadPresentedPixelsInto(block, reinterpret_cast<gfx::ArgbColor*>(ScratchPixelBuffer), false);
    } else {
        read = d3d->ReadPresentedPixels(block, &large);
        pixels = large.data();
    }
    if (read != gfx::Result::Ok) {
        return false;
    }
    for (int row = 0; row < height; ++row) {
        // The source pixel under the centre of the destination pixel.
        const int sourceRow = (2 * row + 1) * blockHeight / (2 * height);
        unsigned char* destination = SharedPixelBuffer + static_cast<std::size_t>(height - 1 - row) * width * 4;
        const gfx::ArgbColor* source = pixels + static_cast<std::size_t>(sourceRow) * blockWidth;
        if (blockWidth == width) {
            // Columns one for one: the row as it is.
            std::memcpy(destination, source, static_cast<std::size_t>(width) * 4);
            continue;
        }
        for (int column = 0; column < width; ++column) {
            std::memcpy(destination + column * 4, &source[(2 * column + 1) * blockWidth / (2 * width)], 4);
        }
    }
    return true;
}

namespace {

// The shot of the presented frame; in the background the file is written by
// the image writer's thread while the caller goes on.
ScreenshotResult Shoot(const std::string& fileName, bool keepTexture, const Rect& rect, bool inBackground)
{
    ScreenshotResult result;
    if (fileName.empty() && !keepTexture) {
        return result;
    }
    const int width = rect.width, height = rect.height;
    RectangleTexture signature;
    const bool withSignature = LoadSignature(signature);
    if (width <= 0 || height <= 0 || !ReadPresentedFrame(FrameBlock(rect), width, height)) {
        return result;
    }
    auto shot = std::make_unique<RectangleTexture>();
    ImageBuffer picture;
    picture.width = width;
    picture.height = height;
    picture.components = 4;
    picture.alphaChannel = true;
    shot->SetImage(picture);
    const int textureWidth = shot->_textureWidth, textureHeight = shot->_textureHeight;
    if (withSignature) {
        StampSignature(signature, textureWidth, textureHeight);
    }
    if (keepTexture) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(textureWidth) * textureHeight; ++i) {
            SharedPixelBuffer[i * 4 + 3] = 255;
        }
        shot->Upload();
    }
    PackRows(width, height, textureWidth);
    if (!fileName.empty()) {
        const std::string path = Core::GetDataFolder() + fileName;
        utils::CreateDirectories(path);
        const bool written = inBackground
            ? ImageLoader::WriteJpegInBackground(path, width, height, SCREENSHOT_JPEG_QUALITY)
            : ImageLoader::WriteJpeg(path, width, height, SCREENSHOT_JPEG_QUALITY);
        if (!written) {
            LogError("Can not write to file " + path);
            shot->Unload();
            return result;
        }
    }
    result.taken = true;
    if (keepTexture) {
        result.texture = std::move(shot);
    }
    return result;
}

} // namespace

ScreenshotResult TakeScreenshot(const std::string& fileName, bool keepTexture, const Rect& rect,
    const std::function<void()>& drawRoot)
{
    if (fileName.empty() && !keepTexture) {
        return ScreenshotResult();
    }
    if (!fileName.empty()) {
        DrawFrame(drawRoot);
    }
    return Shoot(fileName, keepTexture, rect, false);
}

ScreenshotResult ShootPresentedFrame(const std::string& fileName, bool keepTexture, const Rect& rect)
{
    return Shoot(fileName, keepTexture, rect, true);
}

std::string ChooseScreenshotName(int playerId, std::int64_t seconds)
{
    const std::string base = "screenshots\\" + Int::ToString(playerId) + "_" + std::to_string(seconds);
    std::string name = base + ".jpg";
    for (int suffix = 2; FileExists(Core::GetDataFolder() + name); ++suffix) {
        name = base + "_" + Int::ToString(suffix) + ".jpg";
    }
    return name;
}

} // namespace Render
