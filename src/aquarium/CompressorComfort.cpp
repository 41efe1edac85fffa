#include "aquarium/CompressorComfort.h"

CompressorComfort::CompressorComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId)
    : BaseComfort(xe, tankId), BackLightWatcher(xe, tankId)
{
}

void CompressorComfort::Start() { BaseComfort::Start(); }

void CompressorComfort::Update(float dt)
{
    BaseComfort::Update(dt);
    BackLightWatcher::Update(dt);
}

void CompressorComfort::OnLightOn() {}

void CompressorComfort::Draw() {}
