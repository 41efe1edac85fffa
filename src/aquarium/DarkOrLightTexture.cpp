/*
 * Pictures that fade with a device's light. Each picture's element name sets its mode, which picks
 * the weight that scales its alpha: dark, lit or the larger of the two. SetLightLevel takes the
 * base alpha and position from two-key splines, and additive pictures multiply in a flicker driven
 * by their own clock. DarkOrLightRotate3D draws the same picture at the origin inside a matrix
 * that places, tilts and spins it about its pivot.
 */
#include "aquarium/DarkOrLightTexture.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include <cmath>

namespace {

int ModeOf(const std::string& name)
{
    if (name == "texture_dark") {
        return DarkOrLightTexture::DARK;
    }
    if (name == "texture_light") {
        return DarkOrLightTexture::LIGHT;
    }
    if (name == "texture" || name == "rotate3D") {
        return DarkOrLightTexture::ALWAYS;
    }
    // An unknown name asserts without throwing and falls back to a dark-only picture.
    AssertNoThrow(false);
    return DarkOrLightTexture::DARK;
}

} // namespace

DarkOrLightTexture::DarkOrLightTexture(const WeakPointer<XmlElement>& xe)
    : _texture(ResourceManager::GetTexture(xe->GetAttributeValue("textureId")))
    , _mode(ModeOf(xe->PeekName()))
    , _alpha(0.0f)
    , _isAdditive(false)
    , _maxAddAlpha(0.0f)
    , _time(0.0f)
{
    FPoint at(static_cast<float>(xe->GetIntAttribute("x")), static_cast<float>(xe->GetIntAttribute("y")));
    // Two equal position keys keep the picture at one place whatever the level; the alpha keys 0
    // and 1 make the base alpha rise with the turn-on level.
    _positionTrack.addKey(at);
    _positionTrack.addKey(at);
    _positionTrack.CalculateGradient(false);
    _alphaTrack.addKey(0.0f);
    _alphaTrack.addKey(1.0f);
    _alphaTrack.CalculateGradient(false);
    // Set to level 0 at construction so the base alpha starts from the spline's first key.
    SetLightLevel(0.0f);
    _isAdditive = xe->GetBoolAttributeOr("additive", false);
    if (_isAdditive) {
        _maxAddAlpha = xe->GetFloatAttribute("maxAddAlpha");
    }
}

void DarkOrLightTexture::SetLightLevel(float t)
{
    _position = _positionTrack.getGlobalFrame(t);
    _alpha = Math::clamp01(_alphaTrack.getGlobalFrame(t));
}

void DarkOrLightTexture::Update(float dt) { _time += dt; }

float DarkOrLightTexture::GetDrawAlpha(float dark, float light) const
{
    float weight = _mode == DARK ? dark : _mode == LIGHT ? light : std::max(dark, light);
    float alpha = _alpha * weight;
    if (alpha > 0.0f && _isAdditive) {
        // The factor (2 − cos t − cos 0.71t) / 2 runs from 0 to 2, times maxAddAlpha; at _time 0
        // it is 0, so an additive picture starts dark. The two rates keep the flicker from
        // repeating soon.
        alpha *= (2.0f - Math::cos(_time) - Math::cos(0.71f * _time)) / 2.0f * _maxAddAlpha;
    }
    return alpha;
}

void DarkOrLightTexture::Draw(float dark, float light, bool atOrigin)
{
    float weight = _mode == DARK ? dark : _mode == LIGHT ? light : std::max(dark, light);
    // This check comes before any render state changes, so a hidden picture never switches the
    // blend mode.
    if (_alpha * weight <= 0.0f || !_texture) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    if (_isAdditive) {
        device.SetBlendMode(2);
    }
    // The clamp is needed because the flicker can lift the alpha above 1.
    device.PushAlpha(Math::clamp01(GetDrawAlpha(dark, light)));
    if (atOrigin) {
        // The rotating subclass asks for the origin after moving the matrix to the picture's
        // place, so the position is not applied twice.
        _texture->Draw(0, 0);
    } else {
        _texture->Draw(_position.x, _position.y);
    }
    device.PopAlpha();
    if (_isAdditive) {
        device.SetBlendMode(0);
    }
}

DarkOrLightRotate3D::DarkOrLightRotate3D(const WeakPointer<XmlElement>& xe)
    : DarkOrLightTexture(xe)
    , _pivotX(xe->GetIntAttribute("pivotX"))
    , _pivotY(xe->GetIntAttribute("pivotY"))
    , _speed(xe->GetFloatAttribute("speed"))
    , _angleX(xe->GetFloatAttribute("angleX"))
    , _angleY(xe->GetFloatAttribute("angleY"))
    , _phase(0.0f)
{
}

void DarkOrLightRotate3D::Update(float dt)
{
    // The phase grows through 0..1 whatever the sign of the speed, and the sign is applied in
    // Draw. Subtracting 1 keeps the remainder: 0.95 + 0.1 becomes 0.05.
    _phase += std::fabs(_speed) * dt;
    if (_phase > 1.0f) {
        _phase -= 1.0f;
    }
}

void DarkOrLightRotate3D::Draw(float dark, float light, bool)
{
    Render::RenderDevice& device = Render::device;
    device.PushMatrix();
    // Applied to the picture in reverse order: its pivot moves to the origin, it spins about Z,
    // tilts about X then Y, and then moves to its position, so it turns about its pivot where it
    // stands.
    device.Translate(GetPosition().x, GetPosition().y);
    device.Rotate(Vec3(0.0f, 1.0f, 0.0f), _angleY);
    device.Rotate(Vec3(1.0f, 0.0f, 0.0f), _angleX);
    device.Rotate(Vec3(0.0f, 0.0f, 1.0f), static_cast<float>(Math::sign(_speed)) * 360.0f * _phase);
    device.Translate(static_cast<float>(-_pivotX), static_cast<float>(-_pivotY));
    DarkOrLightTexture::Draw(dark, light, true);
    device.PopMatrix();
}
