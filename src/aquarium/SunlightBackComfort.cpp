#include "aquarium/SunlightBackComfort.h"

SunlightBackComfort::SunlightBackComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId)
    : BaseComfort(xe, tankId), _isStarted(false)
{
}

void SunlightBackComfort::Start() { _isStarted = true; }

void SunlightBackComfort::Update(float dt)
{
    BaseComfort::Update(dt);
    if (!IsBought()) {
        return;
    }
    // A sunlight bought before the tank was shown starts at its first update.
    if (!_isStarted) {
        Start();
    }
}

void SunlightBackComfort::Upgrade() {}

void SunlightBackComfort::Draw() {}
