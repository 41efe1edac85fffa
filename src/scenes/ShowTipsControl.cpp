/*
 * Picks at most one tip when the control is built and shows it once after a countdown. The
 * constructor checks the flags in PermanentStorage. It then tries a special tip (lag tips once per
 * spell of play, event tips otherwise) and falls back to the next numbered tip; each choice writes
 * its mark to storage at once. Update runs the countdown down unless paused or switched off, and
 * calls Show when it reaches zero. Show fills the template's text with the cut lines, registers
 * the panel under a temporary name and drives the tip list through a run of text messages that
 * builds and shows the instance.
 */
#include "scenes/ShowTipsControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Float.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "app/ScriptMap.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/TextCuter.h"
#include "shop/TankVariables.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"
#include "xml/XmlText.h"

#include <algorithm>
#include <vector>

namespace {

const char* const TEMPLATE = "ShopTipsTemplate";
const char* const TIP_LIST = "ShopTipsScreen";
const char* const TIP_RECEIVER = "ShopTips";
const char* const COPY = "tav-template";
const char* const NUMBERED_TIP = "Order_msg";
const char* const TIP_NUMBER = "NCurrentTip";
const char* const SCRIPT_GATE = "LuaTutorialMessage";
const char* const SHOW_OPTION = "Show shop tips";
const char* const PLAY_TIME = "Player in game time";
const char* const SPAM_TIME = "Spam Time";
// The panel's frame around the text: its height, the title's and the
// text's height for a one-line text, each raised by the further lines.
const int FRAME_HEIGHT = 138;
const int TIP_TITLE_Y = 118;
const int TEXT_Y = 95;

bool LocalBoolIsTrue(const std::string& name)
{
    // An undefined name counts as false; the value is read only once the name exists.
    return PermanentStorage::IsLocalNameDefined(name) && PermanentStorage::GetLocalBool(name);
}

bool LocalIntIs(const std::string& name, int value)
{
    return PermanentStorage::IsLocalNameDefined(name) && PermanentStorage::GetLocalInt(name) == value;
}

// A tip given once per player: the flag's existence marks it given.
bool TakeOnce(const std::string& flag)
{
    // Only existence is checked, so the first call for a flag returns true and every later one
    // false, whatever value is stored.
    if (PermanentStorage::IsLocalNameDefined(flag)) {
        return false;
    }
    PermanentStorage::SetLocalBool(flag, true);
    return true;
}

std::string ChooseLagTip(float fish, float beauty, float comfort)
{
    // The order settles which rule is tried first: fish, then beauty, then comfort. Example: fish
    // 10, beauty 30, comfort 25 give 10 < 15 and 10 < 12.5, so Special_fish; with three equal
    // values none lags and "" comes back.
    if (ShowTipsControl::IsLagging(fish, beauty, comfort)) {
        return "Special_fish";
    }
    if (ShowTipsControl::IsLagging(beauty, comfort, fish)) {
        return "Special_beauty";
    }
    if (ShowTipsControl::IsLagging(comfort, fish, beauty)) {
        return "Special_comfort";
    }
    return std::string();
}

std::string ChooseEventTip()
{
    // Read once and used for both the bronze and the silver test. The tests run in this order and
    // the first match wins; TakeOnce stands last in each condition, so a flag is spent only when
    // the rest holds.
    const std::string firstCup = PermanentStorage::GetLocalString("1 Cup");
    if (firstCup == "Bronze" && TakeOnce("tipFirstCup")) {
        return "Special_firstCup";
    }
    // This event keeps its mark in its own counter: 1 means it happened and has not been told, 2
    // that its tip was chosen.
    if (LocalIntIs("firstLigthning", 1)) {
        PermanentStorage::SetLocalInt("firstLigthning", 2);
        return "Special_firstLigthning";
    }
    if (LocalIntIs("Levels lost", 1) && TakeOnce("tipFirstLosing")) {
        return "Special_firstLosing";
    }
    if (firstCup == "Silver" && PermanentStorage::GetLocalString("2 Cup") == "None" && TakeOnce("tipTwoCup")) {
        return "Special_twoCup";
    }
    return std::string();
}

void SendToList(const std::string& message) { MessageServer::SendMessage(TIP_LIST, message); }

void Define(const char* parameter, const std::string& value)
{
    // Gives messages such as "defineText [height] 178" for the tip list to fill into the template.
    SendToList(std::string("defineText [") + parameter + "] " + value);
}

// The text element of a copy of the tip template, or null after a report.
WeakPointer<XmlElement> FindTextElement(const XmlElement& panel)
{
    // Each step yields null when the level before it is missing, so one report covers a gap at any
    // depth.
    WeakPointer<XmlElement> children = panel.GetChildElement("children");
    WeakPointer<XmlElement> text = children != NULL ? children->GetChildElement("StaticTextControl") : nullptr;
    WeakPointer<XmlElement> div = text != NULL ? text->GetChildElement("div") : nullptr;
    if (div == NULL) {
        ReportError(std::string("The template '") + TEMPLATE + "' has no element children/StaticTextControl/div");
    }
    return div;
}

} // namespace

ShowTipsControl::ShowTipsControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , MessageReceiver(xe)
    , _countdown(0.0f)
    , _visibleTime(0.0f)
    , _textWidth(0)
    , _isPaused(false)
{
    // The last numbered tip given; 0 when none was, so the first numbered tip tried is Order_msg1.
    const int lastNumber = PermanentStorage::GetLocalIntOrDef(TIP_NUMBER, 0);
    WeakPointer<XmlElement> options = xe->GetChildElement("options");
    // Without options the show-next flag is left as it is.
    if (!Verify(options != NULL)) {
        return;
    }
    _showTipsName = options->GetAttributeValue("varShowTips");
    _showNextName = options->GetAttributeValue("varShowNext");
    if (_showTipsName.empty() || _showNextName.empty()) {
        // Reported by the attribute read: without both names nothing can be
        // asked, nor cleared.
        return;
    }
    // The show settings are read only here, so an unwanted tip leaves the countdown at 0 and
    // Update never shows anything.
    if (IsTipWanted()) {
        ReadShowSettings(*options);
        _tipId = ChooseTip();
        if (_tipId.empty()) {
            // A numbered tip is tried only when no special tip was chosen; it may still zero the
            // countdown.
            ChooseNumberedTip(lastNumber + 1);
        }
    }
    // Cleared on every build that got this far, wanted or not, so the screen must set the flag
    // again to ask for the next tip.
    PermanentStorage::SetLocalBool(_showNextName, false);
}

bool ShowTipsControl::IsTipWanted() const
{
    // Show-tips defaults to true and show-next to false; LevelNumber is tested as defined before
    // it is read.
    return PermanentStorage::GetLocalBoolOrDef(_showTipsName, true) && !LocalBoolIsTrue("temp:inTutorial") &&
           PermanentStorage::IsLocalNameDefined("LevelNumber") && PermanentStorage::GetLocalInt("LevelNumber") > 2 &&
           PermanentStorage::GetLocalBoolOrDef(_showNextName, false);
}

void ShowTipsControl::ReadShowSettings(const XmlElement& options)
{
    // A value not above 0 here means the tip is never shown.
    _countdown = options.GetFloatAttribute("pauseBeforeShow");
    _visibleTime = options.GetFloatAttributeOr("visibleTime", 0.0f);
    _position = options.ReadPoint();
    _textWidth = options.GetIntAttribute("textWidth");
}

void ShowTipsControl::ChooseNumberedTip(int number)
{
    // Any non-zero answer from the script holds the numbered tips back for this occasion.
    if (ScriptMap::CallLuaFunctionInt(SCRIPT_GATE) != 0) {
        _countdown = 0.0f;
        return;
    }
    const std::string tipId = NUMBERED_TIP + Int::ToString(number);
    if (!ResourceManager::HasString(tipId)) {
        // The same number is tried at the next occasion.
        _countdown = 0.0f;
        return;
    }
    // The number is stored only once its text exists, so a missing text does not advance the
    // sequence.
    PermanentStorage::SetLocalInt(TIP_NUMBER, number);
    _tipId = tipId;
}

std::string ShowTipsControl::ChooseTip()
{
    const std::string tank = PermanentStorage::GetLocalString("Current Tank");
    const float fish = PermanentStorage::GetLocalFloat(TankVariables::Name(tank, "FishIndicator"));
    const float beauty = PermanentStorage::GetLocalFloat(TankVariables::Name(tank, "BeautyIndicator"));
    const float comfort = PermanentStorage::GetLocalFloat(TankVariables::Name(tank, "ComfortIndicator"));
    const float playTime = PermanentStorage::GetLocalFloatOrDef(PLAY_TIME, 0.0f);
    // Without a stored time the default is the current play time truncated, so the first lag check
    // comes only after LAG_TIP_SPACING. Example: play time 1250.7 against a stored 600 gives 650.7
    // > 600, so 1250 is stored and the lag tips are weighed.
    const int spamTime = PermanentStorage::GetLocalIntOrDef(SPAM_TIME, Math::TruncateToInt(playTime));
    if (playTime - static_cast<float>(spamTime) > LAG_TIP_SPACING) {
        // The lag tips are weighed at most once in each spell of play, and
        // then alone.
        PermanentStorage::SetLocalInt(SPAM_TIME, Math::TruncateToInt(playTime));
        // The time is stored even when no indicator lags; the event tips then wait for a later
        // occasion.
        return ChooseLagTip(fish, beauty, comfort);
    }
    return ChooseEventTip();
}

// Strict comparisons: 10 against 20 and 20 is not lagging, 9.9 is.
bool ShowTipsControl::IsLagging(float a, float b, float c) { return a < b / 2.0f && a < c / 2.0f; }

void ShowTipsControl::Update(float dt)
{
    // The countdown runs only while it is above 0, so Show is called at most once per control.
    if (_isPaused || _countdown <= 0.0f || !PermanentStorage::GetLocalBoolOrDef(SHOW_OPTION, true)) {
        return;
    }
    _countdown -= dt;
    if (_countdown <= 0.0f) {
        Show();
    }
}

void ShowTipsControl::Show()
{
    HardPointer<XmlElement> panel = TemplateLib::CopyTemplate(TEMPLATE, true);
    if (panel == NULL) {
        return;
    }
    WeakPointer<XmlElement> div = FindTextElement(*panel);
    if (div == NULL) {
        return;
    }
    const std::string fontName = div->GetAttributeValue("fontName");
    std::vector<std::string> lines;
    TextCuter::CutText(_textWidth, fontName, ResourceManager::GetString(_tipId), lines);
    // This also rejects an empty vector, which keeps lines.size() - 1 below from wrapping around.
    if (std::all_of(lines.begin(), lines.end(), [](const std::string& line) { return line.empty(); })) {
        // A panel without a line of text has no height to give it.
        ReportError("The tip '" + _tipId + "' has no text to show");
        return;
    }
    for (const std::string& line : lines) {
        HardPointer<XmlElement> element(new XmlElement("line"));
        element->AppendChild(HardPointer<XmlNode>(new XmlText(line)));
        div->AppendChild(element);
    }
    // Every line after the first adds one font height. Example: 3 lines at font height 20 give
    // extra 40, so height 178, titleY 158 and textY 135.
    const int extra = Math::round(static_cast<float>(Render::device.GetFontHeight(fontName)) *
                                  static_cast<float>(lines.size() - 1));
    // The panel is registered under COPY only while the list builds its instance and is
    // unregistered right after; if registering fails nothing is sent.
    if (!TemplateLib::RegisterTemplate(COPY, panel)) {
        return;
    }
    // The order matters: first the template, then its parameters, then the instance is created and
    // told to show.
    SendToList(std::string("template ") + COPY);
    Define("height", Int::ToString(extra + FRAME_HEIGHT));
    Define("titleY", Int::ToString(extra + TIP_TITLE_Y));
    Define("x", Int::ToString(_position.x));
    Define("y", Int::ToString(_position.y));
    Define("textY", Int::ToString(extra + TEXT_Y));
    Define("visibleTime", Float::ToImage(_visibleTime));
    Define("parent", TIP_LIST);
    SendToList("create top instance");
    MessageServer::SendMessage(TIP_RECEIVER, "show");
    Sound::GetSoundSystem().PlaySample("tip_show", Sound::SoundSystemImpl::DEFAULT_PAN, false);
    TemplateLib::UnregisterTemplate(COPY);
}

void ShowTipsControl::AcceptMessage(const std::string& message)
{
    // Pause and Continue only hold or release the countdown; a tip already shown is not affected.
    if (message == "Pause") {
        _isPaused = true;
    } else if (message == "Continue") {
        _isPaused = false;
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}
