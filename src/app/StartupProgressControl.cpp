/*
 * Draws a three-piece progress bar whose width follows a step count measured against an expected
 * total from permanent storage. The constructor resolves the textures, sums their widths into
 * _fullWidth and reads the optional fixed value. Update sets or advances _updateCount and caps it,
 * and GetBarWidth converts the count to a width. Draw places the static DrawBar at the control's
 * screen position.
 */
#include "app/StartupProgressControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "app/Application.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlElement.h"

#include <cstdint>

// These are storage keys: renaming one falls back to its default expectation.
const char* const StartupProgressControl::LOAD_CALLS = "Number of UpdateLoadScreen calls";
const char* const StartupProgressControl::LOAD_CALLS_IN_SCREENSAVER =
    "Number of UpdateLoadScreen calls in screensaver";

namespace {

// The screensaver's first load is expected to be long (3000 steps) unless
// a normal start has already measured one.
HardPointer<Variable<int>> ExpectedSteps()
{
    using Steps = PermanentVariableOrDef<Global, int>;
    if (PermanentStorage::GetGlobalBoolOrDef("temp:ScreensaverMode", false)) {
        const int normal = PermanentStorage::GetGlobalIntOrDef(StartupProgressControl::LOAD_CALLS, 3000);
        return HardPointer<Variable<int>>(new Steps(StartupProgressControl::LOAD_CALLS_IN_SCREENSAVER, normal));
    }
    // With nothing stored, a normal start expects 1 step, so the bar is full after the first
    // update.
    return HardPointer<Variable<int>>(new Steps(StartupProgressControl::LOAD_CALLS, 1));
}

int Width(Render::Texture& texture) { return texture.GetRectangle().width; }

int Height(Render::Texture& texture) { return texture.GetRectangle().height; }

} // namespace

StartupProgressControl::StartupProgressControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , _updateCount(0)
    , _expectedSteps(ExpectedSteps())
    , _fullWidth(0)
    , _fixedValue(0.0f)
    , _isFixed(false)
{
    WeakPointer<XmlElement> textures = xe->GetChildElement("texture");
    if (Verify(textures != NULL)) {
        _bodyTexture = ResourceManager::GetTexture(textures->GetAttributeValue("body"));
        _startTexture = ResourceManager::GetTexture(textures->GetAttributeValue("start"));
        _endTexture = ResourceManager::GetTexture(textures->GetAttributeValue("end"));
    }
    if (_bodyTexture && _startTexture && _endTexture) {
        // _fullWidth stays 0 if any texture is missing, and Draw then returns early.
        _fullWidth = Width(*_startTexture) + Width(*_bodyTexture) + Width(*_endTexture);
    }
    _isFixed = xe->HasAttribute("value");
    if (_isFixed) {
        _fixedValue = xe->GetFloatAttribute("value");
    }
}

void StartupProgressControl::Update(float)
{
    Assert(_updateCount >= 0);
    if (Core::appInstance && Core::appInstance->IsLoading()) {
        // The count is overwritten, not incremented, so steps taken before this control existed
        // are counted too.
        _updateCount = Core::appInstance->GetLoadStepCount();
    } else {
        ++_updateCount;
    }
    Assert(_updateCount > 0);
    const int expected = _expectedSteps->Get();
    // The cap stops the bar from passing _fullWidth when this load runs longer than the last one.
    if (expected > 0 && _updateCount > expected) {
        _updateCount = expected;
    }
}

int StartupProgressControl::GetBarWidth()
{
    if (_isFixed) {
        return Math::round(static_cast<float>(_fullWidth) * _fixedValue);
    }
    const int expected = _expectedSteps->Get();
    if (expected <= 0) {
        // Nothing to measure against: the bar is full.
        return _fullWidth;
    }
    // The product is 64-bit so it cannot overflow. For example, width 400 with 150 of 300 steps
    // gives 400 × 150 / 300 = 200.
    return static_cast<int>(static_cast<std::int64_t>(_fullWidth) * _updateCount / expected);
}

void StartupProgressControl::Draw()
{
    if (!_bodyTexture || !_startTexture || !_endTexture) {
        return;
    }
    const Point at = GetScreenPos();
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(at.x), static_cast<float>(at.y));
    DrawBar(*_startTexture, *_bodyTexture, *_endTexture, GetBarWidth());
    Render::device.PopMatrix();
}

void StartupProgressControl::DrawBar(Render::Texture& start, Render::Texture& body, Render::Texture& end, int w)
{
    const int startWidth = Width(start);
    const int endWidth = Width(end);
    const int caps = startWidth + endWidth;
    if (w <= 0 || caps <= 0) {
        return;
    }
    // For example, caps of 10 and 12 with w 100 put the start at 0, the body at 10 stretched to
    // 78, and the end at 88.
    if (w >= caps) {
        start.Draw(0, 0);
        body.DrawRect(Rect(startWidth, 0, w - caps, Height(body)), 0.0f, 1.0f, 0.0f, 1.0f);
        end.Draw(w - endWidth, 0);
        return;
    }
    // For example, caps of 10 and 30 with w 20 give s = round(10/40 × 20) = 5. This draws the left
    // half of the start cap and the right 15 of the end cap's 30 units, u 0.5..1.
    const int s = Math::round(static_cast<float>(startWidth) / static_cast<float>(caps) * static_cast<float>(w));
    if (s > 0) {
        start.DrawRect(Rect(0, 0, s, Height(start)), 0.0f, static_cast<float>(s) / startWidth, 0.0f, 1.0f);
    }
    if (w - s > 0) {
        end.DrawRect(Rect(s, 0, w - s, Height(end)), 1.0f - static_cast<float>(w - s) / endWidth, 1.0f, 0.0f, 1.0f);
    }
}
