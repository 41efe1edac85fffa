/*
 * Implements the sell basket. It reads its lid animation, textures, flight and help templates,
 * decides with a pixel hit test whether the mouse is over it, opens and closes the lid over time
 * and draws its layers. OnMouseMove and Update decide _over. Entering asks the tank for the held
 * item's icon, and LetIconGo drops it and sends "basket out" once. Shop messages move the icon
 * through freeze, then unfreeze or a flight started by PlayAnimation. Draw stacks back, lid, front
 * and icon so a flying icon goes behind the front once it has dropped in.
 */
#include "shop/BasketControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "aquarium/IntoBasketMover.h"
#include "controls/ControlFactory.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/ResourceManager.h"
#include "shop/TankVariables.h"
#include "xml/XmlElement.h"

#include <algorithm>

namespace {

// The frame of the fully open lid, which counts for the hit test once the
// mouse is over the basket.
const int OPEN_LID_FRAME = 30;
// Used until a positive "time" is read; a non-positive one is reported and this value stays.
const float DEFAULT_LID_TIME = 0.25f;

} // namespace

BasketControl::BasketControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , MessageReceiver(xe)
    , _animationTime(DEFAULT_LID_TIME)
    , _over(false)
    , _lid(0.0f)
    , _tankHoldsOver(false)
{
    // Without XML the basket keeps its defaults: no textures, no lid and no flight.
    if (Verify(xe != NULL)) {
        ReadSettings(xe);
    }
}

BasketControl::~BasketControl()
{
    // LetIconGo may message the tank; an assertion failure raised there is swallowed so it cannot
    // leave the destructor.
    try {
        LetIconGo();
    } catch (const AssertionFailedException&) {
    }
}

void BasketControl::ReadSettings(const WeakPointer<XmlElement>& xe)
{
    // A section that comes back null leaves its settings at their defaults.
    WeakPointer<XmlElement> animation = xe->GetRequiredChildElement("animation");
    if (animation != NULL) {
        const std::string animationId = animation->GetAttributeValue("animationId");
        _animation = ResourceManager::GetAnimation(animationId);
        _lidOffset = animation->ReadPoint();
        const float time = animation->GetFloatAttribute("time");
        if (Verify(time > 0.0f)) {
            _animationTime = time;
        }
        // Such a lid is only reported; HitTest then uses its last frame as the open lid.
        if (_animation && _animation->GetFrameCount() <= OPEN_LID_FRAME) {
            ReportError("Sell basket: the lid '" + animationId + "' has " + Int::ToString(_animation->GetFrameCount()) +
                        " frames, fewer than 31; its last frame stands for the open lid");
        }
    }
    WeakPointer<XmlElement> textures = xe->GetRequiredChildElement("textures");
    if (textures != NULL) {
        _back = ResourceManager::GetTexture(textures->GetAttributeValue("backId"));
        _sellFront = ResourceManager::GetTexture(textures->GetAttributeValue("sellFrontId"));
        _cancelFront = ResourceManager::GetTexture(textures->GetAttributeValue("cancelFrontId"));
    }
    // The basket starts in sell mode.
    _front = _sellFront;
    WeakPointer<XmlElement> placing = xe->GetRequiredChildElement("placing");
    if (placing != NULL) {
        _flight = HardPointer<IntoBasketMover>(new IntoBasketMover(placing));
    }
    WeakPointer<XmlElement> help = xe->GetRequiredChildElement("help");
    if (help != NULL) {
        _templateCancelName = help->GetAttributeValue("templateCancelName");
        _templateSellName = help->GetAttributeValue("templateSellName");
    }
}

bool BasketControl::IsFlying() const { return _flight != NULL && _flight->IsFlying(); }

int BasketControl::LidFrame(float lid, int frameCount)
{
    if (lid <= 0.0f) {
        return 0;
    }
    if (lid >= 1.0f) {
        return std::max(frameCount - 1, 0);
    }
    if (!Verify(frameCount >= 2)) {
        return 0;
    }
    // For example, 31 frames and a lid of 0.5 give 29 x 0.5 = 14.5, truncated to 14, plus 1, which
    // is frame 15. The +1 keeps a barely open lid off frame 0, and truncation keeps a lid below 1
    // under the last frame.
    const int keyId = static_cast<int>(static_cast<float>(frameCount - 2) * lid) + 1;
    // A lid that slips past both end tests and lands outside 1 .. n - 1 is reported and shows the
    // closed frame.
    if (!Verify(0 < keyId && keyId < frameCount)) {
        return 0;
    }
    return keyId;
}

UsingPointer<Render::Texture> BasketControl::GetLidFrame()
{
    if (!_animation) {
        return UsingPointer<Render::Texture>();
    }
    return _animation->GetFrame(LidFrame(_lid, _animation->GetFrameCount()));
}

bool BasketControl::IsOpaque(const UsingPointer<Render::Texture>& texture, const Point& at) const
{
    return texture && texture->IsPointOpaque(at);
}

// The back, the closed lid, and once the mouse is over the basket the open
// lid too (a shorter lid than usual opens on its last frame).
bool BasketControl::HitTest(const Point& mouse, bool wasOver)
{
    // The back is tested in basket-local coordinates and the lid relative to its offset.
    const Point inside = mouse - GetScreenPos();
    if (IsOpaque(_back, inside)) {
        return true;
    }
    if (!_animation) {
        return false;
    }
    const Point onLid = inside - _lidOffset;
    if (IsOpaque(_animation->GetFrame(0), onLid)) {
        return true;
    }
    // A lid with one frame has no open frame to test.
    const int openFrame = std::min(OPEN_LID_FRAME, _animation->GetFrameCount() - 1);
    return wasOver && openFrame > 0 && IsOpaque(_animation->GetFrame(openFrame), onLid);
}

void BasketControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    RememberMousePos(event);
    _screenPosAtMove = GetScreenPos();
    const bool was = _over;
    // Reset first, so that a captured event already handled elsewhere leaves the basket not over.
    _over = false;
    const bool hit = HitTest(GetRememberedPos(), was);
    if (event->IsMouseCaptured()) {
        // The tank holds the mouse while an item is dragged.
        if (!event->IsMouseHandled() && hit) {
            event->SetHandled();
            _over = true;
        }
    } else {
        _over = hit;
    }
    // Enter and Leave run only when the state changes.
    if (!was && _over) {
        Enter();
    } else if (was && !_over) {
        Leave();
    }
}

void BasketControl::Enter()
{
    // While an icon is frozen, re-entering stays silent.
    if (!_frozenTexture) {
        Sound::GetSoundSystem().PlaySample("basket_open");
    }
    // Set before asking the tank, so "basket out" still goes later even when no icon id comes
    // back.
    _tankHoldsOver = true;
    const std::string iconId = MessageServer::SendMessageReply(TankVariables::TANK_RECEIVER, "iconTextureId");
    if (!iconId.empty()) {
        _iconTexture = ResourceManager::GetTexture(iconId);
    }
}

void BasketControl::Leave() { LetIconGo(); }

void BasketControl::LetIconGo()
{
    _iconTexture = UsingPointer<Render::Texture>();
    // The flag makes "basket out" go once per entry, whichever of leaving, freezing or destruction
    // comes first.
    if (_tankHoldsOver) {
        _tankHoldsOver = false;
        MessageServer::SendMessage(TankVariables::TANK_RECEIVER, "basket out");
    }
}

void BasketControl::AcceptMessage(const std::string& message)
{
    if (message == "freeze") {
        Freeze();
    } else if (message == "unfreeze") {
        Unfreeze();
    } else if (message == "play animation then") {
        PlayAnimation();
    } else if (message == "hide help") {
        _help = HardPointer<Control>();
    } else if (message.compare(0, 10, "show help ") == 0) {
        ShowHelp(message.substr(10));
    } else if (message == "mode sell") {
        _front = _sellFront;
    } else if (message == "mode cancel") {
        _front = _cancelFront;
    } else if (message.compare(0, 5, "mode ") == 0) {
        Assert(false);
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

// The dropped item's icon stays where it was let go while the shop asks;
// the tank no longer holds it over the basket.
void BasketControl::Freeze()
{
    // Freezing needs a shown icon and no frozen one; otherwise it is reported and nothing changes.
    if (!Verify(_iconTexture != NULL) || !Verify(_frozenTexture == NULL)) {
        return;
    }
    _frozenTexture = _iconTexture;
    _frozenPoint = GetRememberedPos();
    // The frozen copy keeps the texture while the live icon is dropped and the tank is told.
    LetIconGo();
}

void BasketControl::Unfreeze()
{
    if (!Verify(_frozenTexture != NULL)) {
        return;
    }
    _frozenTexture = UsingPointer<Render::Texture>();
}

void BasketControl::PlayAnimation()
{
    if (!Verify(_frozenTexture != NULL) || !Verify(_flight != NULL)) {
        return;
    }
    const Rect size = _frozenTexture->GetRectangle();
    const Point screen = GetScreenPos();
    // The flight starts at the icon's top-left corner relative to the basket. With the mouse at
    // (500, 300), a 40x20 icon and the basket at (400, 200), it starts at (80, 90).
    const float x = static_cast<float>(_frozenPoint.x - size.width / 2 - screen.x);
    const float y = static_cast<float>(_frozenPoint.y - size.height / 2 - screen.y);
    _flight->Start(_frozenTexture, x, y, "null", "null");
    // From here on, only the flight draws the icon.
    _frozenTexture = UsingPointer<Render::Texture>();
}

void BasketControl::ShowHelp(const std::string& which)
{
    const std::string& name = which == "cancel" ? _templateCancelName : _templateSellName;
    // When no template copy comes back, any earlier help window stays.
    HardPointer<XmlElement> help = TemplateLib::CopyTemplate(name, true);
    if (help == NULL) {
        return;
    }
    TemplateLib::CheckFullyInstantiated(help);
    _help = ControlFactory::CreateControl(WeakPointer<Control>(this), help);
    help->VisitAll();
}

void BasketControl::Update(float dt)
{
    if (_over && GetScreenPos() != _screenPosAtMove) {
        // The basket moved away from under a still mouse.
        _screenPosAtMove = GetScreenPos();
        // The open-lid shape counts, because the mouse was over the basket.
        _over = HitTest(GetRememberedPos(), true);
        if (!_over) {
            Leave();
        }
    }
    if (_over) {
        // For example, a time of 0.25 with steps of 0.05 opens the lid in five updates.
        _lid = std::min(_lid + dt / _animationTime, 1.0f);
    } else if (!_frozenTexture && !IsFlying()) {
        _lid = std::max(_lid - dt / _animationTime, 0.0f);
    }
    if (_flight != NULL) {
        _flight->Update(dt);
    }
    if (_help != NULL) {
        _help->Update(dt);
    }
}

void BasketControl::DrawCentred(const UsingPointer<Render::Texture>& texture, const Point& at)
{
    if (!texture) {
        return;
    }
    const Rect size = texture->GetRectangle();
    // The texture is centred on the point by moving it back by half its size.
    texture->Draw(at.x - size.width / 2, at.y - size.height / 2);
}

void BasketControl::Draw()
{
    const Point screen = GetScreenPos();
    const Point lidAt(screen.x + _lidOffset.x, screen.y + _lidOffset.y);
    UsingPointer<Render::Texture> lid = GetLidFrame();
    if (_back) {
        _back->Draw(screen.x, screen.y);
    }
    // During a flight, the lid goes under the front so the icon can pass between them.
    if (IsFlying()) {
        if (lid) {
            lid->Draw(lidAt.x, lidAt.y);
        }
        // Past its range the icon has dropped inside, behind the front.
        const bool inside = _flight->GetRange() < _flight->GetTime();
        if (inside) {
            _flight->Draw(FPoint(screen.x, screen.y));
        }
        if (_front) {
            _front->Draw(screen.x, screen.y);
        }
        if (!inside) {
            _flight->Draw(FPoint(screen.x, screen.y));
        }
    } else {
        if (_front) {
            _front->Draw(screen.x, screen.y);
        }
        if (lid) {
            lid->Draw(lidAt.x, lidAt.y);
        }
        // A frozen icon is drawn at its held point rather than following the mouse.
        if (_frozenTexture) {
            DrawCentred(_frozenTexture, _frozenPoint);
        } else {
            DrawCentred(_iconTexture, GetRememberedPos());
        }
    }
    // Help is drawn last, on top of the basket.
    if (_help != NULL) {
        _help->Draw();
    }
}
