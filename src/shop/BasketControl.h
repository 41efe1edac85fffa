#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"
#include "Utilites/UsingPointer.h"
#include "controls/Control.h"
#include "controls/MessageReceiver.h"
#include "controls/MousePosRememberer.h"
#include "render/Animation.h"
#include "render/Texture.h"

#include <string>

class IntoBasketMover;

// The sell basket beside the tank ("Sell target"). It decides nothing: the
// tank and the shop drive it. While the mouse is over it the lid opens and
// the held item's icon (asked of the tank with "iconTextureId") shows under
// the mouse; "freeze" holds the icon still while the shop asks for a
// confirmation; "play animation then" flies it into the basket along the
// keyed path of "placing"; "unfreeze" lets it go without a flight. The front
// picture says whether a drop sells ("mode sell") or gives a purchase back
// ("mode cancel"). "show help sell"/"show help cancel" build a help window
// from a template as the basket's child, "hide help" removes it.
//
// Whenever the icon goes (the mouse leaves, the icon is dropped, the basket
// moves away from under the mouse, the basket is destroyed) the tank hears
// "basket out", so that it never stays believing its item is over the shop.
//
// XML: "animation" ("animationId", "x", "y", "time": the lid, at least two
// frames, fully open on the last), "textures" ("backId", "sellFrontId",
// "cancelFrontId"), "placing" (the flight path), "help"
// ("templateCancelName", "templateSellName").
class BasketControl : public MouseTransparentControl, public MessageReceiver, public MousePosRememberer {
public:
    BasketControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~BasketControl() override;

    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    void AcceptMessage(const std::string& message) override;

    // The lid frame shown for the lid's opening (0 closed .. 1 open) with n
    // frames: 0 when closed, n - 1 only when fully open, the frames between
    // spread over the movement. Fewer than two frames while moving is
    // reported and gives 0.
    static int LidFrame(float lid, int frameCount);

    float GetLid() const { return _lid; }
    bool IsOver() const { return _over; }
    bool HasIcon() const { return static_cast<bool>(_iconTexture); }
    bool IsFrozen() const { return static_cast<bool>(_frozenTexture); }
    bool IsFlying() const;
    bool HasHelp() const { return _help != NULL; }
    bool IsSellMode() const { return _front == _sellFront; }

private:
    void ReadSettings(const WeakPointer<XmlElement>& xe);
    bool HitTest(const Point& mouse, bool wasOver);
    bool IsOpaque(const UsingPointer<Render::Texture>& texture, const Point& at) const;
    UsingPointer<Render::Texture> GetLidFrame();
    void Enter();
    void Leave();
    // The icon is gone: the tank is told the mouse holds nothing over us.
    void LetIconGo();

    void Freeze();
    void Unfreeze();
    void PlayAnimation();
    void ShowHelp(const std::string& which);

    void DrawCentred(const UsingPointer<Render::Texture>& texture, const Point& at);

    UsingPointer<Render::Animation> _animation;
    Point _lidOffset;
    float _animationTime;
    UsingPointer<Render::Texture> _back;
    UsingPointer<Render::Texture> _sellFront;
    UsingPointer<Render::Texture> _cancelFront;
    UsingPointer<Render::Texture> _front;
    bool _over;
    float _lid;
    UsingPointer<Render::Texture> _iconTexture;
    UsingPointer<Render::Texture> _frozenTexture;
    Point _frozenPoint;
    HardPointer<IntoBasketMover> _flight;
    HardPointer<Control> _help;
    std::string _templateCancelName;
    std::string _templateSellName;
    // Where the basket stood at the last mouse move, to notice that it
    // moved away from under a still mouse.
    Point _screenPosAtMove;
    // Whether the tank has been told of an item over us and not yet of its
    // going.
    bool _tankHoldsOver;
};
