#pragma once

#include "Utilites/Color.h"
#include "Utilites/ObjectSmartPointer.h"
#include "aquarium/FishBase.h"
#include "controls/Control.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class XmlElement;

// One small fish of a screen's background: a simple swimmer of the kind,
// drawn at the scale about its own position.
class BackgroundFish : public Interface {
public:
    // The parameters get the kind's "side", "front" and "back" animations
    // from its template (kind + "ControlTemplate") and must not have their
    // own.
    BackgroundFish(float scale, const WeakPointer<XmlElement>& parameters, const std::string& kind);

    void Update(float dt) { _fish->Update(dt); }
    void Draw();

    const std::string& GetKind() const { return _kind; }
    const FishBase& GetFish() const { return *_fish; }

private:
    std::string _kind;
    float _scale;
    std::unique_ptr<FishBase> _fish;
};

// Small fogged fish that swim by themselves over a screen: of the kinds the
// player has bought (listed in "Shop1.xml" to "Shop3.xml", with a player's
// int kind + "Amount" of 1 or more), at least the kinds of "minFishes"
// ("Fish" "fishId"), between half and all of "maxFishes" ("value") kinds,
// one or two fish each. "scale" "value": the fish's scale; "fog" "z" and
// "color": the depth and colour of their fog; "FishParams": each fish's
// swimming (FishBase). A missing child is named and the fishes go without
// it. Ignores the mouse.
class BackgroundFishesControl : public MouseTransparentControl {
public:
    BackgroundFishesControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    const std::vector<HardPointer<BackgroundFish>>& GetFishes() const { return _fishes; }
    // The kinds of fish swimming, in no order.
    std::set<std::string> GetKinds() const;

    // The kinds of the shop files the player has bought; a missing file is
    // reported and counts none.
    static std::set<std::string> BoughtKinds();

private:
    std::vector<HardPointer<BackgroundFish>> _fishes;
    float _fogDepth;
    Color _fogColour;
};
