/*
 * Drives one indicator bar. The constructor reads the settings and the stored value. Each Update
 * reads the stored variable and, when it changes, starts a timed step. StepState turns that step
 * into a solid value and a flash value, and Draw maps both to pixel ranges through GetFilledCount.
 * Messages start hints, cup changes and the delayed full effect, which FireFullEvent plays when
 * its countdown runs out. The state goes RISING to HOLDING to IDLE, or HINT to IDLE. Every state
 * reads _changeTimer, so the constructor must start one before any Update.
 */
#include "aquarium/ProgressBarControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "aquarium/BaseComfort.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <cmath>

namespace {

// Bar length in pixels when "indPos" gives none.
const int DEFAULT_LENGTH = 194;
// Seconds of each HOLDING and IDLE timer.
const float HOLD_TIME = 1.0f;
// Seconds over which the picture "100percents" fades in. Its timer starts at this plus 1, so the
// picture first waits 1 s.
const float FULL_FADE = 0.2f;
const float FALLBACK_SPEED = 100.0f;
// A bar over an indicator above every segment's end.
const float PAST_EVERY_CUP = 4.0f;

// The tank placeholder in a variable name becomes the stored "Current Tank" string, so each tank
// reads its own variables.
std::string TankVariable(const std::string& name)
{
    return ReplaceTankId(name, PermanentStorage::GetLocalString("Current Tank"));
}

UsingPointer<Render::Texture> Picture(const WeakPointer<XmlElement>& xe, const char* name)
{
    return ResourceManager::GetTexture(xe->GetAttributeValue(name));
}

int TextureWidth(const UsingPointer<Render::Texture>& texture) { return texture ? texture->GetRectangle().width : 0; }

int TextureHeight(const UsingPointer<Render::Texture>& texture) { return texture ? texture->GetRectangle().height : 0; }

// A picture stretched over the rectangle with the u range given.
void DrawPart(const UsingPointer<Render::Texture>& texture, int x, int y, int width, float u0, float u1)
{
    // The rectangle's height is always the texture's own. A missing texture, or a width of 0 or
    // less, draws nothing; this covers a cap share of 0 in DrawFilling.
    if (texture && width > 0) {
        texture->DrawRect(Rect(x, y, width, TextureHeight(texture)), u0, u1, 0.0f, 1.0f);
    }
}

// On a match the text after the prefix goes into rest. On no match rest is left untouched.
bool StartsWith(const std::string& text, const std::string& head, std::string& rest)
{
    if (text.compare(0, head.size(), head) != 0) {
        return false;
    }
    rest = text.substr(head.size());
    return true;
}

} // namespace

ProgressBarControl::ProgressBarControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe)
    , MessageReceiver(xe)
    , _length(DEFAULT_LENGTH)
    , _cup("None")
    , _badValueReported(false)
    , _flashPeriod(1.0f)
    , _flashPhase(1.0f)
    , _flashMaxAlpha(1.0f)
    , _from(0.0f)
    , _to(0.0f)
    , _last(0.0f)
    , _shown(0.0f)
    , _state(RISING)
    , _changeSpeed(FALLBACK_SPEED)
    , _lineStartOffset(0)
    , _lineFlashOffset(0)
    , _startDelay(xe->GetFloatAttributeOr("startTime", 0.0f))
    , _fullShown(false)
    , _fullFadeTimer(0.0f)
    , _solidValue(0.0f)
    , _flashValue(0.0f)
    , _fullCountdown(-1.0f)
{
    ReadSettings(xe);
    _fullPicture = ResourceManager::GetTexture("100percents");
    // The picture sits 23 left of the bar's middle; with the default length 194 it is at (74, 3).
    _fullPos = Point(_length / 2 - 23, 3);
    // A phase equal to the period shows no flash. Update restarts the flash only once the phase
    // exceeds the period while rising.
    _flashPhase = _flashPeriod;
    // The bar starts as a rise from 0 to the stored value, timed by its pixel count at the change
    // speed.
    _last = _from = _to = ReadIndicator();
    StartChange(0.0f, _last, true);
    // Full already: the picture shows after its fade and no event fires.
    if (GetFilledCount(_last) == _length) {
        _fullShown = true;
        // The picture appears after 1 s and fades in over 0.2 s. Clearing the effect name keeps
        // Update and FireFullEvent from firing the full event.
        _fullFadeTimer = FULL_FADE + 1.0f;
        _effectName.clear();
    }
}

void ProgressBarControl::ReadSettings(const WeakPointer<XmlElement>& xe)
{
    // Without "indPos" the bar sits at the default point with the default length.
    if (WeakPointer<XmlElement> indPos = xe->GetChildElement("indPos")) {
        _indPos = indPos->ReadPoint();
        _length = indPos->GetIntAttributeOr("length", DEFAULT_LENGTH);
    }
    // A missing setting is named; the bar then shows without that part (no
    // picture, no line), watches no variable (0, cup "None"), flashes white
    // and changes at the fallback speed.
    if (WeakPointer<XmlElement> textures = xe->GetRequiredChildElement("textures")) {
        _background = Picture(textures, "backgroundId");
        _filling = Picture(textures, "fillingId");
        _fillingStart = Picture(textures, "fillingStart");
        _fillingEnd = Picture(textures, "fillingEnd");
    }
    if (WeakPointer<XmlElement> variables = xe->GetRequiredChildElement("variables")) {
        const std::string indicator = TankVariable(variables->GetAttributeValue("ind"));
        _indicator.reset(new PermanentVariableOrDef<Local, float>(indicator, 0.0f));
        _cup = PermanentStorage::GetLocalStringOrDef(TankVariable(variables->GetAttributeValue("cup")), "None");
    }
    if (WeakPointer<XmlElement> flash = xe->GetRequiredChildElement("flash")) {
        _flashColor = flash->GetColorAttribute("color");
        _flashPeriod = flash->GetFloatAttribute("period");
        _flashMaxAlpha = flash->GetFloatAttribute("maxAlpha");
        // DrawFlash divides by the period. Failing either check is only reported, and the value
        // read stays.
        AssertNoThrow(_flashPeriod > 0.0f);
        AssertNoThrow(0.0f <= _flashMaxAlpha && _flashMaxAlpha <= 1.0f);
    }
    if (WeakPointer<XmlElement> change = xe->GetRequiredChildElement("change")) {
        _changeSpeed = change->GetFloatAttribute("speed");
    }
    // Every step's length is divided by the speed.
    if (!(_changeSpeed > 0.0f) || !std::isfinite(_changeSpeed)) {
        ReportErrorNoThrow("ProgressBarControl " + GetReceiverName() +
                           ": \"change\" \"speed\" must be above 0; 100 pixels per second are used");
        _changeSpeed = FALLBACK_SPEED;
    }
    if (WeakPointer<XmlElement> line = xe->GetRequiredChildElement("verticalLine")) {
        _verticalLine = Picture(line, "textureId");
        _lineStartOffset = line->GetIntAttribute("startOffset");
        _lineFlashOffset = line->GetIntAttribute("flashOffset");
    }
    if (WeakPointer<XmlElement> effect = xe->GetChildElement("effect")) {
        // Without "effect" the name stays empty, so reaching the end plays nothing and sends no
        // message.
        _effectName = effect->GetStringAttributeOr("name", std::string());
        _effectPos = effect->ReadPoint();
    }
}

// A value that is not a number counts as 0 (reported once until a number
// comes back); so does a bar without a variable.
float ProgressBarControl::ReadIndicator()
{
    if (!_indicator) {
        return 0.0f;
    }
    float value = _indicator->Get();
    if (std::isfinite(value)) {
        _badValueReported = false;
        return value;
    }
    if (!_badValueReported) {
        ReportErrorNoThrow("ProgressBarControl " + GetReceiverName() + ": the variable " + _indicator->GetName() +
                           " holds no number; 0 is shown");
        _badValueReported = true;
    }
    return 0.0f;
}

int ProgressBarControl::GetFilledCount(float value) const
{
    if (!std::isfinite(value) || value <= 0.0f) {
        return 0;
    }
    // Segment base: "None" 0, "Bronze" 1, any other cup name 2.
    float base = _cup == "None" ? 0.0f : _cup == "Bronze" ? 1.0f : 2.0f;
    if (value >= base + 1.0f) {
        return _length;
    }
    if (value <= base) {
        return 0;
    }
    // Example with length 194 and cup "Bronze": 1.5 gives 97 pixels, and 1.999 gives 193, capped
    // to 192. Only 2.0 or more gives all 194.
    return std::min(Math::TruncateToInt(static_cast<float>(_length) * (value - base)), _length - 2);
}

float ProgressBarControl::ClampToCup(float value) const
{
    float base = _cup == "None" ? 0.0f : _cup == "Bronze" ? 1.0f : 2.0f;
    // Example with cup "Bronze": 0.4 becomes 1, 1.3 stays, 2.6 becomes 2. A target outside the
    // segment thus animates only to its edge.
    return std::min(std::max(value, base), base + 1.0f);
}

void ProgressBarControl::StartTimer(float length, bool once)
{
    _changeTimer.reset(new FlarePosition(length, once, 0.0f, 0.0f, 0.0f));
}

// A step over the pixels between the two values at the change speed.
void ProgressBarControl::StartChange(float fromValue, float toValue, bool once)
{
    // Example: length 194, cup "None", 0 to 0.5 is 97 pixels, a 0.97 s step at 100 pixels per
    // second. Equal fill counts give a step of length 0.
    int pixels = std::abs(GetFilledCount(toValue) - GetFilledCount(fromValue));
    StartTimer(static_cast<float>(pixels) / _changeSpeed, once);
}

void ProgressBarControl::AcceptMessage(const std::string& message)
{
    std::string rest;
    if (StartsWith(message, "start effect at ", rest)) {
        // Replaces any pending countdown. FireFullEvent fires once it drops below 0, and only
        // while an effect name is left.
        _fullCountdown = static_cast<float>(std::atof(rest.c_str()));
    } else if (StartsWith(message, "set cup ", rest)) {
        // Any text is taken; a name other than "None" or "Bronze" uses the top segment.
        _cup = rest;
    } else if (StartsWith(message, "hint value add ", rest)) {
        // The hint runs from what is drawn now (_to) up to the stored value plus the hinted gain
        // (_from).
        _to = _shown = std::max(_solidValue, _flashValue);
        _from = _last + static_cast<float>(std::atof(rest.c_str()));
        StartChange(_from, _to, true);
        _state = HINT;
    } else if (StartsWith(message, "overcup ", rest)) {
        // The parsed number goes in as the time of an "overcup_now" message to this same receiver,
        // counted down by Update's dt.
        _delayedMessages.Add(GetReceiverName(), "overcup_now", static_cast<float>(std::atof(rest.c_str())));
    } else if (message == "overcup_now") {
        // The cup moves up one step; "Silver" or any other name stays.
        if (_cup == "None") {
            _cup = "Bronze";
        } else if (_cup == "Bronze") {
            _cup = "Silver";
        }
        // ClampToCup turns 4 into the new segment's top, so the bar falls from full to the stored
        // value. Example: length 194, cup now "Bronze", value 1.25 fills 48 pixels, so 146 pixels
        // take 1.46 s at speed 100.
        _shown = PAST_EVERY_CUP;
        _from = _to = _last;
        StartChange(PAST_EVERY_CUP, _last, true);
        _state = RISING;
    } else if (message == "stand by") {
        // Ends any hint or rise at once: solid shows the stored value and flash keeps _from.
        _to = _from;
        _state = IDLE;
        _shown = _last;
        StartTimer(HOLD_TIME, false);
        _solidValue = _last;
        _flashValue = _from;
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

void ProgressBarControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    RememberMousePos(event);
    // Only an opaque background pixel inside its rectangle claims the move.
    if (event->IsMouseHandled() || !_background) {
        return;
    }
    Point local = event->GetMousePos() - GetScreenPos();
    if (_background->GetRectangle().Contains(local.x, local.y) && _background->IsPointOpaque(local)) {
        event->SetHandled();
    }
}

void ProgressBarControl::Update(float dt)
{
    // The fade and the delayed messages run even while the start delay holds the rest back.
    _fullFadeTimer -= dt;
    _delayedMessages.Update(dt);
    if (_startDelay > 0.0f) {
        _startDelay -= dt;
        return;
    }
    // The flash restarts only while rising. In other states the phase runs past the period and
    // DrawFlash shows no flash.
    if (_flashPhase > _flashPeriod && _state == RISING) {
        _flashPhase = 0.0f;
    } else {
        _flashPhase += dt;
    }
    _changeTimer->Update(dt);
    float value = ReadIndicator();
    if (value != _last) {
        // A change during an animation continues from what is drawn now instead of jumping.
        _shown = std::max(_solidValue, _flashValue);
        _state = RISING;
        _last = _from = _to = value;
        StartChange(_shown, _last, true);
        // dt / 2 is used up by this same Update's FireFullEvent, so the event fires this frame. A
        // positive countdown from "start effect at" is kept.
        if (GetFilledCount(_last) == _length && !_effectName.empty() && _cup != "Gold" && !(_fullCountdown > 0.0f)) {
            _fullCountdown = dt / 2.0f;
        }
    }
    StepState();
    FireFullEvent(dt);
}

void ProgressBarControl::StepState()
{
    float progress = _changeTimer->GetFlareProgress();
    switch (_state) {
    case IDLE:
        // After a hint, _from stays at the hinted value, so its flash part keeps showing.
        _solidValue = _last;
        _flashValue = _from;
        break;
    case HINT:
        // The flash edge moves from the drawn value to the hinted one with the timer's progress.
        // The solid part is the stored value unless that lies above the flash edge.
        _flashValue = ClampToCup(_to) + (ClampToCup(_from) - ClampToCup(_to)) * progress;
        _solidValue = ClampToCup(_last) < _flashValue ? _last : _flashValue;
        if (_changeTimer->IsDone()) {
            _to = _from;
            _state = IDLE;
            _shown = _last;
            StartTimer(HOLD_TIME, false);
        }
        break;
    case RISING:
        // While rising nothing is solid: the flash range starts at 0 and its end moves from _shown
        // to _last.
        _solidValue = 0.0f;
        _flashValue = ClampToCup(_shown) + (ClampToCup(_last) - ClampToCup(_shown)) * progress;
        if (_changeTimer->IsDone()) {
            _shown = _last;
            StartTimer(HOLD_TIME, true);
            _state = HOLDING;
        }
        break;
    case HOLDING:
        // After one hold the bar goes idle with a repeating timer.
        if (_changeTimer->IsDone()) {
            _state = IDLE;
            StartTimer(HOLD_TIME, false);
        }
        break;
    default:
        AssertNoThrow(false);
    }
}

void ProgressBarControl::FireFullEvent(float dt)
{
    // A negative countdown (-1 at start, or after firing) means nothing is scheduled.
    if (!(_fullCountdown >= 0.0f)) {
        return;
    }
    _fullCountdown -= dt;
    if (_fullCountdown >= 0.0f || _effectName.empty()) {
        return;
    }
    Sound::GetSoundSystem().PlaySample("100percents");
    if (ParticleEffect* effect = _effects.AddEffect(_effectName)) {
        effect->_x = static_cast<float>(_effectPos.x);
        effect->_y = static_cast<float>(_effectPos.y);
        effect->Restart();
    }
    // Clearing the name makes the full event fire at most once per control.
    _effectName.clear();
    _fullShown = true;
    _fullFadeTimer = FULL_FADE + 1.0f;
    MessageServer::SendMessage("lua:TutorialFunc", "100percent " + GetReceiverName());
}

void ProgressBarControl::Draw()
{
    int staticRange = GetFilledCount(_solidValue);
    // The solid range never exceeds the flash range; the flash part covers the pixels between
    // them.
    int flashRange = std::max(staticRange, GetFilledCount(_flashValue));
    AssertNoThrow(0 <= staticRange && staticRange <= flashRange);
    Render::RenderDevice& device = Render::device;
    device.PushMatrix();
    Point at = GetScreenPos();
    // Everything below is drawn in the control's own coordinates.
    device.Translate(static_cast<float>(at.x), static_cast<float>(at.y));
    if (_background) {
        _background->Draw(0, 0);
    }
    DrawFilling(staticRange);
    if (staticRange < flashRange) {
        DrawFlash(staticRange, flashRange);
    }
    if (_fullShown && GetFilledCount(_last) == _length && _fullPicture && _fullFadeTimer <= FULL_FADE) {
        // Example: a fade timer of 0.1 gives alpha 0.5; below 0 the picture is fully opaque.
        float alpha = _fullFadeTimer < 0.0f ? 1.0f : (FULL_FADE - _fullFadeTimer) / FULL_FADE;
        device.PushAlpha(alpha);
        _fullPicture->Draw(_fullPos.x, _fullPos.y);
        device.PopAlpha();
    }
    _effects.Draw();
    device.PopMatrix();
}

void ProgressBarControl::DrawFlash(int solid, int flashEnd)
{
    Render::RenderDevice& device = Render::device;
    if (_flashPhase < _flashPeriod) {
        // Example with period 1: phase 0.25 gives the full maxAlpha. The second half of each
        // period is negative and clamps to 0, so the flash shows only in the first half.
        float alpha = _flashMaxAlpha * Math::sin(2.0f * Math::PI * _flashPhase / _flashPeriod);
        int height = TextureHeight(_filling);
        if (height > 0) {
            device.PushAlpha(std::min(std::max(alpha, 0.0f), 1.0f));
            device.PushColor(_flashColor);
            device.SetBlendMode(2);
            // Clipping a filling drawn to flashEnd keeps the caps where a whole bar of that length
            // would put them.
            device.PushClipRect(Rect(_indPos.x + solid, _indPos.y, flashEnd - solid, height), Render::ClipEdges::All());
            DrawFilling(flashEnd);
            device.PopClipRect();
            device.SetBlendMode(0);
            device.PopColor();
            device.PopAlpha();
        }
    }
    // The line stands at the solid edge. It shows only when the flash range fits its width plus
    // flashOffset; width 4 and flashOffset 2 need 6 pixels.
    if (_verticalLine && solid >= _lineStartOffset &&
        flashEnd >= solid + TextureWidth(_verticalLine) + _lineFlashOffset) {
        _verticalLine->Draw(solid, 2);
    }
}

// The start cap, the stretched body and the end cap; a bar shorter than
// both caps shows the left part of the start cap and the right part of the
// end cap.
void ProgressBarControl::DrawFilling(int pixels)
{
    if (pixels <= 0) {
        return;
    }
    int x = _indPos.x;
    int y = _indPos.y;
    int w1 = TextureWidth(_fillingStart);
    int w2 = TextureWidth(_fillingEnd);
    // Without either cap the body alone stretches over the pixels.
    if (w1 == 0 || w2 == 0) {
        DrawPart(_filling, x, y, pixels, 0.0f, 1.0f);
        return;
    }
    if (pixels >= w1 + w2) {
        DrawPart(_fillingStart, x, y, w1, 0.0f, 1.0f);
        DrawPart(_filling, x + w1, y, pixels - w1 - w2, 0.0f, 1.0f);
        DrawPart(_fillingEnd, x + pixels - w2, y, w2, 0.0f, 1.0f);
        return;
    }
    // Example: caps 10 and 6, 8 pixels. a = round(10 / 16 x 8) = 5 shows the start cap's u 0..0.5,
    // and b = 3 shows the end cap's u 0.5..1.
    int a = Math::round(static_cast<float>(w1) / static_cast<float>(w1 + w2) * static_cast<float>(pixels));
    DrawPart(_fillingStart, x, y, a, 0.0f, static_cast<float>(a) / static_cast<float>(w1));
    int b = pixels - a;
    DrawPart(_fillingEnd, x + a, y, b, 1.0f - static_cast<float>(b) / static_cast<float>(w2), 1.0f);
}
