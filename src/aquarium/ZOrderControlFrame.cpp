#include "aquarium/ZOrderControl.h"

#include "Utilites/Progress.h"
#include "aquarium/AquaFilterNew.h"
#include "aquarium/CompressorComfort.h"
#include "aquarium/FeedComfort.h"
#include "aquarium/MedicComfort.h"
#include "aquarium/SunlightBackComfort.h"
#include "aquarium/ThermoregulatorComfort.h"

#include <algorithm>

namespace {

// The lit look rises for 0.5 s after 0.55 s; then the dark layers fade out
// in 0.5 s.
const float LIGHT_FADE_TIME = 0.5f;
const float LIGHT_FADE_DELAY = 0.55f;

template <class T>
void DrawComfort(const WeakPointer<T>& comfort)
{
    if (comfort != NULL) {
        comfort->Draw();
    }
}

} // namespace

void ZOrderControl::Update(float dt)
{
    _medicTimer -= dt;
    // The tank's particle effects run (and go when finished) with every
    // running effect, in the frame's controllers before the controls.
    _helpMessages.Update(dt);
    _logMessages.Update(dt);
    _caustics.Update(dt);
    UpdateComforts(dt);
    UpdateLight(dt);
    UpdateBackground(dt);
    _shopReminders.Update(dt);
    StartPlantDrag();
    UpdateSchools(dt);
    UpdateClients(dt);
    RemovePendingFish();
    // Where the clients are now: the wishes and the action script look for
    // the fish nearest to it.
    _centreX = (GetMinX() + GetMaxX()) * 0.5f;
    UpdateWish(dt);
    UpdateAction(dt);
}

// The light follows the sunlight comfort: on with a fade, off at once.
void ZOrderControl::UpdateLight(float dt)
{
    bool isBought = IsSunlightBought();
    if (IsLightOn() != isBought) {
        if (isBought) {
            _lightFadeIn = HardPointer<Progress>(new Progress(LIGHT_FADE_TIME, LIGHT_FADE_DELAY));
        }
        SetLightOn(isBought);
    }
    if (_lightFadeIn != NULL) {
        _lightFadeIn->Update(dt);
        if (_lightFadeIn->IsFinished()) {
            _lightFadeIn = HardPointer<Progress>();
            _darkFadeOut = HardPointer<Progress>(new Progress(LIGHT_FADE_TIME, 0.0f));
        }
    } else if (_darkFadeOut != NULL) {
        _darkFadeOut->Update(dt);
        if (_darkFadeOut->IsFinished()) {
            _darkFadeOut = HardPointer<Progress>();
        }
    }
}

// In client order; each client is held while it runs, and the walk stands
// firm when a client adds or clears clients meanwhile.
void ZOrderControl::UpdateClients(float dt)
{
    for (std::size_t i = 0; i < _clients.size(); ++i) {
        HardPointer<ZOrderClientControl> client = _clients[i];
        client->Update(dt);
    }
}

void ZOrderControl::Draw()
{
    DrawBackground();
    DrawComfort(GetSunlight());
    _caustics.Draw();
    DrawComfort(GetCompressor1());
    DrawComfort(GetCompressor2());
    DrawComfort(GetAquaFilter());
    SortClients();
    DrawClients();
    DrawComfort(GetFeeder());
    DrawComfort(GetThermoregulator());
    if (GetMedic() != NULL) {
        GetMedic()->DrawBack();
        GetMedic()->DrawFront();
    }
    _effects._effects.Draw();
}

void ZOrderControl::DrawBackground()
{
    if (_lightFadeIn != NULL) {
        DrawFading(1.0f, _lightFadeIn->GetProgress());
    } else if (_darkFadeOut != NULL) {
        DrawFading(1.0f - _darkFadeOut->GetProgress(), 1.0f);
    } else {
        DrawPlain();
    }
}

// Front to back: a greater depth first; equal depths keep their order.
// Every later walk of the frame (input, update, saving) sees this order.
void ZOrderControl::SortClients()
{
    std::stable_sort(_clients.begin(), _clients.end(),
        [](const HardPointer<ZOrderClientControl>& a, const HardPointer<ZOrderClientControl>& b) {
            return a->GetDepth() > b->GetDepth();
        });
}

WeakPointer<ZOrderClientControl> ZOrderControl::GetCarriedPlant() const
{
    if (_isActiveOverShop || _isActiveHiddenForSale) {
        return WeakPointer<ZOrderClientControl>();
    }
    return _activeControl;
}

// Back to front, so that the first client ends on top. The carried plant is
// drawn by its layer above the screen's other controls when there is one.
void ZOrderControl::DrawClients()
{
    bool hideActive = _isActiveOverShop || _isActiveHiddenForSale || _carriedPlantLayer.IsAlive();
    for (std::size_t i = _clients.size(); i-- > 0;) {
        if (hideActive && _clients[i] == _activeControl) {
            continue;
        }
        _clients[i]->Draw();
    }
}
