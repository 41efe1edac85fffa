/*
 * Implements two message-driven effect controls. The money control splits a "text,x,y" message
 * into its parts and adds a floating text to its own effect collection, which its Update advances
 * and its Draw shows on one layer. The showing control puts its library effect into its list at
 * construction, paused, and starts or recreates it on messages, playing its sound each time.
 */
#include "controls/EffectControls.h"

#include "Utilites/Int.h"
#include "controls/CheckTexts.h"
#include "controls/FloatingTextEffect.h"
#include "controls/SoundSystem.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

namespace {

// The money texts: one second, rising 20 units, one and a half times the
// font's size at full height.
const float MONEY_RISE = 20.0f;
const float MONEY_LIFE = 1.0f;
const float MONEY_SCALE = 1.5f;
const char* const MONEY_FONT = "Orange_21";
const float MONEY_ALPHA_PEAK = 1.5f;
const int MONEY_LAYER = 1;

// Gives an empty name when there is no element or no "effect" child.
std::string ReadEffectName(const WeakPointer<XmlElement>& xe)
{
    if (xe == NULL) {
        return std::string();
    }
    WeakPointer<XmlElement> effect = xe->GetRequiredChildElement("effect");
    return effect != NULL ? effect->GetAttributeValue("name") : std::string();
}

} // namespace

MoneyEffectControl::MoneyEffectControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), MessageReceiver(xe)
{
}

void MoneyEffectControl::Draw() { _effects.Draw(MONEY_LAYER); }

void MoneyEffectControl::Update(float dt) { _effects.Update(dt); }

void MoneyEffectControl::AcceptMessage(const std::string& message)
{
    // For example, "+50,120,300" gives the text "+50", x 120 and y 300; with "a,b,c,d" the y text
    // is "c,d", which fails the parse check, so nothing is shown.
    std::string::size_type firstCommaPos = message.find(',');
    if (!VerifyAs(firstCommaPos != std::string::npos, "firstCommaPos != std::string::npos")) {
        return;
    }
    std::string::size_type secondCommaPos = message.find(',', firstCommaPos + 1);
    if (!VerifyAs(secondCommaPos != std::string::npos, "secondCommaPos != std::string::npos")) {
        return;
    }
    std::string text = message.substr(0, firstCommaPos);
    std::string xText = message.substr(firstCommaPos + 1, secondCommaPos - firstCommaPos - 1);
    std::string yText = message.substr(secondCommaPos + 1);
    // The strict parser reports a malformed number; such a message shows
    // nothing.
    bool isValid = Int::CanParse(xText) && Int::CanParse(yText);
    int x = Int::Parse(xText);
    int y = Int::Parse(yText);
    if (!isValid) {
        return;
    }
    // The point is used exactly as given, because Draw applies no translation for the control's
    // position.
    _effects.AddEffect(MONEY_LAYER, HardPointer<EffectBase>(new FloatingTextEffect(static_cast<float>(x),
                                        static_cast<float>(y), text, MONEY_RISE, MONEY_LIFE, MONEY_SCALE, MONEY_FONT,
                                        MONEY_ALPHA_PEAK)));
}

EffectShowingControl::EffectShowingControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , MessageReceiver(xe)
    , _isStarted(false)
    , _effectName(ReadEffectName(xe))
    , _soundId(xe != NULL ? xe->GetStringAttributeOr("soundId", "none") : "none")
{
    // The effect is created at once and held paused, so "start" only resumes it.
    _effects.AddEffect(_effectName);
    _effects.PauseAll();
}

void EffectShowingControl::Draw()
{
    Point at = GetScreenPos();
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(at.x), static_cast<float>(at.y), 0.0f);
    _effects.Draw();
    Render::device.PopMatrix();
}

void EffectShowingControl::Update(float) {}

void EffectShowingControl::PlaySound()
{
    // "none" is also the default, so a control without soundId stays silent.
    if (_soundId != "none") {
        Sound::GetSoundSystem().PlaySample(_soundId, Sound::SoundSystemImpl::DEFAULT_PAN, false);
    }
}

void EffectShowingControl::AcceptMessage(const std::string& message)
{
    if (message == "start") {
        // A second "start" trips the assert and still resumes and plays the sound again.
        Assert(!_isStarted);
        _isStarted = true;
        _effects.ResumeAll();
        PlaySound();
    } else if (message == "restart") {
        // The running effects are finished and a fresh effect is added, so "restart" also works
        // before any "start".
        _effects.FinishAll();
        _effects.AddEffect(_effectName);
        _isStarted = true;
        PlaySound();
    } else {
        // Any other message goes to the base receiver.
        MessageReceiver::AcceptMessage(message);
    }
}
