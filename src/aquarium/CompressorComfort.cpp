/*
 * Joins a tank comfort with a light watcher and a LitEquipment look. The look starts and updates
 * along with the comfort, hears when the light comes on, and is drawn only once the comfort is
 * bought.
 */
#include "aquarium/CompressorComfort.h"

CompressorComfort::CompressorComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId)
    : BaseComfort(xe, tankId), BackLightWatcher(xe, tankId), _look(xe, false, IsBought())
{
}

void CompressorComfort::Start()
{
    BaseComfort::Start();
    _look.Start();
}

void CompressorComfort::Update(float dt)
{
    BackLightWatcher::Update(dt);
    BaseComfort::Update(dt);
    _look.Update(dt, IsBought());
}

void CompressorComfort::OnLightOn() { _look.OnLightOn(); }

void CompressorComfort::Draw()
{
    if (IsBought()) {
        _look.Draw(IsLightOn());
    }
}
