/*
 * Cross-fades a drawn picture through a queue of pictures. SetTexture appends to the queue, Update
 * drains the current picture's share at speed per second, and when the share reaches 0 the queue's
 * front becomes the current picture. Draw blends the current picture with the queue's front by
 * that share. The share stays at 1 while the queue is empty, which Update asserts, and Reset drops
 * the queue and shows a texture at once. A caption is printed with its colour alpha scaled by the
 * same opacity as its picture.
 */
#include "scenes/ME_SmoothTextureChanger.h"

#include "Utilites/Assert.h"
#include "render/RenderDevice.h"

#include <algorithm>

namespace {

// Wraps a bare texture as an image without a caption, so the texture overloads go through the
// Image path.
ME_SmoothTextureChanger::Image PlainImage(const ME_SmoothTextureChanger::TexturePointer& texture)
{
    ME_SmoothTextureChanger::Image image;
    image.texture = texture;
    return image;
}

} // namespace

ME_SmoothTextureChanger::ME_SmoothTextureChanger(const TexturePointer& startTexture, float speed)
    : _alphaFactor(1.0f), _speed(speed), _currentImage(PlainImage(startTexture)), _currentImageShare(1.0f)
{
    Assert(_speed > 0);
    Assert(startTexture != NULL);
    Assert(_nextTextures.size() == 0);
    // A speed of zero or less would never bring the share down to 0, so after the assertion
    // reports it the speed falls back to DEFAULT_SPEED.
    if (_speed <= 0) {
        _speed = DEFAULT_SPEED;
    }
}

ME_SmoothTextureChanger::ME_SmoothTextureChanger(const Image& startImage)
    : _alphaFactor(1.0f), _speed(DEFAULT_SPEED), _currentImage(startImage), _currentImageShare(1.0f)
{
    // The start image is always put in caption mode; images given later keep their own hasCaption.
    _currentImage.hasCaption = true;
    Assert(startImage.texture != NULL);
    Assert(_nextTextures.size() == 0);
}

void ME_SmoothTextureChanger::SetTexture(const TexturePointer& newTexture) { SetTexture(PlainImage(newTexture)); }

void ME_SmoothTextureChanger::SetTexture(const Image& image)
{
    const TexturePointer& newTexture = image.texture;
    if (!Verify(newTexture != NULL)) {
        return;
    }
    // With nothing queued, asking for the picture already shown changes nothing; while a fade is
    // under way, the same texture is queued so the picture changes back to it.
    if (_nextTextures.empty() && newTexture == _currentImage.texture) {
        return;
    }
    // If the texture is already waiting, it and everything queued after it are dropped before the
    // new image is appended: with A, B, C queued, asking for B leaves A, B, and the new B's
    // caption replaces the old one.
    auto queued = std::find_if(_nextTextures.begin(), _nextTextures.end(),
        [&newTexture](const Image& waiting) { return waiting.texture == newTexture; });
    _nextTextures.erase(queued, _nextTextures.end());
    _nextTextures.push_back(image);
}

void ME_SmoothTextureChanger::Reset(const TexturePointer& texture)
{
    _nextTextures.clear();
    _currentImage = PlainImage(texture);
    _currentImageShare = 1.0f;
}

void ME_SmoothTextureChanger::Update(float dt)
{
    if (_nextTextures.empty()) {
        Assert(_currentImageShare == 1.0f);
        return;
    }
    if (!Verify(dt > 0)) {
        return;
    }
    // At speed 7 and dt 0.05 each update takes 0.35 off, so the share goes 1, 0.65, 0.30, -0.05
    // and the swap happens on the third update; any overshoot below 0 is not carried into the next
    // fade.
    _currentImageShare -= dt * _speed;
    if (_currentImageShare <= 0.0f) {
        _currentImage = _nextTextures.front();
        _nextTextures.erase(_nextTextures.begin());
        _currentImageShare = 1.0f;
    }
}

void ME_SmoothTextureChanger::Draw(int x, int y)
{
    const float a = _alphaFactor;
    Assert(0 <= a && a <= 1);
    if (_nextTextures.empty()) {
        DrawImage(_currentImage, x, y, a);
        return;
    }
    // The picture with the larger weight lies opaque underneath.
    const Image& next = _nextTextures.front();
    // At share 0.7 the current picture lies opaque and the next is drawn over it at 0.3; at share
    // 0.3 the next lies opaque and the current is drawn over it at 0.3, so the top layer never
    // goes above half of the alpha factor.
    if (_currentImageShare >= 0.5f) {
        DrawImage(_currentImage, x, y, a);
        DrawImage(next, x, y, a * (1.0f - _currentImageShare));
    } else {
        DrawImage(next, x, y, a);
        DrawImage(_currentImage, x, y, a * _currentImageShare);
    }
}

void ME_SmoothTextureChanger::DrawImage(const Image& image, int x, int y, float opacity)
{
    // An image without a texture draws nothing, and its caption is skipped as well.
    if (!image.texture) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    device.PushAlpha(opacity);
    image.texture->Draw(x, y);
    // A missing caption font skips only the caption, not the picture; the caption colour's own
    // alpha is multiplied by the opacity, so alpha 200 at opacity 0.5 prints at 100.
    if (image.hasCaption && device.DoesFontExist(image.captionFont)) {
        Color color = image.captionColor;
        color.a = static_cast<std::uint8_t>(static_cast<float>(color.a) * opacity);
        device.PushColor(color);
        device.SetCurrentFont(image.captionFont);
        device.PrintString(static_cast<float>(x + image.captionOffsetX), static_cast<float>(y + image.captionOffsetY),
            image.captionText, image.captionScale, Render::TEXT_ALIGN_CENTER, true);
        device.PopColor();
    }
    device.PopAlpha();
}
