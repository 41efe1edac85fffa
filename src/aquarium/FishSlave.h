#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/SFileReader.h"
#include "aquarium/FishStates.h"
#include "aquarium/FishWay.h"
#include "controls/MousePosRememberer.h"
#include "controls/ParticleEffect.h"
#include "controls/ZOrderClientControl.h"
#include "storage/PermanentVariable.h"

#include <string>

class FishControl;
class FlarePosition;

// Puts the way at the position of a saved fish state ("state": "position",
// "currentDest", "oldDest") on its saved leg, not begun; points no fish
// could have are reported under the name and repaired.
void RestoreSavedLeg(FishWay& way, const WeakPointer<XmlElement>& state, const std::string& name);

// One of the three followers of a school. The leader builds, updates, draws
// and destroys it; the tank never sees it. It takes over its leader's
// destination whenever the leader heads elsewhere, matches the leader's
// pace, and is drawn at a fixed offset from its way so that the school
// looks spread out.
class FishSlave : public ZOrderClientControl,
                  public MousePosRememberer,
                  public FishStates,
                  public FishWay,
                  public SFileReader {
public:
    // description: the leader's copy of its kind template, with the leader's
    // saved "state" for a restored school; index 0, 1 or 2.
    FishSlave(const WeakPointer<Control>& parent, FishControl* leader, const WeakPointer<XmlElement>& description,
        int index);
    ~FishSlave() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>&) override {}
    void OnMouseUp(const WeakPointer<MouseUpEvent>&) override {}
    void OnMouseMove(const WeakPointer<MouseMoveEvent>&) override {}
    void Draw() override;
    void Update(float dt) override;

    // A follower is kept through its leader only.
    HardPointer<XmlElement> SaveState() override { return HardPointer<XmlElement>(); }
    std::string GetControlTemplateName() override;
    float GetDepth() override { return GetDestinationDepth(); }
    float GetX() override;
    float GetY() override;
    float GetWidth() override { return GetFrameWidth(); }
    float GetHeight() override { return GetFrameHeight(); }
    bool HandleCommand(const std::string&) override { return false; }

    float ToTankY(float screenY) override;
    bool IsDepthChangeFree() override;
    bool IsFreeSwimming() override;

    // The next drawing puts the fish this far (0 .. 1) from its own place
    // towards the point (the landing net carrying the school away).
    void SetNextDrawPoint(const FPoint& point, float factor);
    // Where the fish stands on screen (before its draw offset).
    FPoint GetScreenPoint() const;
    const FPoint& GetSpreadOffset() const { return _drawOffset; }
    bool IsInLove() const;

private:
    // The fish's place, not the script reader's line.
    using FishTrajectory::_position;

    void Restore(const WeakPointer<XmlElement>& state);
    void PlaceNewFish();
    void Follow();
    void MatchSpeed();
    // To the point so that the mouth is distance from it, facing it at angle.
    void ApproachWithMouth(const TankPoint& point, float distance, float angle);

    FishControl* _leader;
    std::string _name;
    int _mouthX;
    int _mouthY;
    HardPointer<PermanentVariableOrDef<Local, bool>> _inLove;
    FPoint _drawOffset;
    HardPointer<FlarePosition> _purchaseTimer;
    float _dropHeight;
    EffectList _outerEffects;
    bool _hasNextDrawPoint;
    FPoint _nextDrawPoint;
    float _nextDrawFactor;
};
