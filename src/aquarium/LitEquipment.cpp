/*
 * Drives a lit device's pictures between dark and lit, and plays its two lists of effects. The
 * constructor reads both effect lists and the pictures; for a bought device it also starts the
 * working effects and sets full light. Start, called at purchase, finishes the working effects,
 * starts the show effects and creates a turn-on Progress. Update advances it, sets the light level
 * each frame and restarts the working effects when it completes. OnLightOn creates a separate
 * light-up Progress that only Draw uses, to blend the dark and lit pictures.
 */
#include "aquarium/LitEquipment.h"

#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

namespace {

const float TURN_ON_LENGTH = 0.8f;
const float LIGHT_UP_LENGTH = 0.3f;
const float DELAY = 0.55f;

} // namespace

LitEquipment::LitEquipment(const WeakPointer<XmlElement>& xe, bool turningPictures, bool bought)
{
    ReadEffects(xe->GetChildElement("workEffects"), _workEffects);
    ReadEffects(xe->GetChildElement("showEffects"), _showEffects);
    if (bought) {
        StartEffects(_workEffects);
    }
    // Without its pictures (named; under the comfort set's guard the device
    // is left out) nothing is drawn.
    WeakPointer<XmlElement> textures = xe->GetRequiredChildElement("textures");
    // A missing "textures" child leaves the picture list empty.
    WeakPointer<XmlElement> first = textures != NULL ? textures->GetFirstChildElement() : WeakPointer<XmlElement>();
    for (WeakPointer<XmlElement> child = first; child; child = child->GetNextElement()) {
        if (turningPictures && child->PeekName() == "rotate3D") {
            _pictures.emplace_back(new DarkOrLightRotate3D(child));
        } else {
            _pictures.emplace_back(new DarkOrLightTexture(child));
        }
    }
    // Unbought devices start fully dark; Start's turn-on later raises the level.
    SetLightLevel(bought ? 1.0f : 0.0f);
}

// A device without effects leaves the list out.
void LitEquipment::ReadEffects(const WeakPointer<XmlElement>& list, std::vector<EffectEntry>& entries)
{
    if (!list) {
        return;
    }
    // Each "effect" sibling becomes one entry, and its EffectList stays empty until StartEffects.
    for (WeakPointer<XmlElement> effect = list->GetChildElement("effect"); effect;
         effect = effect->GetNextElement("effect")) {
        EffectEntry entry;
        entry.name = effect->GetAttributeValue("name");
        entry.position = effect->ReadPoint();
        // The EffectList is held on the heap, so its address stays the same when the vector grows
        // and moves its entries.
        entry.effects.reset(new EffectList);
        entries.push_back(std::move(entry));
    }
}

void LitEquipment::StartEffects(std::vector<EffectEntry>& entries)
{
    for (EffectEntry& entry : entries) {
        entry.effects->AddEffect(entry.name);
    }
}

void LitEquipment::DrawEffects(std::vector<EffectEntry>& entries)
{
    Render::RenderDevice& device = Render::device;
    for (EffectEntry& entry : entries) {
        device.PushMatrix();
        // Each entry's effects are drawn relative to its own read position.
        device.Translate(static_cast<float>(entry.position.x), static_cast<float>(entry.position.y));
        entry.effects->Draw();
        device.PopMatrix();
    }
}

std::size_t LitEquipment::CountWorkingEffects() const
{
    std::size_t count = 0;
    for (const EffectEntry& entry : _workEffects) {
        count += entry.effects->GetCount();
    }
    return count;
}

void LitEquipment::SetLightLevel(float t)
{
    for (std::unique_ptr<DarkOrLightTexture>& picture : _pictures) {
        picture->SetLightLevel(t);
    }
}

void LitEquipment::Start()
{
    for (EffectEntry& entry : _workEffects) {
        // The working effects are finished here and started again by Update only when the turn-on
        // completes.
        entry.effects->FinishAll();
    }
    StartEffects(_showEffects);
    // Replaces any turn-on already running, restarting the fade.
    _turnOn.reset(new Progress(TURN_ON_LENGTH, DELAY));
}

void LitEquipment::OnLightOn() { _lightUp.reset(new Progress(LIGHT_UP_LENGTH, DELAY)); }

void LitEquipment::Update(float dt, bool bought)
{
    // A true result from Update ends the progress, and the pointer is cleared so Draw sees no
    // light-up.
    if (_lightUp && _lightUp->Update(dt)) {
        _lightUp.reset();
    }
    if (_turnOn) {
        if (_turnOn->Update(dt)) {
            // On the finishing frame the level is set to exactly 1 rather than read from the
            // progress.
            SetLightLevel(1.0f);
            _turnOn.reset();
            StartEffects(_workEffects);
        } else {
            SetLightLevel(_turnOn->GetProgress());
        }
    }
    // The pictures' own animation runs only for a bought device.
    if (bought) {
        for (std::unique_ptr<DarkOrLightTexture>& picture : _pictures) {
            picture->Update(dt);
        }
    }
}

void LitEquipment::Draw(bool lightOn)
{
    // Light off draws dark 1 and light 0. Light on with no light-up draws dark 0 and light 1.
    // During a light-up the dark pictures stay full while the lit ones fade in by the progress.
    float dark = 1.0f;
    float light = 0.0f;
    if (lightOn) {
        dark = _lightUp ? 1.0f : 0.0f;
        light = _lightUp ? _lightUp->GetProgress() : 1.0f;
    }
    for (std::unique_ptr<DarkOrLightTexture>& picture : _pictures) {
        picture->Draw(dark, light, false);
    }
    // Effects are drawn after the pictures, so they appear on top.
    DrawEffects(_workEffects);
    DrawEffects(_showEffects);
}
