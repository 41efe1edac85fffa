#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/Point.h"
#include "Utilites/UsingPointer.h"
#include "controls/MousePosRememberer.h"
#include "controls/ZOrderClientControl.h"
#include "render/Texture.h"

#include <string>

// The base of everything that stands on a tank's sand and that the player
// can buy, drag, place and sell (water plants, decorations). It rests at its
// target place and glides back there at a fixed speed when it is not held;
// the further back it stands (higher on the screen), the smaller and more
// fogged it is drawn, and the lower its drawing depth.
//
// The tank manager drives a drag through the commands "dragIn" (the mouse
// takes the item where it holds it), "drop" (the item stays where it was
// let go when that place is valid sand, else it glides back), "backtrace"
// (it glides back) and "valid place" (whether the current place is valid
// sand of the current tank's type).
//
// Element: "position", the children "ground" ("groundLine": the height of
// the item's foot line in its picture), "shopItem" ("tankItemId"), "icon"
// ("textureId"), and the attribute "fog" (default true: depth scaling and
// fog apply). The tank's type is read once, from the player's "<Current
// Tank> Tank Type".
class BottomControl : public ZOrderClientControl, public MousePosRememberer {
public:
    static constexpr float MAX_SCALE = 1.2f;
    static constexpr float MIN_SCALE = 0.6f;
    static constexpr float GLIDE_SPEED = 1000.0f;

    BottomControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Update(float dt) override;

    std::string GetIconTextureId() override { return _iconTextureId; }
    std::string GetTankItemId() override { return _tankItemId; }
    // 559/560 at the front edge of the sand (y 20) and below it, 1/560 at
    // y 300 and above; in between falling in 279 steps. The same for every x.
    float GetDepth() override;
    bool IsUnderMouse() override;
    bool HandleCommand(const std::string& command) override;

    // Whether the point (x, y), in unscaled item units from the item's
    // left foot corner, shows the item.
    virtual bool IsOpaqueAt(int x, int y) = 0;

    // 1.2 at y 20 to 0.6 at y 300, going on linearly beyond (0 at y 580):
    // not limited. 1 everywhere without depth.
    float GetScale() const;
    // Whether the current place is valid sand.
    bool IsValidPlace() const;

    Point GetTargetPos() const { return _targetPos; }
    bool IsDragged() const { return _isDragged; }
    const FPoint& GetGrabOffset() const { return _grabOffset; }
    int GetTankType() const { return _tankType; }
    bool UsesDepth() const { return _useDepth; }

protected:
    // Puts the item at the screen point and makes that its resting place.
    void PlaceAtScreen(const Point& point);
    int GetGroundLine() const { return _groundLine; }

private:
    void FollowMouse(const Point& mouse);
    float GetScaleAtMouse(float mouseY) const;

    Point _targetPos;
    FPoint _floatPos;
    int _groundLine;
    std::string _tankItemId;
    std::string _iconTextureId;
    UsingPointer<Render::Texture> _iconTexture;
    bool _isDragged;
    FPoint _grabOffset;
    int _tankType;
    bool _useDepth;
};
