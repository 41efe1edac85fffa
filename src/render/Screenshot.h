#pragma once

#include "Utilites/Rect.h"
#include "platform/graphics/GraphicsTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Render {

class RectangleTexture;

// The picture stamped into the corner of every shot while the global bool
// "temp:screenshotSignature" is true.
extern const char* const SCREENSHOT_SIGNATURE;

// What TakeScreenshot answers: whether the shot was taken, and the shot as
// an uploaded texture when one was asked for (the caller owns it).
struct ScreenshotResult {
    bool taken = false;
    std::unique_ptr<RectangleTexture> texture;
};

// The pictures the game takes of its own screen: a JPEG file in the data
// folder, a texture, or both. rect is in logical coordinates of the 800 x
// 600 screen (y upwards). With a file name, one frame is drawn first:
// drawRoot draws the control tree between the 2D mode's begin and end. The
// picture is read back from the presented frame; on a wide display the
// picture's block is read and scaled to the rectangle's size. Without a file
// name no frame is drawn and the last presented one is read; without a file
// name and without a texture nothing happens. The signature picture sits 10
// pixels from the left and the bottom. The file is written at quality 100
// (folders made as needed); when that fails nothing is kept.
//
// Uses SharedPixelBuffer: nothing else may be decoded meanwhile.
ScreenshotResult TakeScreenshot(const std::string& fileName, bool keepTexture, const Rect& rect,
    const std::function<void()>& drawRoot);

// The same from the last presented frame, also when a file is written: for
// a picture of the screen that was showing before the current tree was
// built. The file is encoded and written in the background
// (ImageLoader::WriteJpegInBackground), so the caller builds on meanwhile: a
// failure of it is logged later and keeps the texture.
ScreenshotResult ShootPresentedFrame(const std::string& fileName, bool keepTexture, const Rect& rect);

// "screenshots\\" + player id + "_" + seconds + ".jpg"; when the data folder
// already holds that name, "_2", "_3", ... before ".jpg".
std::string ChooseScreenshotName(int playerId, std::int64_t seconds);

// The block of the presented frame (pixels, top row first) scaled to width x
// height into SharedPixelBuffer, bottom row first, nearest pixel (passing
// through ScratchPixelBuffer). False when the frame cannot be read or the
// picture does not fit the buffer.
bool ReadPresentedFrame(const platform::gfx::PixelRect& block, int width, int height);

} // namespace Render
