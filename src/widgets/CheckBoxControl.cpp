/*
 * Maps mouse input to toggles of a bool Variable and to the picture drawn through a
 * SmoothTextureChanger. The constructor loads four textures and reads the variable. It takes the
 * first picture from "start", then computes a hit box from the textures' opaque pixels. A press
 * inside the hit box captures the mouse. The release lets go of it and toggles the variable if the
 * mouse is still inside. Each move confirms this control's capture, picks the active or normal
 * picture for the current value and sets the cursor.
 */
#include "widgets/CheckBoxControl.h"

#include "controls/InputEvents.h"
#include "controls/SoundSystem.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlElement.h"

#include <algorithm>

namespace {

// Sample name played by every SetChecked.
const char* const CHANGE_SOUND = "checkbox_change";

} // namespace

CheckBoxControl::CheckBoxControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe), _isMouseCapturedByThis(false)
{
    std::string start = "unchecked";
    if (xe != NULL) {
        if (WeakPointer<XmlElement> textures = xe->GetRequiredChildElement("textures")) {
            _uncheckedNormalTexture = ResourceManager::GetTexture(textures->GetAttributeValue("uncheckedNormalId"));
            _uncheckedActiveTexture = ResourceManager::GetTexture(textures->GetAttributeValue("uncheckedActiveId"));
            _checkedNormalTexture = ResourceManager::GetTexture(textures->GetAttributeValue("checkedNormalId"));
            _checkedActiveTexture = ResourceManager::GetTexture(textures->GetAttributeValue("checkedActiveId"));
        }
        if (xe->HasAttribute("start")) {
            start = xe->GetAttributeValue("start");
        }
        // Only reached with an element, so ReadVariable may dereference it.
        ReadVariable(xe);
    }
    // An unknown start is reported and shown as unchecked, so the check box
    // still draws and follows its setting at the first move.
    bool isChecked = start == "checked";
    if (!isChecked && start != "unchecked") {
        Assert(false);
    }
    // Begins on the normal look; the active look needs a move over the hit box.
    _changer = HardPointer<SmoothTextureChanger>(
        new SmoothTextureChanger(NormalTexture(isChecked), BUTTON_CHANGE_TIME));
    // Runs after the textures are loaded, since it scans their pixels.
    FindHitBox();
}

void CheckBoxControl::ReadVariable(const WeakPointer<XmlElement>& xe)
{
    WeakPointer<XmlElement> variable = xe->GetRequiredChildElement("variable");
    // The variable of its own starts false.
    if (variable == NULL) {
        // The check box then edits a value of its own.
        _variable = HardPointer<Variable<bool>>(new SimpleVariable<bool>(false));
        return;
    }
    std::string name = variable->GetAttributeValue("name");
    std::string mode = variable->GetAttributeValue("mode");
    bool defaultValue = variable->GetBoolAttribute("defaultValue");
    if (mode == "local") {
        _variable = HardPointer<Variable<bool>>(new PermanentVariableOrDef<Local, bool>(name, defaultValue));
    } else if (mode == "global") {
        _variable = HardPointer<Variable<bool>>(new PermanentVariableOrDef<Global, bool>(name, defaultValue));
    } else {
        // Any mode other than local or global is reported and falls back to global-local.
        Assert(mode == "global-local");
        _variable = HardPointer<Variable<bool>>(new PermanentGlobalLocalVariable<bool>(name, defaultValue));
    }
}

void CheckBoxControl::FindHitBox()
{
    // With any texture missing the hit box is left untouched.
    if (!_uncheckedNormalTexture || !_uncheckedActiveTexture || !_checkedNormalTexture || !_checkedActiveTexture) {
        return;
    }
    Rect rect = _uncheckedNormalTexture->GetRectangle();
    Assert(rect.IsEqualToHW(_uncheckedActiveTexture->GetRectangle()));
    Assert(rect.IsEqualToHW(_checkedNormalTexture->GetRectangle()));
    Assert(rect.IsEqualToHW(_checkedActiveTexture->GetRectangle()));
    // Pointers to the members, so the scan below checks all four pictures without copying them.
    const TexturePointer* textures[] = {&_uncheckedNormalTexture, &_uncheckedActiveTexture, &_checkedNormalTexture,
                                        &_checkedActiveTexture};
    // Minimums start past the last index and maximums below 0, so the first opaque pixel sets all
    // four.
    int minx = rect.width;
    int miny = rect.height;
    int maxx = -1;
    int maxy = -1;
    for (int i = 0; i < rect.width; ++i) {
        for (int j = 0; j < rect.height; ++j) {
            // A pixel counts if it is opaque in any picture, so the box covers every state.
            bool isOpaque = std::any_of(std::begin(textures), std::end(textures), [i, j](const TexturePointer* t) {
                return (*t)->IsPointOpaque(Point(i, j));
            });
            if (isOpaque) {
                minx = std::min(minx, i);
                miny = std::min(miny, j);
                maxx = std::max(maxx, i);
                maxy = std::max(maxy, j);
            }
        }
    }
    // All six hold exactly when some opaque pixel was found; a fully transparent set is reported
    // and leaves the hit box unchanged.
    bool hasOpaquePixel = Verify(minx < rect.width) && Verify(miny < rect.height) && Verify(maxx > -1) &&
                          Verify(maxy > -1) && Verify(minx <= maxx) && Verify(miny <= maxy);
    if (hasOpaquePixel) {
        // Bounds are inclusive, hence the +1: opaque columns 3 to 12 give x 3, width 10.
        _hitBox = Rect(minx, miny, maxx - minx + 1, maxy - miny + 1);
    }
}

bool CheckBoxControl::IsMouseInside() const
{
    Point corner = GetScreenPos();
    Point mouse = GetRememberedPos();
    // The hit box is in texture pixels, so it is shifted by the screen corner and tested against
    // the position remembered at the last move.
    return _hitBox.Offset(corner.x, corner.y).Contains(mouse.x, mouse.y);
}

bool CheckBoxControl::IsChecked() { return _variable->Get(); }

void CheckBoxControl::SetChecked(bool value)
{
    _variable->Set(value);
    Sound::GetSoundSystem().PlaySample(CHANGE_SOUND, Sound::SoundSystemImpl::DEFAULT_PAN, false);
}

const CheckBoxControl::TexturePointer& CheckBoxControl::ActiveTexture(bool isChecked) const
{
    return isChecked ? _checkedActiveTexture : _uncheckedActiveTexture;
}

const CheckBoxControl::TexturePointer& CheckBoxControl::NormalTexture(bool isChecked) const
{
    return isChecked ? _checkedNormalTexture : _uncheckedNormalTexture;
}

void CheckBoxControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    if (event->IsMouseCaptured()) {
        // Another control captured first, and this one never holds a capture at a press.
        Assert(!_isMouseCapturedByThis);
        return;
    }
    Assert(!_isMouseCapturedByThis);
    if (IsMouseInside()) {
        event->CaptureMouse();
        _isMouseCapturedByThis = true;
    }
}

void CheckBoxControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (!event->IsMouseCaptured()) {
        Assert(!_isMouseCapturedByThis);
        return;
    }
    // Someone else's capture: their release is left alone.
    if (!_isMouseCapturedByThis) {
        return;
    }
    // Released first and flag cleared, so the capture ends even when the release falls outside.
    event->ReleaseMouse();
    _isMouseCapturedByThis = false;
    // Tests the position from the last move, not one carried by the release.
    if (IsMouseInside()) {
        SetChecked(!IsChecked());
    }
}

void CheckBoxControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // Must come before IsMouseInside, which reads the remembered position.
    RememberMousePos(event);
    bool isChecked = IsChecked();
    // A move another control already claimed does not hover this one.
    bool isHovered = !event->IsMouseHandled() && IsMouseInside();
    if (event->IsMouseCaptured() && _isMouseCapturedByThis) {
        // Without this confirmation the root container drops the capture at the next move.
        event->ConfirmCapture();
        if (isHovered) {
            _changer->SetTexture(ActiveTexture(isChecked));
            event->SetHandled();
            event->SetPressedCursor();
        } else {
            _changer->SetTexture(NormalTexture(isChecked));
        }
    } else if (event->IsMouseCaptured()) {
        if (isHovered) {
            event->SetHandled();
        }
    } else {
        Assert(!_isMouseCapturedByThis);
        if (isHovered) {
            _changer->SetTexture(ActiveTexture(isChecked));
            event->SetHandled();
            event->SetActiveCursor();
        } else {
            _changer->SetTexture(NormalTexture(isChecked));
        }
    }
}

void CheckBoxControl::Draw()
{
    Point corner = GetScreenPos();
    _changer->Draw(corner.x, corner.y);
}

// Advances the cross-fade started by SetTexture.
void CheckBoxControl::Update(float dt) { _changer->Update(dt); }
