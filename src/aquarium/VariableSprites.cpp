/*
 * Both sprites watch a stored int that reads 0 when unset, remember whether it was on at the last
 * update, and start FlarePosition timers when it turns on. Update advances the timers and drops
 * each finished one; Draw checks the variable itself, so a sprite switched off vanishes at once.
 * The rolling sprite chains its timers: reveal, then flash in, then flash out.
 */
#include "aquarium/VariableSprites.h"

#include "Utilites/Math.h"
#include "controls/SoundSystem.h"
#include "render/RenderDevice.h"
#include "storage/PermanentVariable.h"

namespace {

const char* const TANK_MARKER = ".tankId.";
const char* const REVEAL_SAMPLE = "dno_buy";

HardPointer<Variable<int>> IntVariable(const std::string& name)
{
    return HardPointer<Variable<int>>(new PermanentVariableOrDef<Local, int>(name, 0));
}

// A timer of one flare of the length after the delay.
HardPointer<FlarePosition> OneFlare(float length, float delay)
{
    return HardPointer<FlarePosition>(new FlarePosition(length, true, 0.0f, 0.0f, delay));
}

// Advances the timer; true when its flare has ended.
bool Finished(FlarePosition& timer, float dt)
{
    timer.Update(dt);
    return timer.IsDone();
}

} // namespace

SpriteVariable::SpriteVariable(const UsingPointer<Render::Texture>& texture, const std::string& name)
    : _texture(texture), _variable(IntVariable(name)), _isOn(false)
{
    // Taken at build, so an already-on variable skips the fade and Draw shows the picture plainly.
    _isOn = IsOn();
}

bool SpriteVariable::IsOn() { return _variable->Get() != 0; }

void SpriteVariable::Update(float dt)
{
    if (!_isOn && IsOn()) {
        _isOn = true;
        _fade = OneFlare(0.3f, 0.55f);
    } else if (_isOn && _fade != NULL && Finished(*_fade, dt)) {
        // Dropping the finished timer returns Draw to the plain picture.
        _fade = HardPointer<FlarePosition>();
    }
    // Resynced every update, so switching off and on again restarts the fade.
    _isOn = IsOn();
}

void SpriteVariable::Draw()
{
    if (!_texture || !IsOn()) {
        return;
    }
    if (_fade == NULL) {
        _texture->Draw(_x, _y);
        return;
    }
    // Nothing is drawn during the 0.55 s wait.
    if (!_fade->IsFlaring()) {
        return;
    }
    Render::device.PushAlpha(_fade->GetFlareProgress());
    _texture->Draw(_x, _y);
    Render::device.PopAlpha();
}

SpriteRolShowVariable::SpriteRolShowVariable(const UsingPointer<Render::Texture>& texture,
    const UsingPointer<Render::Texture>& mask, std::string name)
    : _texture(texture), _mask(mask), _isOn(false)
{
    std::string::size_type marker = name.find(TANK_MARKER);
    if (marker != std::string::npos) {
        // Only the first marker is replaced, dots included: "fish.tankId.ok" with current tank 3
        // becomes "fish3ok"; with no stored tank "1" is used.
        name.replace(marker, std::string(TANK_MARKER).size(), PermanentStorage::GetLocalStringOrDef("Current Tank", "1"));
    }
    _variable = IntVariable(name);
    _isOn = IsOn();
}

bool SpriteRolShowVariable::IsOn() { return _variable->Get() != 0; }

int SpriteRolShowVariable::GetStage() const
{
    if (_reveal != NULL) {
        return 1;
    }
    if (_flashIn != NULL) {
        return 2;
    }
    return _flashOut != NULL ? 3 : 0;
}

void SpriteRolShowVariable::Update(float dt)
{
    if (!_isOn && IsOn()) {
        _isOn = true;
        _reveal = OneFlare(1.0f, 0.5f);
    }
    if (_isOn) {
        UpdateStages(dt);
    }
    _isOn = IsOn();
}

void SpriteRolShowVariable::UpdateStages(float dt)
{
    if (_reveal != NULL) {
        bool wasFlaring = _reveal->IsFlaring();
        _reveal->Update(dt);
        // The sample plays on the update where the reveal leaves its 0.5 s wait.
        if (!wasFlaring && _reveal->IsFlaring()) {
            Sound::GetSoundSystem().PlaySample(REVEAL_SAMPLE, Sound::SoundSystemImpl::DEFAULT_PAN, false);
        }
        // Each stage hands over to the next with a fresh timer, one stage per update, so GetStage
        // goes 1, 2, 3, 0.
        if (_reveal->IsDone()) {
            _reveal = HardPointer<FlarePosition>();
            _flashIn = OneFlare(0.3f, 0.0f);
        }
    } else if (_flashIn != NULL) {
        if (Finished(*_flashIn, dt)) {
            _flashIn = HardPointer<FlarePosition>();
            _flashOut = OneFlare(0.3f, 0.0f);
        }
    } else if (_flashOut != NULL && Finished(*_flashOut, dt)) {
        _flashOut = HardPointer<FlarePosition>();
    }
}

void SpriteRolShowVariable::DrawFlash(float alpha)
{
    Render::RenderDevice& device = Render::device;
    _texture->Draw(_x, _y);
    if (!_mask) {
        return;
    }
    // Mask alpha peaks at 0.2: the flash in ramps it from 0 to 0.2 and the flash out back to 0.
    device.PushAlpha(Math::clamp01(alpha));
    device.SetBlendMode(2);
    _mask->Draw(_x, _y);
    device.SetBlendMode(0);
    device.PopAlpha();
}

void SpriteRolShowVariable::DrawReveal(float v)
{
    Render::RenderDevice& device = Render::device;
    Rect rect = _texture->GetRectangle();
    float x = static_cast<float>(_x);
    float y = static_cast<float>(_y);
    float w = static_cast<float>(rect.width);
    float h = static_cast<float>(rect.height);
    // Example v 0.4: the solid part covers 40% of the height, a band fading to clear runs from 40%
    // to 60%, and overall alpha is 0.8; from v 0.5 alpha is full and from v 2/3 the band reaches
    // the picture's far edge.
    float e = Math::clamp01(1.5f * v);
    const Color opaque(255, 255, 255, 255);
    const Color clear(255, 255, 255, 0);
    device.PushAlpha(Math::clamp01(2 * v));
    _texture->DrawColoredQuad(x, y, opaque, x + w, y, opaque, x, y + h * v, opaque, x + w, y + h * v, opaque, 0.0f,
        1.0f, 0.0f, v);
    _texture->DrawColoredQuad(x, y + h * v, opaque, x + w, y + h * v, opaque, x, y + h * e, clear, x + w, y + h * e,
        clear, 0.0f, 1.0f, v, e);
    device.PopAlpha();
}

void SpriteRolShowVariable::Draw()
{
    if (!_texture || !IsOn()) {
        return;
    }
    if (_flashIn != NULL && _flashIn->IsFlaring()) {
        DrawFlash(0.2f * _flashIn->GetFlareValue());
    } else if (_flashOut != NULL && _flashOut->IsFlaring()) {
        DrawFlash(0.2f * (1.0f - _flashOut->GetFlareValue()));
    } else if (_reveal == NULL) {
        _texture->Draw(_x, _y);
    } else if (_reveal->IsFlaring()) {
        DrawReveal(_reveal->GetFlareValue());
    }
}
