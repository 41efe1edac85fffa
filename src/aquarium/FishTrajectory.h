#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "aquarium/TankPoint.h"
#include "storage/PermanentVariable.h"

#include <string>

class XmlElement;
class ZOrderControl;

// Where a fish is in its tank and where it may go next: its position, the
// highest place it may choose, the choice of a fresh destination and the
// depth slots that keep fish of one program from standing at one depth.
//
// The depth slots: one flag per integer depth 0 .. 280, shared by every fish
// of the program. A new fish takes the front-most free slot and gives it back
// when it goes; a restored fish moves to its saved depth's slot.
class FishTrajectory {
public:
    static constexpr int DEPTH_SLOTS = TankPoint::MAX_DEPTH + 1;
    // The largest depth change of one leg, and the half-width of random
    // depth changes.
    static constexpr int MAX_DEPTH_STEP = 40;
    // The shortest sideways distance of a random destination.
    static constexpr float MIN_TRAVEL = 200.0f;
    // Restored positions farther than this outside the tank are not trusted.
    static constexpr float MAX_RESTORED_OVERSHOOT = 800.0f;

    // The description is the fish's kind template: its optional int "maxY"
    // lowers the top bound to the tank's minY plus that value. Outside the
    // tutorial the fish stands at y 130 in the front-most free depth slot.
    FishTrajectory(const WeakPointer<ZOrderControl>& tank, const WeakPointer<XmlElement>& description);
    virtual ~FishTrajectory();
    FishTrajectory(const FishTrajectory&) = delete;
    FishTrajectory& operator=(const FishTrajectory&) = delete;

    // A random destination from the point: one of the tank's study points
    // (plants) when asked and there are any (found is then set), else a
    // point at least MIN_TRAVEL away sideways within the climb the fish may
    // take, at a free depth near from's.
    TankPoint ChooseDestination(const TankPoint& from, bool useStudyPoints, bool& found);

    // The depth slots.
    static bool IsDepthSlotTaken(int depth);
    // Frees every slot (between tests, and when no fish is left).
    static void ResetDepthSlots();
    // The front-most free slot at or behind the depth, taken; 0 when every
    // slot from the depth down to 1 is taken (slot 0 is then shared).
    static int TakeFreeDepthSlot(int depth);

    // Puts the fish at the point and moves its depth slot there: the old
    // slot freed, the point's depth (clamped to 0 .. 280) taken.
    void MoveTo(const TankPoint& point);
    // Checks a point read from stored content: a depth outside 0 .. 280 is
    // clamped, a coordinate that is not a number or lies more than
    // MAX_RESTORED_OVERSHOOT outside the tank is clamped into the tank; each
    // repair is reported under the name. False when something was repaired.
    bool CheckRestoredPoint(TankPoint& point, const std::string& name) const;

    const TankPoint& GetPosition() const { return _position; }
    float GetTopBound() const { return _topBound; }
    // The depth slot the fish holds, -1 for none (a tutorial fish).
    int GetDepthSlot() const { return _slot; }
    bool IsInTutorial() const;
    const WeakPointer<ZOrderControl>& GetTank() const { return _parent; }

protected:
    void FreeDepthSlot();
    // A depth near from's for a random destination, on a free slot if one
    // lies between.
    int ChooseDepth(int from) const;

    int _maxDepthStep;
    float _minTravel;
    // The steepest climb of a leg, in degrees (set by the way).
    float _maxAngle;
    float _topBound;
    TankPoint _position;
    WeakPointer<ZOrderControl> _parent;
    HardPointer<PermanentVariableOrDef<Local, bool>> _inTutorial;

private:
    int _slot;
};
