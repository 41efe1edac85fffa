/*
 * Implements a slider over a stored 0..1 setting. The constructor reads the six pictures and the
 * button's limits and checks all of them; only if every check passes does it create the three
 * fading pictures and the setting. A null _value therefore marks a broken slider, and every
 * handler returns early on it. GetButtonX maps the setting to the button's left edge and
 * SetButtonX maps it back and stores it; Draw and each mouse handler end by writing the edge back.
 * A move over the normal shape lights the slider, a press while lit captures the mouse, moves drag
 * while captured, and mouse up releases.
 */
#include "widgets/SliderControl.h"

#include "Utilites/Math.h"
#include "controls/InputEvents.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlElement.h"

#include <algorithm>

SliderControl::SliderControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe)
    , _buttonMinX(0)
    , _buttonMaxX(1)
    , _buttonRange(0)
    , _buttonDefaultDragX(0)
    , _dragOffset(0)
    , _buttonY(0)
    , _isMouseCapturedByThis(false)
    , _isActive(false)
{
    std::string name;
    float defaultValue = 0.0f;
    bool hasVariable = false;
    if (xe != NULL) {
        ReadTextures(xe);
        if (WeakPointer<XmlElement> button = xe->GetRequiredChildElement("button")) {
            _buttonMinX = button->GetIntAttribute("minX");
            _buttonMaxX = button->GetIntAttribute("maxX");
            _buttonRange = button->GetIntAttribute("range");
            _buttonDefaultDragX = button->GetIntAttribute("defaultDragX");
        }
        if (WeakPointer<XmlElement> variable = xe->GetRequiredChildElement("variable")) {
            name = variable->GetAttributeValue("name");
            defaultValue = variable->GetFloatAttribute("defaultValue");
            hasVariable = true;
        }
    }
    // Each later check runs even after an earlier one fails, because the new Verify comes first,
    // so every problem is reported. CheckPictures is skipped only when the limits are already
    // wrong.
    bool isValid = Verify(_buttonMinX < _buttonMaxX);
    isValid = isValid && CheckPictures();
    // Keeps the front strip at least a pixel wide even with the button at minX, which Draw
    // asserts.
    isValid = Verify(_buttonMinX + _buttonRange > 0) && isValid;
    isValid = Verify(0.0f <= defaultValue && defaultValue <= 1.0f) && isValid;
    if (!isValid || !hasVariable) {
        // The failed check (or the report of the missing setting) says why;
        // such a slider shows nothing, ignores the mouse and never writes a
        // setting.
        return;
    }
    // Centres the button vertically on the back picture.
    _buttonY = (_backNormalTexture->GetRectangle().height - _buttonNormalTexture->GetRectangle().height) / 2;
    _backChanger = HardPointer<SmoothTextureChanger>(new SmoothTextureChanger(_backNormalTexture, BUTTON_CHANGE_TIME));
    _frontChanger =
        HardPointer<SmoothTextureChanger>(new SmoothTextureChanger(_frontNormalTexture, BUTTON_CHANGE_TIME));
    _buttonChanger =
        HardPointer<SmoothTextureChanger>(new SmoothTextureChanger(_buttonNormalTexture, BUTTON_CHANGE_TIME));
    // Created last, so a non-null _value means the pictures and the changers all exist.
    _value = HardPointer<Variable<float>>(new PermanentGlobalLocalVariable<float>(name, defaultValue));
}

void SliderControl::ReadTextures(const WeakPointer<XmlElement>& xe)
{
    // A missing element leaves all six pictures empty, and CheckPictures then reports it.
    WeakPointer<XmlElement> textures = xe->GetRequiredChildElement("textures");
    if (textures == NULL) {
        return;
    }
    _backNormalTexture = ResourceManager::GetTexture(textures->GetAttributeValue("backNormalId"));
    _backActiveTexture = ResourceManager::GetTexture(textures->GetAttributeValue("backActiveId"));
    _frontNormalTexture = ResourceManager::GetTexture(textures->GetAttributeValue("frontNormalId"));
    _frontActiveTexture = ResourceManager::GetTexture(textures->GetAttributeValue("frontActiveId"));
    _buttonNormalTexture = ResourceManager::GetTexture(textures->GetAttributeValue("buttonNormalId"));
    _buttonActiveTexture = ResourceManager::GetTexture(textures->GetAttributeValue("buttonActiveId"));
}

bool SliderControl::CheckPictures() const
{
    bool hasAll = _backNormalTexture && _backActiveTexture && _frontNormalTexture && _frontActiveTexture &&
                  _buttonNormalTexture && _buttonActiveTexture;
    if (!Verify(hasAll)) {
        return false;
    }
    // range and defaultDragX are both offsets from the button's left edge, so each must fall
    // within the lit button's width.
    bool isValid = Verify(0 <= _buttonRange && _buttonRange < _buttonActiveTexture->GetRectangle().width);
    isValid = Verify(0 <= _buttonDefaultDragX && _buttonDefaultDragX < _buttonActiveTexture->GetRectangle().width) &&
              isValid;
    // The four back and front pictures must match in size, because they are drawn at the same
    // corner and tested with the same mouse offset.
    Rect rect = _backNormalTexture->GetRectangle();
    isValid = Verify(rect.IsEqualToHW(_backActiveTexture->GetRectangle())) && isValid;
    isValid = Verify(rect.IsEqualToHW(_frontNormalTexture->GetRectangle())) && isValid;
    isValid = Verify(rect.IsEqualToHW(_frontActiveTexture->GetRectangle())) && isValid;
    isValid = Verify(_buttonNormalTexture->GetRectangle().height == _buttonActiveTexture->GetRectangle().height) &&
              isValid;
    if (!isValid) {
        return false;
    }
    // The hit tests rely on the active shape covering the normal one.
    for (int x = 0; x < rect.width; ++x) {
        for (int y = 0; y < rect.height; ++y) {
            Point point(x, y);
            if (_frontNormalTexture->IsPointOpaque(point) && !Verify(_backNormalTexture->IsPointOpaque(point))) {
                return false;
            }
            bool needsActive = _frontActiveTexture->IsPointOpaque(point) || _backNormalTexture->IsPointOpaque(point);
            if (needsActive && !Verify(_backActiveTexture->IsPointOpaque(point))) {
                return false;
            }
        }
    }
    return true;
}

// The button and the setting.

int SliderControl::GetButtonX()
{
    float rate = _value->Get();
    // An out-of-range stored value is reported and then clamped.
    if (!Verify(0.0f <= rate && rate <= 1.0f)) {
        rate = std::min(std::max(rate, 0.0f), 1.0f);
    }
    // With minX 10, maxX 110 and a setting of 0.25: 10 + round(100 × 0.25) = 35.
    int buttonX = _buttonMinX + Math::round(static_cast<float>(_buttonMaxX - _buttonMinX) * rate);
    Assert(_buttonMinX <= buttonX && buttonX <= _buttonMaxX);
    return buttonX;
}

void SliderControl::SetButtonX(int buttonX)
{
    if (!Verify(_buttonMinX <= buttonX && buttonX <= _buttonMaxX) || !Verify(_buttonMinX < _buttonMaxX)) {
        return;
    }
    // The inverse of GetButtonX: 35 gives back 0.25. Because callers write back what GetButtonX
    // returned, the setting is kept at whole-pixel steps of the button's travel.
    float rate = static_cast<float>(buttonX - _buttonMinX) / static_cast<float>(_buttonMaxX - _buttonMinX);
    Assert(0.0f <= rate && rate <= 1.0f);
    _value->Set(rate);
}

int SliderControl::ClampButtonX(int buttonX) const { return std::min(std::max(buttonX, _buttonMinX), _buttonMaxX); }

bool SliderControl::IsOpaqueUnderMouse(const TexturePointer& texture, int dx, int dy) const
{
    Point mouse = GetRememberedPos();
    Point corner = GetScreenPos();
    // The texture is drawn at the control's corner plus (dx, dy), so subtracting both gives the
    // pixel under the mouse inside that texture.
    return texture->IsPointOpaque(Point(mouse.x - corner.x - dx, mouse.y - corner.y - dy));
}

bool SliderControl::IsMouseInActive(int buttonX) const
{
    return IsOpaqueUnderMouse(_backActiveTexture, 0, 0) || IsMouseOnActiveButton(buttonX);
}

// The normal shape decides when the slider lights up, and the active shape decides when it goes
// dark.
bool SliderControl::IsMouseInNormal(int buttonX) const
{
    return IsOpaqueUnderMouse(_backNormalTexture, 0, 0) || IsOpaqueUnderMouse(_buttonNormalTexture, buttonX, _buttonY);
}

bool SliderControl::IsMouseOnActiveButton(int buttonX) const
{
    return IsOpaqueUnderMouse(_buttonActiveTexture, buttonX, _buttonY);
}

void SliderControl::Activate()
{
    // The asserts keep Activate and Deactivate strictly alternating.
    Assert(!_isActive);
    _backChanger->SetTexture(_backActiveTexture);
    _frontChanger->SetTexture(_frontActiveTexture);
    _buttonChanger->SetTexture(_buttonActiveTexture);
    _isActive = true;
}

void SliderControl::Deactivate()
{
    Assert(_isActive);
    _backChanger->SetTexture(_backNormalTexture);
    _frontChanger->SetTexture(_frontNormalTexture);
    _buttonChanger->SetTexture(_buttonNormalTexture);
    _isActive = false;
}

// The mouse.

void SliderControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    if (_value == NULL) {
        return;
    }
    int buttonX = GetButtonX();
    // A mouse already captured by another control is left alone.
    if (event->IsMouseCaptured()) {
        Assert(!_isMouseCapturedByThis);
    } else if (_isActive) {
        Assert(!_isMouseCapturedByThis);
        Assert(IsMouseInActive(buttonX));
        event->CaptureMouse();
        _isMouseCapturedByThis = true;
        // Mouse x relative to the control, in the same frame as buttonX.
        int mouseX = GetRememberedPos().x - GetScreenPos().x;
        if (!IsMouseOnActiveButton(buttonX)) {
            // A press on the track: the button jumps to hold the mouse.
            buttonX = ClampButtonX(mouseX - _buttonDefaultDragX);
        }
        // The grab point is kept for the drag. With minX 10 and defaultDragX 6, a track press at
        // 50 puts the button at 44 and the offset at 6, so later moves keep the mouse 6 pixels
        // into the button.
        _dragOffset = mouseX - buttonX;
    } else {
        Assert(!_isMouseCapturedByThis);
        // A press over the slider always follows a move that lit it up.
        Assert(!IsMouseInNormal(buttonX));
    }
    // Stores a jump at once; when there was no jump, this rewrites the current edge.
    SetButtonX(buttonX);
}

void SliderControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (_value == NULL) {
        return;
    }
    int buttonX = GetButtonX();
    // Only the slider that captured the mouse releases it; a capture held elsewhere is left to its
    // owner.
    if (event->IsMouseCaptured() && _isMouseCapturedByThis) {
        event->ReleaseMouse();
        _isMouseCapturedByThis = false;
    } else if (!event->IsMouseCaptured()) {
        Assert(!_isMouseCapturedByThis);
    }
    SetButtonX(buttonX);
}

void SliderControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    if (_value == NULL) {
        return;
    }
    // Stored first so that every hit test below uses this move's position.
    RememberMousePos(event);
    int buttonX = GetButtonX();
    if (event->IsMouseCaptured() && _isMouseCapturedByThis) {
        event->ConfirmCapture();
        // Follows the mouse minus the grab offset, kept within minX .. maxX.
        buttonX = ClampButtonX(GetRememberedPos().x - _dragOffset - GetScreenPos().x);
        Assert(_isActive);
        event->SetPressedCursor();
    } else if (event->IsMouseCaptured()) {
        Assert(!_isActive);
        // Another control is dragging: the slider marks a free move over its normal shape as
        // handled but stays dark.
        if (!event->IsMouseHandled() && IsMouseInNormal(buttonX)) {
            event->SetHandled();
        }
    } else {
        Assert(!_isMouseCapturedByThis);
        if (_isActive) {
            // A move already taken by another control, or one off the active shape, puts the
            // slider out; otherwise the slider keeps the move and shows the active cursor.
            if (event->IsMouseHandled() || !IsMouseInActive(buttonX)) {
                Deactivate();
            } else {
                event->SetHandled();
                event->SetActiveCursor();
            }
        } else if (!event->IsMouseHandled() && IsMouseInNormal(buttonX)) {
            // Lights up only on a move that nothing has handled yet and that lies over the normal
            // shape.
            event->SetHandled();
            event->SetActiveCursor();
            Activate();
        }
    }
    SetButtonX(buttonX);
}

void SliderControl::Draw()
{
    if (_value == NULL) {
        return;
    }
    int buttonX = GetButtonX();
    Point corner = GetScreenPos();
    _backChanger->Draw(corner.x, corner.y);
    // The front shows from the corner up to range pixels past the button's left edge: an edge at
    // 35 with a range of 4 reveals 39 pixels.
    Rect frontRect(corner.x, corner.y, _buttonRange + buttonX, _frontNormalTexture->GetRectangle().height);
    Assert(frontRect.width > 0);
    // The clip is pushed around the front only and popped before the button is drawn.
    Render::device.PushClipRect(frontRect, Render::ClipEdges::All());
    _frontChanger->Draw(corner.x, corner.y);
    Render::device.PopClipRect();
    _buttonChanger->Draw(corner.x + buttonX, corner.y + _buttonY);
    SetButtonX(buttonX);
}

void SliderControl::Update(float dt)
{
    if (_value == NULL) {
        return;
    }
    // The three pictures fade together, since Activate and Deactivate always swap all three at
    // once.
    _backChanger->Update(dt);
    _frontChanger->Update(dt);
    _buttonChanger->Update(dt);
}
