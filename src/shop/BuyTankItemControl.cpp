/*
 * Makes a clickable tank card from its XML. The constructor reads textures, texts, message and
 * timing, and publishes the price. Update counts down the show delay, then advances the swing-in
 * progress and the hover highlight. Draw rotates and fades the card in along the swing spline,
 * then shifts it by RISE times the highlight. The mouse handlers act only once IsReady holds.
 * OnMouseMove records the mouse position used by IsOverItem and sets _isHovered, which OnMouseDown
 * needs before it captures the mouse. OnMouseUp releases a capture only when this card took it.
 */
#include "shop/BuyTankItemControl.h"

#include "Utilites/Int.h"
#include "Utilites/Vec3.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "shop/MoneyText.h"
#include "shop/SqueezedLine.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <algorithm>

namespace {

// Removed in the destructor, so no stale tank type outlives the cards.
const char* const DESCRIPTION_VARIABLE = "temp:BuyTank current tank description";
// Highlight per second: it takes about 0.14 s to go from 0 to 1, about as long as the texture
// changer's 1/7 s fade.
const float HIGHLIGHT_SPEED = 7.0f;
const int RISE = 6;
const int NAME_Y = 208;
const int TANK_PRICE_Y = 33;
const Point IMAGE_AT(8, 60);

} // namespace

BuyTankItemControl::BuyTankItemControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe)
    , _tankType(0)
    , _activeSound("button_active")
    , _pressedSound("button_pressed")
    , _showDelay(0.2f)
    , _showSpeed(2.0f)
    , _showProgress(0.0f)
    , _highlight(0.0f)
    , _isHovered(false)
    , _isMouseCapturedByThis(false)
{
    // The angle starts at 30, overshoots to -5 at half progress and settles at 0.
    _swing.AddKey(0.0f, 30.0f);
    _swing.AddKey(0.5f, -5.0f);
    _swing.AddKey(1.0f, 0.0f);
    _swing.CalculateGradient(false);
    // Without XML the card has no textures, so Draw shows nothing and IsOverItem is never true.
    if (xe == NULL) {
        return;
    }
    _tankType = xe->GetIntAttribute("tankType");
    const std::string price = xe->GetAttributeValue("price");
    _name = ResourceManager::GetString("Tank" + Int::ToString(_tankType) + "DefaultName");
    _priceText = ResourceManager::GetString("TankPriceIs") + MoneyText(Int::Parse(price));
    if (WeakPointer<XmlElement> textures = xe->GetChildElement("textures")) {
        _normal = ResourceManager::GetTexture(textures->GetAttributeValue("normalId"));
        _active = ResourceManager::GetTexture(textures->GetAttributeValue("activeId"));
    }
    if (_normal) {
        _changer.reset(new SmoothTextureChanger(_normal, 1.0f / 7.0f));
    }
    if (WeakPointer<XmlElement> image = xe->GetChildElement("image")) {
        _image = ResourceManager::GetTexture(image->GetAttributeValue("id"));
    }
    if (WeakPointer<XmlElement> message = xe->GetChildElement("message")) {
        _message = message->GetAttributeValue("value");
        _receiver = message->GetAttributeValue("receiver");
    }
    if (WeakPointer<XmlElement> sounds = xe->FindChildElement("sounds")) {
        _activeSound = sounds->GetAttributeValue("activeId");
        _pressedSound = sounds->GetAttributeValue("pressedId");
    }
    if (WeakPointer<XmlElement> show = xe->FindChildElement("show")) {
        _showDelay = show->GetFloatAttribute("delay");
        _showSpeed = show->GetFloatAttribute("speed");
    }
    // The price is published even when textures are missing.
    PermanentStorage::SetLocalInt(Int::ToString(_tankType) + " Tank Price", Int::Parse(price));
}

BuyTankItemControl::~BuyTankItemControl()
{
    if (PermanentStorage::IsLoaded() && PermanentStorage::IsLocalNameDefined(DESCRIPTION_VARIABLE)) {
        PermanentStorage::UndefLocalName(DESCRIPTION_VARIABLE);
    }
}

void BuyTankItemControl::Update(float dt)
{
    // Highlight and progress stay frozen during the delay. The frame that ends the delay does not
    // advance them yet.
    if (_showDelay > 0.0f) {
        _showDelay = std::max(0.0f, _showDelay - dt);
        return;
    }
    if (_changer) {
        _changer->Update(dt);
    }
    _highlight = _isHovered ? std::min(1.0f, _highlight + HIGHLIGHT_SPEED * dt)
                            : std::max(0.0f, _highlight - HIGHLIGHT_SPEED * dt);
    // Example: at the default speed of 2 the swing-in takes 0.5 s.
    if (_showProgress < 1.0f) {
        _showProgress = std::min(1.0f, _showProgress + _showSpeed * dt);
    }
}

void BuyTankItemControl::Draw()
{
    if (_showDelay > 0.0f || !_normal) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    const Point at = GetScreenPos();
    const Rect normal = _normal->GetRectangle();
    // The card is rotated about the centre of its content area, which is the texture less margins
    // of 6 and 9 and shifted 9 down. After the swing it is only translated, offset on y by RISE
    // times the highlight.
    const float cw = static_cast<float>(normal.width - 6);
    const float ch = static_cast<float>(normal.height - 9);
    device.PushMatrix();
    if (_showProgress < 1.0f) {
        device.Translate(static_cast<float>(at.x) + cw / 2.0f, static_cast<float>(at.y) + ch / 2.0f + 9.0f);
        device.Rotate(Vec3(0.0f, 0.0f, 1.0f), _swing.GetValue(_showProgress));
        device.Translate(-cw / 2.0f, -ch / 2.0f - 9.0f);
        device.PushAlpha(_showProgress);
        DrawContent();
        device.PopAlpha();
    } else {
        device.Translate(static_cast<float>(at.x), static_cast<float>(at.y) + static_cast<float>(RISE) * _highlight);
        DrawContent();
    }
    device.PopMatrix();
}

void BuyTankItemControl::DrawContent()
{
    Render::RenderDevice& device = Render::device;
    if (_changer) {
        _changer->Draw(0, 0);
    }
    // Image and texts fade from 0.8 to full alpha as the highlight grows.
    device.PushAlpha(0.8f + 0.2f * _highlight);
    if (_image) {
        _image->Draw(IMAGE_AT.x, IMAGE_AT.y);
    }
    const int width = _normal->GetRectangle().width;
    // Name and price are centred on the content width, and the name is squeezed to fit the card
    // minus 12.
    const int centre = (width - 6) / 2;
    SqueezedLine::Print(_name, "White_17", centre, NAME_Y, width - 12);
    device.SetCurrentFont("Orange_15");
    device.PrintString(static_cast<float>(centre), static_cast<float>(TANK_PRICE_Y), _priceText, 1.0f,
                       Render::TEXT_ALIGN_CENTER, false);
    device.PopAlpha();
}

bool BuyTankItemControl::IsOverItem() const
{
    const Point at = GetScreenPos();
    // Uses the mouse position stored by the last move and hits only opaque pixels of the normal
    // texture.
    return _normal && _normal->IsPointOpaque(Point(_mouse.x - at.x, _mouse.y - at.y));
}

void BuyTankItemControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    _mouse = event->GetMousePos();
    if (!IsReady()) {
        return;
    }
    // While any control holds the mouse, only the capturing card confirms the capture. Other cards
    // under the mouse just mark it handled.
    if (event->IsMouseCaptured()) {
        if (_isMouseCapturedByThis) {
            event->ConfirmCapture();
            event->SetPressedCursor();
        } else if (!event->IsMouseHandled() && IsOverItem()) {
            event->SetHandled();
        }
        return;
    }
    if (!event->IsMouseHandled() && IsOverItem()) {
        event->SetHandled();
        event->SetActiveCursor();
        if (!_isHovered) {
            if (_changer && _active) {
                _changer->SetTexture(_active);
            }
            _isHovered = true;
            Sound::GetSoundSystem().PlaySample(_activeSound);
        }
        // The hovered type is published only while "Help alpha mover" is not registered. Leaving
        // the card always writes -1.
        if (!MessageServer::IsReceiverRegistered("Help alpha mover")) {
            PermanentStorage::SetLocalInt(DESCRIPTION_VARIABLE, _tankType);
        }
    } else if (_isHovered) {
        if (_changer) {
            _changer->SetTexture(_normal);
        }
        _isHovered = false;
        PermanentStorage::SetLocalInt(DESCRIPTION_VARIABLE, -1);
    }
}

void BuyTankItemControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    if (!IsReady() || event->IsMouseCaptured()) {
        return;
    }
    // A press counts only while the card is hovered, a state that only OnMouseMove sets.
    Assert(!_isMouseCapturedByThis);
    if (!_isHovered) {
        return;
    }
    _isMouseCapturedByThis = true;
    event->CaptureMouse();
    // The type is stored before the message goes out, so the receiver can read which tank was
    // chosen.
    PermanentStorage::SetLocalInt("temp:BuyTank current tank", _tankType);
    MessageServer::SendMessage(_receiver, _message);
    Sound::GetSoundSystem().PlaySample(_pressedSound);
}

void BuyTankItemControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (!IsReady()) {
        return;
    }
    // Only the card that captured the mouse releases it.
    if (event->IsMouseCaptured()) {
        if (_isMouseCapturedByThis) {
            event->ReleaseMouse();
            _isMouseCapturedByThis = false;
        }
    } else {
        Assert(!_isMouseCapturedByThis);
    }
}
