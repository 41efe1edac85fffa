#include "aquarium/AquaFilterNew.h"

AquaFilterNew::AquaFilterNew(const WeakPointer<XmlElement>& xe, const std::string& tankId)
    : BaseComfort(xe, tankId), BackLightWatcher(xe, tankId)
{
}

void AquaFilterNew::Start() {}

void AquaFilterNew::Update(float dt)
{
    BaseComfort::Update(dt);
    BackLightWatcher::Update(dt);
}

void AquaFilterNew::OnLightOn() {}

void AquaFilterNew::Draw() {}
