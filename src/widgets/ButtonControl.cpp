/*
 * Runs the four-state button: the constructor reads pictures, sounds and optional flashing, and
 * the mouse handlers move the state between normal, active, pressed and disabled. A press over the
 * active picture (or over the disabled one, without a state change) takes the mouse capture, and
 * the release gives it back; each handler checks who holds it. Hit tests use the position
 * remembered by OnMouseMove. Each state change hands its picture to the shared texture changer
 * that Draw and Update drive.
 */
#include "widgets/ButtonControl.h"

#include "controls/InputEvents.h"
#include "controls/SoundSystem.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

namespace {

const char* const DEFAULT_ACTIVE_SOUND = "button_active";
const char* const DEFAULT_PRESSED_SOUND = "button_pressed";

void PlayButtonSound(const std::string& name)
{
    Sound::GetSoundSystem().PlaySample(name, Sound::SoundSystemImpl::DEFAULT_PAN, false);
}

} // namespace

ButtonControl::ButtonControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe)
    , _state(NORMAL_STATE)
    , _isMouseCapturedByThis(false)
    , _activeSound(DEFAULT_ACTIVE_SOUND)
    , _pressedSound(DEFAULT_PRESSED_SOUND)
{
    if (xe != NULL) {
        // A button without its pictures (named as missing) draws nothing and
        // is never hit.
        if (WeakPointer<XmlElement> textures = xe->GetRequiredChildElement("textures")) {
            _normalTexture = ResourceManager::GetTexture(textures->GetAttributeValue("normalId"));
            _activeTexture = ResourceManager::GetTexture(textures->GetAttributeValue("activeId"));
            _pressedTexture = ResourceManager::GetTexture(textures->GetAttributeValue("pressedId"));
            if (textures->HasAttribute("disabledId")) {
                _disabledTexture = ResourceManager::GetTexture(textures->GetAttributeValue("disabledId"));
            }
        }
        WeakPointer<XmlElement> sounds = xe->GetChildElement("sounds");
        // Once the child exists both names come from it, so it replaces both defaults.
        if (sounds != NULL) {
            _activeSound = sounds->GetAttributeValue("activeId");
            _pressedSound = sounds->GetAttributeValue("pressedId");
        }
    }
    // Built even without an element, so Draw, Update and every state change always have a changer;
    // it starts on the normal picture.
    _textureChanger = HardPointer<SmoothTextureChanger>(new SmoothTextureChanger(_normalTexture, BUTTON_CHANGE_TIME));
    if (xe != NULL) {
        WeakPointer<XmlElement> flashing = xe->GetChildElement("flashing");
        if (flashing != NULL) {
            // Needs the changer just built.
            _textureChanger->SetFlashing(_normalTexture, _activeTexture, flashing->GetFloatAttribute("period"),
                                         flashing->GetFloatAttribute("maxAlpha"));
        }
    }
}

bool ButtonControl::IsMouseIn(const TexturePointer& texture)
{
    // The remembered screen position minus the button's gives a point in the picture; with no
    // usable shape the mouse is never in.
    const TexturePointer& shape = ShapeOf(texture);
    return shape && shape->IsPointOpaque(GetRememberedPos() - GetScreenPos());
}

const ButtonControl::TexturePointer& ButtonControl::ShapeOf(const TexturePointer& texture) const
{
    // The asked picture if it loaded, else the first loaded one of normal, active, pressed and
    // disabled. For example, a failed pressed picture with a loaded normal one gives the normal
    // one. If none loaded, the asked one comes back as it is.
    if (texture && !texture->HasFailedToLoad()) {
        return texture;
    }
    for (const TexturePointer* other : {&_normalTexture, &_activeTexture, &_pressedTexture, &_disabledTexture}) {
        if (*other && !(*other)->HasFailedToLoad()) {
            return *other;
        }
    }
    return texture;
}

bool ButtonControl::IsMouseInNormalButton() { return IsMouseIn(_normalTexture); }

bool ButtonControl::IsMouseInActiveButton() { return IsMouseIn(_activeTexture); }

bool ButtonControl::IsMouseInPressedButton() { return IsMouseIn(_pressedTexture); }

bool ButtonControl::IsMouseInDisabledButton() { return IsMouseIn(_disabledTexture); }

void ButtonControl::ChangeState(State state, const TexturePointer& texture)
{
    _state = state;
    // The state changes even without a picture for it; the changer is then left as it was.
    if (texture) {
        _textureChanger->SetTexture(texture);
    }
}

void ButtonControl::SetNormalState() { ChangeState(NORMAL_STATE, _normalTexture); }

void ButtonControl::SetActiveState()
{
    ChangeState(ACTIVE_STATE, _activeTexture);
    PlayButtonSound(_activeSound);
}

void ButtonControl::SetPressedState()
{
    ChangeState(PRESSED_STATE, _pressedTexture);
    PlayButtonSound(_pressedSound);
}

void ButtonControl::SetDisabledState()
{
    // Without a disabled picture the check fails and the state stays.
    if (!Verify(_disabledTexture != NULL)) {
        return;
    }
    ChangeState(DISABLED_STATE, _disabledTexture);
}

void ButtonControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    Assert(!_isMouseCapturedByThis);
    if (event->IsMouseCaptured()) {
        return;
    }
    switch (_state) {
    case NORMAL_STATE:
        // A free move over the button would have lit it.
        Assert(!IsMouseInNormalButton());
        break;
    // Only a lit button can be pressed; the capture marks the held mouse as this button's for the
    // moves and the release that follow.
    case ACTIVE_STATE:
        Assert(IsMouseInActiveButton());
        event->CaptureMouse();
        _isMouseCapturedByThis = true;
        SetPressedState();
        break;
    case PRESSED_STATE:
        Assert(false);
        break;
    case DISABLED_STATE:
        // A disabled button swallows the click and stays as it is.
        if (IsMouseInDisabledButton()) {
            event->CaptureMouse();
            _isMouseCapturedByThis = true;
        }
        break;
    }
}

void ButtonControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (!event->IsMouseCaptured()) {
        Assert(!_isMouseCapturedByThis);
        return;
    }
    if (!_isMouseCapturedByThis) {
        return;
    }
    event->ReleaseMouse();
    _isMouseCapturedByThis = false;
    // A held button is pressed or, when dragged off its picture, normal; a disabled one only lets
    // the capture go.
    switch (_state) {
    case NORMAL_STATE:
    case PRESSED_STATE:
        // Released, the button is normal; the next move lights it again
        // while the mouse is still over it.
        SetNormalState();
        break;
    case ACTIVE_STATE:
        Assert(false);
        break;
    case DISABLED_STATE:
        break;
    }
}

bool ButtonControl::ReleaseEndsClick(const WeakPointer<MouseUpEvent>& event)
{
    // A drag off the button makes it normal before the release: only a
    // release over the pressed button is a click.
    const bool wasPressed = _state == PRESSED_STATE;
    // Both are read before the base handling, which releases the capture and sets the normal
    // state. Pressed and captured gives true, while a release after a drag off gives false though
    // the capture is still let go.
    const bool wasCaptured = event->IsMouseCaptured();
    ButtonControl::OnMouseUp(event);
    if (!wasPressed || !wasCaptured) {
        return false;
    }
    Assert(!event->IsMouseCaptured());
    return true;
}

void ButtonControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // Remembered first, so every IsMouseIn test below uses this move's position.
    RememberMousePos(event);
    MouseMoveEvent& move = *event;
    // Held by this button: only the pressed look follows the mouse, and the button never becomes
    // active while held.
    if (move.IsMouseCaptured() && _isMouseCapturedByThis) {
        move.ConfirmCapture();
        switch (_state) {
        case NORMAL_STATE:
            // Dragged off while held: back over the picture, pressed again.
            if (!move.IsMouseHandled() && IsMouseInNormalButton()) {
                SetPressedState();
                move.SetPressedCursor();
            }
            break;
        case PRESSED_STATE:
            // Off the pressed picture, or on a move another control took, it turns normal without
            // a sound until the mouse comes back.
            if (!move.IsMouseHandled() && IsMouseInPressedButton()) {
                move.SetPressedCursor();
            } else {
                SetNormalState();
            }
            break;
        case ACTIVE_STATE:
            Assert(false);
            break;
        case DISABLED_STATE:
            break;
        }
        return;
    }
    // Another control holds the mouse: the button does not light up, but a move over its picture
    // is marked handled.
    if (move.IsMouseCaptured()) {
        switch (_state) {
        case NORMAL_STATE:
            if (!move.IsMouseHandled() && IsMouseInNormalButton()) {
                move.SetHandled();
            }
            break;
        case DISABLED_STATE:
            if (!move.IsMouseHandled() && IsMouseInDisabledButton()) {
                move.SetHandled();
            }
            break;
        case ACTIVE_STATE:
        case PRESSED_STATE:
            Assert(false);
            break;
        }
        return;
    }
    Assert(!_isMouseCapturedByThis);
    // Free mouse: an unhandled move over the normal picture lights the button with sound and
    // cursor; a move off it, or an already handled one, puts it back to normal.
    switch (_state) {
    case NORMAL_STATE:
        if (!move.IsMouseHandled() && IsMouseInNormalButton()) {
            move.SetHandled();
            move.SetActiveCursor();
            SetActiveState();
        }
        break;
    case ACTIVE_STATE:
        if (!move.IsMouseHandled() && IsMouseInActiveButton()) {
            move.SetHandled();
            move.SetActiveCursor();
        } else {
            SetNormalState();
        }
        break;
    case DISABLED_STATE:
        if (!move.IsMouseHandled() && IsMouseInDisabledButton()) {
            move.SetHandled();
        }
        break;
    case PRESSED_STATE:
        Assert(false);
        break;
    }
}

const ButtonControl::TexturePointer& ButtonControl::GetStateTexture() const
{
    switch (_state) {
    case ACTIVE_STATE:
        return _activeTexture;
    case PRESSED_STATE:
        return _pressedTexture;
    case DISABLED_STATE:
        return _disabledTexture;
    case NORMAL_STATE:
        break;
    }
    return _normalTexture;
}

void ButtonControl::Draw()
{
    Point at = GetScreenPos();
    _textureChanger->Draw(at.x, at.y);
}

void ButtonControl::Update(float dt) { _textureChanger->Update(dt); }
