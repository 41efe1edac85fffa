#include "shop/CountingMoney.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "render/RenderDevice.h"
#include "shop/MoneyText.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

namespace {

const char* const COUNTER_SAMPLE = "counter";
// A change of the money while shown: one flare of this many seconds, at
// once, without sound.
const float CHANGE_COUNT_TIME = 0.5f;

} // namespace

CountingMoney::CountingMoney(const HardPointer<ReadVariable<int>>& money, const std::string& oldValueName,
    const std::string& fontName, const WeakPointer<XmlElement>& countingFlare)
    : _money(money), _oldValueName(oldValueName), _fontName(fontName), _base(0), _shown(0)
{
    // An unknown font is reported here once, not at every frame.
    if (!Render::device.DoesFontExist(_fontName)) {
        ReportError("Font '" + _fontName + "' is not registered");
        _fontName.clear();
    }
    const int amount = _money->Get();
    if (PermanentStorage::IsLocalNameDefined(_oldValueName) && PermanentStorage::GetLocalInt(_oldValueName) < amount) {
        _base = _shown = PermanentStorage::GetLocalInt(_oldValueName);
        HardPointer<FlarePosition> timer;
        if (countingFlare.Get() != nullptr) {
            timer = HardPointer<FlarePosition>(new FlarePosition(countingFlare));
            timer->SetSoundName(COUNTER_SAMPLE);
        } else {
            timer = HardPointer<FlarePosition>(new FlarePosition(CHANGE_COUNT_TIME, true, 0.0f, 0.0f, 0.0f));
        }
        StartCounting(timer);
        return;
    }
    if (countingFlare != NULL) {
        countingFlare->VisitAll();
    }
    _base = _shown = amount;
    PermanentStorage::SetLocalInt(_oldValueName, amount);
}

CountingMoney::~CountingMoney()
{
    try {
        PermanentStorage::SetLocalInt(_oldValueName, _money->Get());
    } catch (const AssertionFailedException&) {
        // Reported; a destructor never throws.
    }
}

void CountingMoney::StartCounting(const HardPointer<FlarePosition>& timer)
{
    _timer = timer;
    _shown = _base;
}

void CountingMoney::Settle()
{
    _base = _money->Get();
    _shown = _base;
    PermanentStorage::SetLocalInt(_oldValueName, _base);
    _timer = nullptr;
}

void CountingMoney::Update(float dt)
{
    if (_timer == NULL) {
        if (_money->Get() != _base) {
            StartCounting(HardPointer<FlarePosition>(new FlarePosition(CHANGE_COUNT_TIME, true, 0.0f, 0.0f, 0.0f)));
        }
        return;
    }
    _timer->Update(dt);
    if (_timer->IsDone()) {
        Settle();
    } else if (_timer->IsFlaring()) {
        // The money is read every frame: a change while counting retargets
        // the count. The progress counts from the flare's very start (0
        // there), so a count never shows its end before it has begun.
        const float progress = _timer->GetFlareValue();
        _shown = _base + Math::round(static_cast<float>(_money->Get() - _base) * progress);
    }
}

int CountingMoney::GetShownAmount()
{
    return _timer != NULL && !_timer->IsDone() ? _shown : _money->Get();
}

void CountingMoney::Draw(const Point& at)
{
    if (_fontName.empty()) {
        return;
    }
    const std::string text = MoneyText(GetShownAmount());
    Render::device.SetCurrentFont(_fontName);
    Render::device.PrintString(at, text, 1.0f, Render::TEXT_ALIGN_CENTER, false);
    if (_timer == NULL || !_timer->IsFlaring()) {
        return;
    }
    // 0 at the flare's start and end, 1 half-way.
    const float half = _timer->GetFlareValue() - 0.5f;
    const float glow = 4.0f * (0.25f - half * half);
    Render::device.SetBlendMode(Render::ADDITIVE_BLEND);
    Render::device.PushAlpha(glow);
    Render::device.PrintString(at, text, 1.0f, Render::TEXT_ALIGN_CENTER, false);
    Render::device.PopAlpha();
    Render::device.SetBlendMode(Render::NORMAL_BLEND);
}
