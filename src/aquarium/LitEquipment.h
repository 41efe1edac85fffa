#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"
#include "Utilites/Progress.h"
#include "aquarium/DarkOrLightTexture.h"
#include "controls/ParticleEffect.h"

#include <memory>
#include <string>
#include <vector>

// The look of a device that follows the tank's light (a compressor or the
// filter): its pictures ("textures"), its working effects ("workEffects",
// the bubbles while it runs) and its showing effects ("showEffects", once at
// its purchase). Bought while shown, it fades in after 0.55 s over 0.8 s and
// then its working effects start; the light coming on fades its lit
// pictures in after 0.55 s over 0.3 s.
class LitEquipment {
public:
    // turningPictures: "rotate3D" pictures turn (the filter's); otherwise
    // they are plain always-shown pictures.
    LitEquipment(const WeakPointer<XmlElement>& xe, bool turningPictures, bool bought);
    LitEquipment(const LitEquipment&) = delete;
    LitEquipment& operator=(const LitEquipment&) = delete;

    // The purchase: the working effects stop, the showing ones start and the
    // fade-in begins.
    void Start();
    void OnLightOn();
    void Update(float dt, bool bought);
    void Draw(bool lightOn);

    bool IsTurningOn() const { return static_cast<bool>(_turnOn); }
    bool IsLightingUp() const { return static_cast<bool>(_lightUp); }
    const std::vector<std::unique_ptr<DarkOrLightTexture>>& GetPictures() const { return _pictures; }
    // Running effects of the working entries.
    std::size_t CountWorkingEffects() const;

private:
    struct EffectEntry {
        std::string name;
        Point position;
        std::unique_ptr<EffectList> effects;
    };

    static void ReadEffects(const WeakPointer<XmlElement>& list, std::vector<EffectEntry>& entries);
    static void StartEffects(std::vector<EffectEntry>& entries);
    static void DrawEffects(std::vector<EffectEntry>& entries);
    void SetLightLevel(float t);

    std::vector<EffectEntry> _workEffects;
    std::vector<EffectEntry> _showEffects;
    std::unique_ptr<Progress> _lightUp;
    std::unique_ptr<Progress> _turnOn;
    std::vector<std::unique_ptr<DarkOrLightTexture>> _pictures;
};
