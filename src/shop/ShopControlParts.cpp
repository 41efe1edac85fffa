/*
 * Runs the shop's advice tips. The constructor binds the current tank's indicators, cup, last item
 * and run counter, and resets the quiet time that persists in local storage. After a purchase,
 * CheckForAdvice asks ChooseAdvice which advice the tank's state calls for, counts down that
 * advice's chances and, when they run out, calls ShowTip. ShowTip fills a copy of
 * "SpecialMessageTemplate" with the cut lines of the tip text and registers it under a temporary
 * name for the instance it creates in "ShopTipsScreen2". Update must be called every frame for the
 * quiet time to run down.
 */
#include "shop/ShopControlParts.h"

#include "Utilites/Assert.h"
#include "Utilites/Float.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/TextCuter.h"
#include "shop/TankVariables.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlElement.h"
#include "xml/XmlText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const char* const TIP_LIST = "ShopTipsScreen2";
const char* const TIP_RECEIVER = "SpecialMessage";
const char* const TIPS_COPY = "tav-template";
const int TIP_FRAME_HEIGHT = 138;
const int TIP_TITLE_Y = 118;
const int TIP_TEXT_X = 155;
const int TIP_TEXT_Y = 95;
// How far one category must run ahead of (or lag behind) the others.
const float ADVICE_MARGIN = 0.25f;
// Advices 0 and 1 (runs of one item) show on their first chance, since the pre-decrement takes 0
// to -1. The others need five picks: 5 goes to 4, 3, 2, 1 and then 0.
const int INITIAL_COUNTDOWNS[ShopControl::Parts::ADVICE_COUNT] = {0, 0, 5, 5, 5, 5, 5, 5};

// A text shorter than head compares unequal, so it gives false.
bool BeginsWith(const std::string& text, const char* head) { return text.compare(0, std::strlen(head), head) == 0; }

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

void SendToTips(const std::string& message) { MessageServer::SendMessage(TIP_LIST, message); }

void Define(const std::string& parameter, const std::string& value)
{
    SendToTips("defineText [" + parameter + "] " + value);
}

} // namespace

const char* const ShopControl::Parts::ADVICE_IDS[ADVICE_COUNT] = {
    "sameness_fish", "sameness_beauty", "too_many_fish", "too_many_beauty", "too_many_comfort",
    "too_small_fish", "too_small_beauty", "too_small_comfort"};

ShopControl::Parts::Parts(const WeakPointer<XmlElement>& specialMessage)
    : _settings(specialMessage != NULL ? new SpecialMessageSettings(specialMessage) : nullptr)
    , _fishIndicator(TankVariables::CurrentFloat("FishIndicator"))
    , _beautyIndicator(TankVariables::CurrentFloat("BeautyIndicator"))
    , _comfortIndicator(TankVariables::CurrentFloat("ComfortIndicator"))
    , _cup(TankVariables::CurrentString("Cup", "None"))
    , _lastItem(TankVariables::CurrentString("LastItemBougth", "None"))
    , _runCounter(new PermanentVariableOrDef<Local, int>(TankVariables::CurrentName("SameItemsBougthCounter"), 0))
    , _quietTime(new PermanentVariableOrDef<Local, float>("temp:Time from last message", 0.0f))
{
    // The countdowns belong to this object and start again with every new shop, unlike the quiet
    // time.
    std::copy(INITIAL_COUNTDOWNS, INITIAL_COUNTDOWNS + ADVICE_COUNT, _countdowns);
    // Any quiet time left from an earlier shop is dropped here.
    _quietTime->Set(0.0f);
}

void ShopControl::Parts::Update(float dt) { _quietTime->Set(_quietTime->Get() - dt); }

float ShopControl::Parts::GetQuietTime() const { return _quietTime->Get(); }

// "None" returns the value unclamped. "Bronze" turns 1.5 into 0.5 and "Silver" turns 2.4 into 0.4.
// Any other cup counts as full.
float ShopControl::Parts::GetCupFill(float value, const std::string& cup)
{
    if (cup == "None") {
        return value;
    }
    if (cup == "Bronze") {
        return Math::clamp01(value - 1.0f);
    }
    if (cup == "Silver") {
        return Math::clamp01(value - 2.0f);
    }
    return 1.0f;
}

float ShopControl::Parts::GetCupFill(float value) const { return GetCupFill(value, _cup->Get()); }

int ShopControl::Parts::ChooseAdvice() const
{
    const float f = GetCupFill(_fishIndicator->Get());
    const float b = GetCupFill(_beautyIndicator->Get());
    const float c = GetCupFill(_comfortIndicator->Get());
    // A tank that is full in all three categories gets no advice.
    if (f >= 1.0f && b >= 1.0f && c >= 1.0f) {
        return -1;
    }
    const std::string last = _lastItem->Get();
    // A run of three or more comfort items yields -1 instead of falling through to the category
    // checks.
    if (_runCounter->Get() >= 3) {
        // A run of one item is only ever told as such.
        if (BeginsWith(last, "fish")) {
            return 0;
        }
        return BeginsWith(last, "beauty") ? 1 : -1;
    }
    // Entry i is advice i + 2, and the first true entry wins, so "too many" beats "too small". For
    // example, last "fish…" with f 0.9, b 0.4 and c 0.5 gives 0.9 > 0.75, which is advice 2. "Too
    // many" needs the last item to begin with the category, while "too small" needs it absent
    // anywhere in the name.
    const bool conditions[ADVICE_COUNT - 2] = {
        BeginsWith(last, "fish") && f > std::max(b, c) + ADVICE_MARGIN,
        BeginsWith(last, "beauty") && b > std::max(c, f) + ADVICE_MARGIN,
        BeginsWith(last, "comfort") && c > std::max(f, b) + ADVICE_MARGIN,
        !Contains(last, "fish") && f + ADVICE_MARGIN < std::min(b, c),
        !Contains(last, "beauty") && b + ADVICE_MARGIN < std::min(f, c),
        !Contains(last, "comfort") && c + ADVICE_MARGIN < std::min(f, b),
    };
    for (int i = 0; i < ADVICE_COUNT - 2; ++i) {
        if (conditions[i]) {
            return i + 2;
        }
    }
    return -1;
}

void ShopControl::Parts::CheckForAdvice()
{
    if (_quietTime->Get() > 0.0f) {
        return;
    }
    const int advice = ChooseAdvice();
    if (advice < 0) {
        return;
    }
    // The countdown is spent only when this advice is the one chosen, and only outside the quiet
    // time.
    if (--_countdowns[advice] > 0) {
        return;
    }
    ShowTip(ADVICE_IDS[advice], 0);
    // Rationed even when tips are off and nothing showed.
    _quietTime->Set(QUIET_TIME);
    // Once shown, the same advice needs three more picks before it shows again.
    _countdowns[advice] = COUNTDOWN_RESET;
}

bool ShopControl::Parts::ShowTip(const std::string& textId, int yOffset)
{
    // A registered "SpecialMessage" receiver means a tip is already on screen.
    if (!_settings || MessageServer::IsReceiverRegistered(TIP_RECEIVER) ||
        !PermanentStorage::GetLocalBoolOrDef("Show shop tips", true)) {
        return false;
    }
    HardPointer<XmlElement> copy = TemplateLib::CopyTemplate("SpecialMessageTemplate", true);
    if (copy == NULL) {
        return false;
    }
    WeakPointer<XmlElement> children = copy->GetChildElement("children");
    WeakPointer<XmlElement> text = children != NULL ? children->GetChildElement("StaticTextControl") : nullptr;
    WeakPointer<XmlElement> div = text != NULL ? text->GetChildElement("div") : nullptr;
    if (div == NULL) {
        ReportError("The template 'SpecialMessageTemplate' has no element children/StaticTextControl/div");
        return false;
    }
    const std::string fontName = div->GetAttributeValue("fontName");
    std::vector<std::string> lines;
    TextCuter::CutText(_settings->textWidth, fontName, ResourceManager::GetString(textId), lines);
    // This also catches an empty lines vector, because all_of is true for an empty range.
    if (std::all_of(lines.begin(), lines.end(), [](const std::string& line) { return line.empty(); })) {
        // A panel without a line of text has no height to give it.
        ReportError("The tip '" + textId + "' has no text to show");
        return false;
    }
    for (const std::string& line : lines) {
        HardPointer<XmlElement> element(new XmlElement("line"));
        element->AppendChild(HardPointer<XmlNode>(new XmlText(line)));
        div->AppendChild(element);
    }
    // Only lines beyond the first add height, and lines holds at least one entry here. Three lines
    // at font height 20 give lh 40, so the height is 178.
    const int lh = Math::round(static_cast<float>(Render::device.GetFontHeight(fontName)) *
                               static_cast<float>(lines.size() - 1));
    // The copy stays registered only while "create top instance" uses it, and it is removed again
    // below.
    TemplateLib::RegisterTemplate(TIPS_COPY, copy);
    SendToTips(std::string("template ") + TIPS_COPY);
    Define("height", Int::ToString(lh + TIP_FRAME_HEIGHT));
    Define("titleY", Int::ToString(lh + TIP_TITLE_Y));
    Define("x", Int::ToString(_settings->position.x));
    Define("y", Int::ToString(_settings->position.y + yOffset));
    Define("textX", Int::ToString(TIP_TEXT_X));
    Define("textY", Int::ToString(lh + TIP_TEXT_Y));
    Define("visibleTime", Float::ToImage(_settings->visibleTime));
    Define("parent", TIP_LIST);
    SendToTips("create top instance");
    MessageServer::SendMessage(TIP_RECEIVER, "show");
    Sound::GetSoundSystem().PlaySample("tip_show", Sound::SoundSystemImpl::DEFAULT_PAN, false);
    TemplateLib::UnregisterTemplate(TIPS_COPY);
    return true;
}
