#pragma once

#include "Utilites/ParamSpline.h"
#include "Utilites/UsingPointer.h"
#include "controls/Control.h"
#include "render/Texture.h"
#include "widgets/SmoothTextureChanger.h"

#include <memory>
#include <string>

// One offer of a further tank: a card of a tank type with its picture, its
// name and its price. It swings in after a delay, rises and brightens under
// the mouse, tells "temp:BuyTank current tank description" which type is
// under the mouse, and on a click stores the type in "temp:BuyTank current
// tank" and sends its message (the receiver performs the purchase). It
// publishes the price as type + " Tank Price".
//
// XML: "tankType", "price"; "textures" ("normalId", "activeId"), "image"
// ("id"), "message" ("value", "receiver"); optional "sounds" ("activeId",
// "pressedId") and "show" ("delay", "speed").
class BuyTankItemControl : public Control {
public:
    BuyTankItemControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~BuyTankItemControl() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    bool IsReady() const { return _showDelay <= 0.0f && _showProgress >= 1.0f; }
    bool IsHovered() const { return _isHovered; }
    float GetShowProgress() const { return _showProgress; }
    const std::string& GetName() const { return _name; }

private:
    bool IsOverItem() const;
    void DrawContent();

    int _tankType;
    std::string _name;
    std::string _priceText;
    UsingPointer<Render::Texture> _normal;
    UsingPointer<Render::Texture> _active;
    std::unique_ptr<SmoothTextureChanger> _changer;
    UsingPointer<Render::Texture> _image;
    std::string _activeSound;
    std::string _pressedSound;
    std::string _message;
    std::string _receiver;
    float _showDelay;
    float _showSpeed;
    float _showProgress;
    ParamSpline _swing;
    float _highlight;
    bool _isHovered;
    bool _isMouseCapturedByThis;
    Point _mouse;
};
