/*
 * Runs the first-tank chooser. The constructor turns each "card" element into a Card with its
 * textures and places, plus a start delay equal to its order. "run animation" starts the per-frame
 * Card::Update, which flies the cards in one by one and then fades each card's glow toward its
 * hover state. Once the control is choosable, mouse moves set each card's hover flag, and a click
 * reads those flags to pick one card. Draw paints the background, then for each card a shadow pass
 * and a card pass inside a depth band that moves 300 back per card.
 */
#include "shop/FirstAquascapeChooseControl.h"

#include "Utilites/Spline.h"
#include "Utilites/Int.h"
#include "Utilites/Vec3.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Units per second for the delay countdown and for the glow fade in both directions: card 2 starts
// with delay 2 and waits 2 / 4 = 0.5 s, and a glow goes from 0 to 1 in 0.25 s. The fly itself adds
// plain dt, so it lasts one second.
const float SPEED = 4.0f;
const char* const AQUASCAPE_NAME_FONT = "White_17";

void DrawIfLoaded(const UsingPointer<Render::Texture>& texture, int x, int y)
{
    if (texture) {
        texture->Draw(x, y);
    }
}

Rect SizeOf(const UsingPointer<Render::Texture>& texture) { return texture ? texture->GetRectangle() : Rect(); }

} // namespace

void FirstAquascapeChooseControl::Card::Update(float dt)
{
    // A card goes from FLYING to RESTING and then between RESTING and HOVERED; _progress is the
    // fly position while flying and the glow amount afterwards.
    if (_state == FLYING) {
        _delay -= SPEED * dt;
        if (_delay >= 0.0f) {
            return;
        }
        _delay = 0.0f;
        // The launch sound plays once per card, on the first frame after its delay runs out; that
        // frame also advances the fly by the whole dt.
        if (!_soundPlayed) {
            _soundPlayed = true;
            Sound::GetSoundSystem().PlaySample("FirstTankChoosePanelMoving");
        }
        _progress += dt;
        if (_progress > 1.0f) {
            // The card lands with progress 1, which RESTING then fades toward 0 unless a mouse
            // move puts it under the mouse.
            _progress = 1.0f;
            _state = RESTING;
        }
    } else if (_state == RESTING) {
        _progress = std::max(0.0f, _progress - SPEED * dt);
    } else {
        _progress = std::min(1.0f, _progress + SPEED * dt);
    }
}

void FirstAquascapeChooseControl::Card::UpdateHover(int mx, int my)
{
    if (_state == FLYING) {
        return;
    }
    // Hit test against the normal panel's size: with x 50 and width 100, mouse x 51 to 149 counts,
    // because the inequalities are strict. A missing panel texture gives a width of 0, which
    // nothing hits.
    const Rect size = SizeOf(_panelNormal);
    const int w = size.width;
    const int h = size.height;
    _isHovered = std::abs(mx - w / 2 - _x) < w / 2 && std::abs(my - h / 2 - _y) < h / 2;
    // The hover sound plays only on the change from RESTING, not on every move over the card.
    if (_isHovered && _state == RESTING) {
        _state = HOVERED;
        Sound::GetSoundSystem().PlaySample("FirstTankChooseBottomActive");
    } else if (!_isHovered) {
        _state = RESTING;
    }
}

void FirstAquascapeChooseControl::Card::Draw(float z)
{
    if (_state == FLYING) {
        DrawFlying(z);
    } else {
        DrawPlaced(z);
    }
}

void FirstAquascapeChooseControl::Card::DrawName()
{
    Render::RenderDevice& device = Render::device;
    device.SetCurrentFont(AQUASCAPE_NAME_FONT);
    const int w = SizeOf(_panelNormal).width;
    // Centres the name across the panel width. _nameY is a screen position, so _y is taken off,
    // because the caller has already moved the origin to the card.
    const int width = device.GetStringWidth(_name, AQUASCAPE_NAME_FONT);
    device.PrintString(static_cast<float>((w - width) / 2), static_cast<float>(_nameY - _y), _name, 1.0f,
                       Render::TEXT_ALIGN_LEFT, false);
}

void FirstAquascapeChooseControl::Card::DrawFlying(float z)
{
    Render::RenderDevice& device = Render::device;
    const Rect size = SizeOf(_panelNormal);
    const float w = static_cast<float>(size.width);
    const float h = static_cast<float>(size.height);
    // e is the eased fly. At e = 0 the card is turned -180 degrees about the X and Z axes and
    // scaled 0.3; at e = 1 it is unturned and scaled 1.05, which equals DrawPlaced's 1 + 0.05 * g
    // at g = 1.
    const float e = ease(_progress, 0.4f, 0.4f);
    const float a = 180.0f * e - 180.0f;
    device.EnableDepth(true);
    device.PushMatrix();
    // The scale and the rotations act around the card centre at depth z: move there, transform,
    // then move back.
    device.Translate(static_cast<float>(_x) + w / 2.0f, static_cast<float>(_y) + h / 2.0f, z);
    device.Scale(0.3f + 0.75f * e);
    device.Rotate(Vec3(1.0f, 0.0f, 0.0f), a);
    device.Rotate(Vec3(0.0f, 0.0f, 1.0f), a);
    device.Translate(-w / 2.0f, -h / 2.0f, -z);
    device.PushAlpha(ease(e, 0.7999f, 0.2f));
    // The z = 0 pass draws the card lit. The other pass draws only the shadow, pushed by z, with
    // an offset that grows to (10, -20). The name is drawn in both passes.
    if (z == 0.0f) {
        DrawIfLoaded(_panelActive, 0, 0);
        device.Translate(0.0f, 0.0f, -1.0f);
        DrawIfLoaded(_iconActive, _ix - _x, _iy - _y);
    } else {
        device.Translate(0.0f, 0.0f, z);
        DrawIfLoaded(_shadow, static_cast<int>(10.0f * e), static_cast<int>(-20.0f * e));
    }
    device.Translate(0.0f, 0.0f, -4.0f);
    DrawName();
    device.PopAlpha();
    device.PopMatrix();
    device.EnableDepth(false);
}

void FirstAquascapeChooseControl::Card::DrawPlaced(float z)
{
    Render::RenderDevice& device = Render::device;
    const Rect size = SizeOf(_panelNormal);
    const float w = static_cast<float>(size.width);
    const float h = static_cast<float>(size.height);
    // g is the eased glow; the panel grows by up to 5 percent around its centre.
    const float g = ease(_progress, 0.2f, 0.2f);
    device.PushMatrix();
    device.Translate(static_cast<float>(_x) + w / 2.0f, static_cast<float>(_y) + h / 2.0f, z);
    device.Scale(1.0f + 0.05f * g);
    device.Translate(-w / 2.0f, -h / 2.0f, -z);
    // Each layer steps further along z (-1, -3, -6, -10 and -15 in total), so the depth test keeps
    // the normal panel, lit panel, normal icon, lit icon and name in that order. The lit layers
    // are drawn at alpha g over the normal ones.
    if (z == 0.0f) {
        device.Translate(0.0f, 0.0f, -1.0f);
        DrawIfLoaded(_panelNormal, 0, 0);
        device.PushAlpha(g);
        device.Translate(0.0f, 0.0f, -2.0f);
        DrawIfLoaded(_panelActive, 0, 0);
        device.PopAlpha();
        device.Translate(0.0f, 0.0f, -3.0f);
        DrawIfLoaded(_iconNormal, _ix - _x, _iy - _y);
        device.PushAlpha(g);
        device.Translate(0.0f, 0.0f, -4.0f);
        DrawIfLoaded(_iconActive, _ix - _x, _iy - _y);
        device.PopAlpha();
        device.Translate(0.0f, 0.0f, -5.0f);
        DrawName();
    } else {
        device.Translate(0.0f, 0.0f, z);
        // The shadow offset goes from (5, -10) when unlit to (10, -20) at full glow, the same
        // place a landed flying shadow ends.
        DrawIfLoaded(_shadow, static_cast<int>(5.0f + 5.0f * g), static_cast<int>(-10.0f - 10.0f * g));
    }
    device.PopMatrix();
}

FirstAquascapeChooseControl::FirstAquascapeChooseControl(const WeakPointer<Control>& parent,
                                                         const WeakPointer<XmlElement>& xe)
    : SingleTextureControl(parent, xe)
    , MessageReceiver(xe)
    , _closeMessage("null")
    , _closeReceiver("null")
    , _state(WAITING)
{
    // Without an element the control keeps no cards and keeps the "null" close target.
    if (xe == NULL) {
        return;
    }
    WeakPointer<XmlElement> onClose = xe->GetChildElement("onClose");
    if (onClose != NULL) {
        if (onClose->HasAttribute("message")) {
            _closeMessage = onClose->GetAttributeValue("message");
        }
        if (onClose->HasAttribute("receiver")) {
            _closeReceiver = onClose->GetAttributeValue("receiver");
        }
    }
    int index = 0;
    for (WeakPointer<XmlElement> c = xe->GetChildElement("card"); c != NULL; c = c->GetNextElement("card")) {
        Card card;
        card._panelNormal = ResourceManager::GetTexture(c->GetAttributeValue("panelNormal"));
        card._panelActive = ResourceManager::GetTexture(c->GetAttributeValue("panelActive"));
        card._iconNormal = ResourceManager::GetTexture(c->GetAttributeValue("iconNormal"));
        card._iconActive = ResourceManager::GetTexture(c->GetAttributeValue("iconActive"));
        // Every card shares the same shadow texture.
        card._shadow = ResourceManager::GetTexture("ChoseFirstTankPanelShadow");
        card._x = c->GetIntAttribute("x");
        card._y = c->GetIntAttribute("y");
        card._ix = c->GetIntAttribute("Ix");
        card._iy = c->GetIntAttribute("Iy");
        card._nameY = c->GetIntAttribute("tPosY");
        card._message = c->GetAttributeValue("message");
        card._name = ResourceManager::GetString(c->GetAttributeValue("tankName"));
        // Cards launch in element order: the first has no delay, the next waits 1 unit, and so on.
        card._delay = static_cast<float>(index++);
        _cards.push_back(card);
    }
}

void FirstAquascapeChooseControl::AcceptMessage(const std::string& message)
{
    // Starts the fly-in; until then Update leaves the cards alone and Draw shows only the
    // background.
    if (message == "run animation") {
        _state = FLYING_IN;
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

void FirstAquascapeChooseControl::Update(float dt)
{
    if (_state == WAITING) {
        return;
    }
    for (Card& card : _cards) {
        card.Update(dt);
    }
    // The screen becomes choosable as soon as the first card lands, not when all of them have;
    // with no cards it stays in FLYING_IN.
    if (_state == FLYING_IN) {
        for (const Card& card : _cards) {
            if (card._state != Card::FLYING) {
                _state = CHOOSABLE;
                break;
            }
        }
    }
}

void FirstAquascapeChooseControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    if (_state != CHOOSABLE) {
        return;
    }
    RememberMousePos(event);
    const Point mouse = event->GetMousePos();
    // When several cards are under the mouse, the last one in order wins. With none, 0 is stored,
    // and the value is rewritten on every move while the screen is choosable.
    int selection = 0;
    for (Card& card : _cards) {
        card.UpdateHover(mouse.x, mouse.y);
        if (card._state != Card::FLYING && card._isHovered) {
            event->SetActiveCursor();
            selection = utils::StringToInt(card._message);
        }
    }
    PermanentStorage::SetLocalInt("temp:FirstTankSelection", selection);
}

void FirstAquascapeChooseControl::OnMouseDown(const WeakPointer<MouseDownEvent>& /*event*/)
{
    // The choice uses the hover flags from the last mouse move, not the click position.
    if (_state != CHOOSABLE) {
        return;
    }
    for (const Card& card : _cards) {
        // Setting CHOSEN skips the remaining cards, so one click sends the close message at most
        // once, even over overlapping cards, and later clicks return at the state check.
        if (!card._isHovered || _state == CHOSEN) {
            continue;
        }
        _state = CHOSEN;
        PermanentStorage::SetGlobalString("temp:Current Tank", card._message);
        PermanentStorage::SetLocalString("Current Tank", card._message);
        MessageServer::SendMessage(_closeReceiver, _closeMessage);
        Sound::GetSoundSystem().PlaySample("FirstTankChooseBottomPressed");
    }
}

void FirstAquascapeChooseControl::Draw()
{
    DrawTexture();
    if (_state == WAITING) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    for (std::size_t i = 0; i < _cards.size(); ++i) {
        // For each card the shadow pass (z 200) comes before the card pass (z 0). Card i sits 600
        // - 300 * i deep, so cards 0, 1 and 2 get 600, 300 and 0.
        for (float z : {200.0f, 0.0f}) {
            device.EnableDepth(true);
            device.PushMatrix();
            device.Translate(0.0f, 0.0f, 600.0f - 300.0f * static_cast<float>(i));
            _cards[i].Draw(z);
            device.PopMatrix();
            device.EnableDepth(false);
        }
    }
}
