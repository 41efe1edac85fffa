#include "aquarium/MedicComfort.h"

#include "Utilites/Assert.h"
#include "aquarium/FeedComfort.h"
#include "xml/XmlElement.h"

namespace {

// One pill takes 2.5 s from the box to the end of its path.
const float PILL_SPEED = 0.4f;

} // namespace

MedicComfort::MedicComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId)
    : BaseComfort(xe, tankId), MessageReceiver(xe), _showTimer(0.0f), _pillFalling(false), _pillProgress(0.0f)
{
    if (XmlElement* fishPos = xe->GetChildElement("fishPos").Get()) {
        _fishPoint = Point(fishPos->GetIntAttribute("x"), fishPos->GetIntAttribute("y"));
    }
}

void MedicComfort::Start() { _showTimer = 1.0f; }

void MedicComfort::Update(float dt)
{
    BaseComfort::Update(dt);
    if (!IsBought()) {
        return;
    }
    if (_showTimer > 0.0f) {
        _showTimer -= dt;
    }
    if (_pillFalling) {
        _pillProgress += PILL_SPEED * dt;
        if (_pillProgress > 1.0f) {
            _pillProgress = 0.0f;
            _pillFalling = false;
        }
    }
}

void MedicComfort::DropPill()
{
    _pillFalling = true;
    _pillProgress = 0.0f;
}

void MedicComfort::DrawBack() {}

void MedicComfort::DrawFront() {}

std::string MedicComfort::QueryMessage(const std::string& message)
{
    if (message == "get fish point") {
        return FishPointAnswer(_fishPoint);
    }
    Assert(false);
    return std::string();
}
