/*
 * Plays a timed animation over an optional still picture. Update advances a FlarePosition, its
 * progress picks the frame, and Draw centres that frame at the animation position.
 */
#include "aquarium/CrabControl.h"

#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

CrabControl::CrabControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
{
    // Without its animation (named) only the still picture shows.
    if (WeakPointer<XmlElement> animation = xe->GetRequiredChildElement("animation")) {
        _animation = ResourceManager::GetAnimation(animation->GetAttributeValue("animationId"));
    }
    if (WeakPointer<XmlElement> position = xe->GetChildElement("animationPos")) {
        _animationPos = position->ReadPoint();
    }
    // An absent attribute reads as "null" too, and both leave no picture.
    std::string background = xe->GetStringAttributeOr("staticFonId", "null");
    if (background != "null") {
        _background = ResourceManager::GetTexture(background);
    }
    float time = xe->GetFloatAttribute("time");
    _timer = HardPointer<FlarePosition>(new FlarePosition(time, false, xe->GetFloatAttributeOr("minPause", 0.0f),
        xe->GetFloatAttributeOr("maxPause", 0.0f), xe->GetFloatAttributeOr("firstPlay", 0.0f)));
}

void CrabControl::Update(float dt) { _timer->Update(dt); }

int CrabControl::GetCurrentFrame()
{
    if (!_animation) {
        return 0;
    }
    int count = _animation->GetFrameCount();
    // Progress is scaled and truncated: 10 frames at progress 0.5 give 9 × 0.5 = 4.5, which
    // becomes frame 4. The last frame shows only at progress 1.
    return count > 0 ? static_cast<int>((count - 1) * _timer->GetFlareProgress()) : 0;
}

void CrabControl::Draw()
{
    Point at = GetScreenPos();
    if (_background) {
        _background->Draw(at.x, at.y);
    }
    // Without frames only the picture shows, and GetFrame is never asked for one.
    if (!_animation || _animation->GetFrameCount() < 1) {
        return;
    }
    UsingPointer<Render::Texture> frame = _animation->GetFrame(GetCurrentFrame());
    if (!frame) {
        return;
    }
    Rect rect = frame->GetRectangle();
    // Half the frame size is subtracted, so animationPos marks the frame's centre rather than its
    // corner.
    frame->Draw(at.x + _animationPos.x - rect.width / 2, at.y + _animationPos.y - rect.height / 2);
}
