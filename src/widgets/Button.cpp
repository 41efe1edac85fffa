/*
 * A button takes its position, textures, messages, sounds and context-help name from XML, and
 * shows its state through a SmoothTextureChanger that fades between the normal, active, pressed
 * and disabled pictures. Mouse calls from its owner set the over and down flags. A press can send
 * onDownMsg, and a release over the held button sends onPressedMsg to the named receiver through
 * MessageServer. AcceptCommand lets the owner ask about the state, enable or disable the button,
 * and start flashing.
 */
#include "widgets/Button.h"

#include "Utilites/String.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

namespace {

// The sample name used for each sound that the XML leaves out.
const char* const NO_SOUND = "null";
const float FLASH_PERIOD = 1.0f;
const float FLASH_MAX_ALPHA = 0.7f;

void PlaySound(const std::string& name)
{
    Sound::GetSoundSystem().PlaySample(name, Sound::SoundSystemImpl::DEFAULT_PAN, false);
}

} // namespace

Button::Button(const WeakPointer<XmlElement>& xe)
    : _isEnabled(true)
    , _isOver(false)
    , _isDown(false)
    , _overSound(NO_SOUND)
    , _downSound(NO_SOUND)
    , _pressedSound(NO_SOUND)
{
    // Without XML every texture stays empty; HitTest then always fails, so the button never takes
    // the mouse.
    if (Verify(xe != NULL)) {
        _position = xe->ReadPoint();
        _normalTexture = ResourceManager::GetTexture(xe->GetAttributeValue("normal"));
        _activeTexture = ResourceManager::GetTexture(xe->GetAttributeValue("active"));
        _pressedTexture = ResourceManager::GetTexture(xe->GetAttributeValue("pressed"));
        // Without the attribute the disabled texture stays empty.
        if (xe->HasAttribute("disabled")) {
            _disabledTexture = ResourceManager::GetTexture(xe->GetAttributeValue("disabled"));
        }
        _receiver = xe->GetAttributeValue("receiver");
        _downMessage = xe->GetStringAttributeOr("onDownMsg", "");
        _pressedMessage = xe->GetStringAttributeOr("onPressedMsg", "");
        WeakPointer<XmlElement> contextHelp = xe->GetChildElement("contextHelp");
        if (contextHelp != NULL) {
            _name = contextHelp->GetAttributeValue("templateName");
        }
        WeakPointer<XmlElement> sounds = xe->GetChildElement("sounds");
        if (sounds != NULL) {
            _overSound = sounds->GetStringAttributeOr("onOver", NO_SOUND);
            _downSound = sounds->GetStringAttributeOr("onDown", NO_SOUND);
            _pressedSound = sounds->GetStringAttributeOr("onPressed", NO_SOUND);
        }
    }
    // The changer is created even without XML, so Draw and Update always have one.
    _textureChanger = HardPointer<SmoothTextureChanger>(new SmoothTextureChanger(_normalTexture, BUTTON_CHANGE_TIME));
}

void Button::ChangeTexture(const TexturePointer& texture)
{
    // While the button is disabled, mouse calls leave its disabled picture in place.
    if (_isEnabled) {
        _textureChanger->SetTexture(texture);
    }
}

void Button::Send(const std::string& message) const { MessageServer::SendMessage(_receiver, message); }

void Button::Draw() { _textureChanger->Draw(_position.x, _position.y); }

void Button::DrawNormalAt(int x, int y) const
{
    if (_normalTexture) {
        _normalTexture->Draw(_position.x + x, _position.y + y);
    }
}

void Button::Update(float dt) { _textureChanger->Update(dt); }

bool Button::HitTest(int x, int y)
{
    if (!_isEnabled || !_normalTexture) {
        return false;
    }
    // The point is made relative to the button and tested on opaque pixels, so transparent corners
    // do not hit.
    return _normalTexture->IsPointOpaque(Point(x, y) - _position);
}

void Button::OnMouseEnter()
{
    _isOver = true;
    if (_isEnabled) {
        ChangeTexture(_activeTexture);
        PlaySound(_overSound);
    }
}

void Button::OnMouseLeave()
{
    // Only the over flag is cleared; the down flag stays, so a release away from the button sends
    // nothing.
    _isOver = false;
    ChangeTexture(_normalTexture);
}

void Button::OnMouseDown()
{
    if (_isEnabled) {
        ChangeTexture(_pressedTexture);
        // Back over a held button: pressed again, but no second message.
        if (!_downMessage.empty() && !_isDown) {
            Send(_downMessage);
        }
        // On the first press the earlier enter has set the over flag, so the sound plays; coming
        // back over the held button after a leave, the flag is false and the press is silent.
        if (_isOver) {
            PlaySound(_downSound);
        }
    }
    // The manager sends a press only to a button under the mouse, so the button counts as hovered
    // from here on.
    _isOver = true;
    _isDown = true;
}

void Button::OnMouseUp()
{
    // Only a release over the held button counts as a press; any other release shows the normal
    // picture.
    if (_isOver && _isDown) {
        if (_isEnabled) {
            ChangeTexture(_activeTexture);
            if (!_pressedMessage.empty()) {
                Send(_pressedMessage);
                // The pressed sound plays only together with a pressed message.
                PlaySound(_pressedSound);
            }
        }
    } else {
        ChangeTexture(_normalTexture);
    }
    _isDown = false;
}

bool Button::AcceptCommand(const std::string& command)
{
    if (command == "down?") {
        // A button counts as down only while it is over, held and enabled.
        return _isOver && _isDown && _isEnabled;
    }
    if (command == "enable?") {
        return _isEnabled;
    }
    std::string value = command;
    // "enable=true" enables the button; any other value, such as "enable=no", disables it.
    if (String::RemoveHead(value, "enable=")) {
        if (value == "true") {
            _isEnabled = true;
            // SetTexture is called directly, so the picture changes whatever the enabled state was
            // before.
            _textureChanger->SetTexture(_normalTexture);
        } else {
            // A button without a disabled picture reports the empty texture.
            _textureChanger->SetTexture(_disabledTexture);
            _isEnabled = false;
        }
        return true;
    }
    if (command == "start flashing") {
        // The button flashes between its normal and active pictures.
        _textureChanger->SetFlashing(_normalTexture, _activeTexture, FLASH_PERIOD, FLASH_MAX_ALPHA);
        return true;
    }
    // Unknown commands give false, so the owner can tell that the command was not taken.
    return false;
}
