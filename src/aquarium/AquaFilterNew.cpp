/*
 * Draws and animates a bought tank filter through its LitEquipment look, driven by the tank's
 * light state and purchase state.
 */
#include "aquarium/AquaFilterNew.h"

AquaFilterNew::AquaFilterNew(const WeakPointer<XmlElement>& xe, const std::string& tankId)
    : BaseComfort(xe, tankId), BackLightWatcher(xe, tankId), _look(xe, true, IsBought())
{
}

void AquaFilterNew::Start()
{
    BaseComfort::Start();
    _look.Start();
}

void AquaFilterNew::Update(float dt)
{
    // The light watcher updates before the base and the look, so the look sees the current light
    // state.
    BackLightWatcher::Update(dt);
    BaseComfort::Update(dt);
    _look.Update(dt, IsBought());
}

void AquaFilterNew::OnLightOn() { _look.OnLightOn(); }

void AquaFilterNew::Draw()
{
    if (IsBought()) {
        _look.Draw(IsLightOn());
    }
}
