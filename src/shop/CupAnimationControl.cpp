/*
 * Builds the cup chaser from XML and steps it each tick. Each elapsed step of stateChangeTime
 * lights the next frame through its texture changer, and the step after the last frame is lit
 * darkens every frame and starts again at frame 0. Away from the active screen position, the state
 * and timer reset and the frames go dark. Each frame draws its changer at the control's position
 * plus its offset.
 */
#include "shop/CupAnimationControl.h"

#include "Utilites/Assert.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

CupAnimationControl::CupAnimationControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , _stateChangeTime(xe->GetFloatAttribute("stateChangeTime"))
{
    // Written as a negation so that a NaN time is reported too.
    if (!(_stateChangeTime > 0.0f)) {
        // Reported; the chaser then never steps (a step of 0 would never end).
        AssertionFailed("Assertion failed", "_stateChangeTime > 0.0f", __FILE__, __LINE__);
    }
    if (WeakPointer<XmlElement> active = xe->FindChildElement("activeScreenPos")) {
        _activeScreenPos = Point(active->GetIntAttributeOr("x", 0), active->GetIntAttributeOr("y", 0));
    }
    for (WeakPointer<XmlElement> e = xe->FindFirstChildElement(); e != NULL; e = e->FindNextElement()) {
        if (e->PeekName() != "frame") {
            continue;
        }
        Frame frame;
        frame.offset = Point(e->GetIntAttributeOr("x", 0), e->GetIntAttributeOr("y", 0));
        frame.normal = ResourceManager::GetTexture(e->GetAttributeValue("normalTextureId"));
        frame.active = ResourceManager::GetTexture(e->GetAttributeValue("activeTextureId"));
        frame.changer.reset(new SmoothTextureChanger(frame.normal, e->GetFloatAttribute("textureChangeTime")));
        _frames.push_back(std::move(frame));
    }
}

void CupAnimationControl::Darken()
{
    for (Frame& frame : _frames) {
        // A frame without a normal texture keeps whatever it shows.
        if (frame.normal) {
            frame.changer->SetTexture(frame.normal);
        }
    }
}

void CupAnimationControl::Update(float dt)
{
    _timer += dt;
    // Resetting the timer here makes the chaser start from the first frame once the control
    // arrives.
    if (GetScreenPos() != _activeScreenPos) {
        _state = 0;
        _timer = 0.0f;
        Darken();
    } else if (_stateChangeTime > 0.0f) {
        // A long dt runs several steps in one tick. With a step of 0.2 and a timer of 0.5, two
        // frames light and 0.1 remains.
        while (_timer > _stateChangeTime) {
            _timer -= _stateChangeTime;
            // A state equal to the frame count means all frames are lit, so this step darkens them
            // instead of lighting one.
            if (_state == static_cast<int>(_frames.size())) {
                Darken();
                _state = 0;
            } else {
                Frame& frame = _frames[_state];
                if (frame.active) {
                    frame.changer->SetTexture(frame.active);
                }
                _state += 1;
            }
        }
    }
    for (Frame& frame : _frames) {
        frame.changer->Update(dt);
    }
}

void CupAnimationControl::Draw()
{
    const Point at = GetScreenPos();
    for (Frame& frame : _frames) {
        frame.changer->Draw(at.x + frame.offset.x, at.y + frame.offset.y);
    }
}
