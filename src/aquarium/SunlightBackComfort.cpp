#include "aquarium/SunlightBackComfort.h"

#include "xml/XmlElement.h"

namespace {

LightRaySettings ReadSettings(const WeakPointer<XmlElement>& xe)
{
    LightRaySettings settings;
    WeakPointer<XmlElement> rays = xe->GetRequiredChildElement("rays");
    settings.Read(rays, rays);
    return settings;
}

} // namespace

SunlightBackComfort::SunlightBackComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId)
    : BaseComfort(xe, tankId), _rays(new LightRayField(ReadSettings(xe))), _isStarted(false)
{
    // No rays until started.
    _rays->SetMaxCount(0);
}

void SunlightBackComfort::Start()
{
    BaseComfort::Start();
    // Limits not yet in force: this adds a ray only after an upgrade; the
    // update that follows adds the first one otherwise.
    _rays->AddRay(IsSparkling());
    _rays->UseUsualLimits();
    _isStarted = true;
    StartSparkles();
}

void SunlightBackComfort::Upgrade()
{
    _rays->UseUpgradedLimits();
    StartSparkles();
}

void SunlightBackComfort::StartSparkles() { _sparkleTimer.reset(new FlarePosition(2.0f, true, 0.0f, 0.0f, 0.0f)); }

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
    if (_sparkleTimer) {
        _sparkleTimer->Update(dt);
    }
    _rays->AgeRays(dt);
    _rays->AddRay(IsSparkling());
}

void SunlightBackComfort::Draw()
{
    if (IsBought()) {
        _rays->Draw();
    }
}
