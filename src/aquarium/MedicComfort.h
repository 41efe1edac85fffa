#pragma once

#include "Utilites/Point.h"
#include "aquarium/BaseComfort.h"
#include "controls/MessageReceiver.h"

// The medicine dispenser of a tank. Sick fish ask it for their target with
// the query "get fish point" (answered "x,y" from its child "fishPos"); the
// tank makes it drop a pill when a fish asks for one.
class MedicComfort : public BaseComfort, public MessageReceiver {
public:
    MedicComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId);

    void Start() override;
    void Update(float dt) override;
    // A pill starts at the top of its path (again, when one is falling).
    void DropPill();
    void DrawBack();
    void DrawFront();

    std::string QueryMessage(const std::string& message) override;

    bool IsPillFalling() const { return _pillFalling; }
    float GetPillProgress() const { return _pillProgress; }
    float GetShowTimer() const { return _showTimer; }

private:
    Point _fishPoint;
    float _showTimer;
    bool _pillFalling;
    float _pillProgress;
};
