/*
 * Builds fish controls and answers the tank's simple questions about them. Create checks the name,
 * the kind's template and that some parent is a tank before anything is constructed. The
 * constructor reads the kind description, a template copy with any saved "state" appended. It then
 * either restores the saved fish or places a new one with an arrival timer and bubbles. Finally it
 * runs one update and may add followers. The geometry accessors map the fish's centred position
 * and frame size to a top-left box.
 */
#include "aquarium/FishControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "aquarium/FishSlave.h"
#include "aquarium/FishWishes.h"
#include "aquarium/ZOrderControl.h"
#include "controls/FlarePosition.h"
#include "controls/TemplateLib.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <cmath>

namespace {

const char* const SCRIPT_FILE = "fish.s";
// The number of followers a school leader builds.
const int FOLLOWER_COUNT = 3;
const int GROUP_PATH_POINTS = 10;
const float ARRIVAL_TIME = 0.75f;
const float NEW_FISH_ACTION_TIME = 2.0f;
const float TUTORIAL_WISH_DELAY = 3.0f;
const float MAX_FISH_SIZE = 2.0f;

// The nearest tank among the parents.
WeakPointer<ZOrderControl> FindTank(const WeakPointer<Control>& parent)
{
    // Walks up from the given control itself. The first ZOrderControl found is the tank. An empty
    // pointer means there is none.
    for (WeakPointer<Control> p = parent; p != NULL; p = p->GetParent()) {
        WeakPointer<ZOrderControl> tank = p.DynamicCast<ZOrderControl>();
        if (tank != NULL) {
            return tank;
        }
    }
    return WeakPointer<ZOrderControl>();
}

int ReadMouseAction(const std::string& text)
{
    // Any unknown text, including the empty default of a missing attribute, gives NO_ACTION.
    if (text == "run_away") {
        return FishControl::RUN_AWAY;
    }
    if (text == "run_away_on_click") {
        return FishControl::RUN_AWAY_ON_CLICK;
    }
    if (text == "love") {
        return FishControl::LOVE;
    }
    if (text == "look") {
        return FishControl::LOOK;
    }
    return FishControl::NO_ACTION;
}

} // namespace

bool FishControl::IsUsableKind(const std::string& name)
{
    const std::string templateName = name + ZOrderClientControl::TEMPLATE_SUFFIX;
    if (!TemplateLib::HasTemplate(templateName)) {
        ReportError("Fish kind '" + name + "' has no template " + templateName);
        return false;
    }
    WeakPointer<XmlElement> description = TemplateLib::GetTemplate(templateName);
    // Both children are required because ReadDescription uses them directly.
    for (const char* child : {"fishInfo", "animations"}) {
        if (description->FindChildElement(child) == NULL) {
            ReportError("Fish kind '" + name + "': the template " + templateName + " has no \"" + child + "\"");
            return false;
        }
    }
    return true;
}

HardPointer<Control> FishControl::Create(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
{
    // Each check reports its own failure and returns an empty pointer, so no control is built.
    if (!xe->HasAttribute("name")) {
        ReportError("FishControl without \"name\"");
        return HardPointer<Control>();
    }
    if (!IsUsableKind(xe->GetAttributeValue("name"))) {
        return HardPointer<Control>();
    }
    // A tank is required: the constructor hands FindTank's result to FishWay and asserts it.
    if (FindTank(parent) == NULL) {
        ReportError("FishControl '" + xe->GetAttributeValue("name") + "' outside a tank");
        return HardPointer<Control>();
    }
    return HardPointer<Control>(new FishControl(parent, xe));
}

FishControl::FishControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : ZOrderClientControl(parent, xe)
    , FishWay(FindTank(parent),
          TemplateLib::GetTemplate(xe->GetAttributeValue("name") + ZOrderClientControl::TEMPLATE_SUFFIX))
    , SFileReader(SCRIPT_FILE)
    , _name(xe->GetAttributeValue("name"))
    , _accTime(1.0f)
    , _maxPause(0.0f)
    , _minPause(0.0f)
    , _minAction(0)
    , _emotionX(0)
    , _emotionY(0)
    , _mouthX(0)
    , _mouthY(0)
    , _mouseAction(NO_ACTION)
    , _school(0.0f)
    , _race(0.0f)
    , _curiosity(0.0f)
    , _study(false)
    , _jump(false)
    , _pillPhase(0)
    , _loveTimeout(0.0f)
    , _meetingX(NO_MEETING)
    , _meetingY(0.0f)
    , _meetingZ(0)
    , _wishDelay(0.0f)
    , _groupPathPoints(GROUP_PATH_POINTS)
    , _breathTimer(Math::random(5.0f, 20.0f))
    , _lookTimer(0.0f)
    , _lifeTime(0.0f)
    , _jumpClock(JUMP_TIME)
    , _dropHeight(0.0f)
    , _isObject(false)
    , _studyStartSpeed(0.0f)
    , _studyStartDist(0.0f)
    , _studyAngle(0.0f)
{
    WeakPointer<ZOrderControl> tank = GetTank();
    Assert(tank != NULL);
    // _list holds the script's commands. When it is empty the error is only reported, and
    // NextScriptAction later does nothing.
    if (_list.empty()) {
        ReportError(std::string("The fish script ") + SCRIPT_FILE + " holds no command");
    }
    // The key is built from the current tank number, and both lookups default to "1". For example,
    // current tank "2" reads "2 Tank Type".
    _tankType = PermanentStorage::GetLocalStringOrDef(
        PermanentStorage::GetLocalStringOrDef("Current Tank", "1") + " Tank Type", "1");

    WeakPointer<XmlElement> state = xe->GetChildElement("state");
    // The saved state is appended to a copy of the template, so one description carries both the
    // kind and the fish.
    HardPointer<XmlElement> description = TemplateLib::CopyTemplate(GetControlTemplateName(), true);
    if (state != NULL) {
        description->AppendChild(HardPointer<XmlNode>(new XmlElement(state)));
    }
    // ReadDescription must run before RestartSwimBurst, which uses _accTime, _minPause and
    // _maxPause. It must also run before the speed is set from _minSpeed.
    _jump = description->GetBoolAttributeOr("jump", false);
    ReadDescription(description);
    RestartSwimBurst();
    _speed = _minSpeed;

    // A "state" child means a restored fish. Without it the fish is new and drops in.
    if (state != NULL) {
        RestoreState(state);
        state->VisitAll();
    } else {
        PlaceNewFish();
    }
    _isObject = false;
    // A frame at phase 0 is set before the zero-time update, so frame width and height are known
    // from the start.
    SetFrame(GetTexture(0.0f));
    _lastMouse = Point();
    FishControl::Update(0.0f);
    // Only a new fish gets the first action timer and a bubble trail at its position and screen y.
    if (state == NULL) {
        SetActionTimer(NEW_FISH_ACTION_TIME);
        ParticleEffect* bubbles = _bubbleEffects.AddEffect("BubblesFishPath");
        bubbles->_x = _position.x;
        bubbles->_y = GetScreenY();
        bubbles->Restart();
    }
    // _school is rounded, so 0.6 or 1.4 also lead. The direct parent must be the tank, so a fish
    // placed deeper gets no followers.
    if (Math::round(_school) == 1 && GetParent().IsKindOf<ZOrderControl>()) {
        CreateFollowers(description);
    }
    // The turn starts from the speed the fish ended up with after being placed.
    SetTurnStartSpeed(_speed);
    description->VisitAll();
}

FishControl::~FishControl()
{
    // The tank forgets this fish as commanded only while the tank still exists.
    if (GetTank() != NULL) {
        GetTank()->ForgetCommandedFish(this);
    }
}

// "fishInfo" and "animations" of the kind; the emotion and mouth points
// become offsets from the frame's centre.
void FishControl::ReadDescription(const WeakPointer<XmlElement>& description)
{
    WeakPointer<XmlElement> info = description->GetChildElement("fishInfo");
    SetAcceleration(info->GetFloatAttribute("acceleration"));
    _accTime = info->GetFloatAttributeOr("accTime", 1.0f);
    _maxPause = info->GetFloatAttribute("maxPause");
    _minPause = info->GetFloatAttribute("minPause");
    _minAction = info->GetIntAttribute("minAction");
    SetMinSpeed(info->GetFloatAttribute("minSpeed"));
    UsingPointer<Render::Texture> first = GetFirstSideFrame();
    // Without a first side frame the offsets stay as read. With a 100x60 frame, mouthX 80 and
    // mouthY 40 become 30 and 10.
    const int halfWidth = first ? first->GetRectangle().width / 2 : 0;
    const int halfHeight = first ? first->GetRectangle().height / 2 : 0;
    _emotionX = info->GetIntAttribute("emotionX") - halfWidth;
    _emotionY = info->GetIntAttribute("emotionY") - halfHeight;
    _mouthX = info->GetIntAttribute("mouthX") - halfWidth;
    _mouthY = info->GetIntAttribute("mouthY") - halfHeight;
    _mouseAction = ReadMouseAction(info->GetStringAttributeOr("mouseAction", ""));
    _school = info->GetFloatAttribute("school");
    _race = info->GetFloatAttribute("race");
    _curiosity = info->GetFloatAttribute("curiosity");
    _study = info->GetBoolAttributeOr("study", false);
    info->VisitAll();
    WeakPointer<XmlElement> animations = description->GetChildElement("animations");
    _shadow = ResourceManager::GetTexture(animations->GetAttributeValue("shadow"));
    animations->VisitAll();
}

// The swim bursts: accTime of acceleration, then a pause of minPause ..
// maxPause.
void FishControl::RestartSwimBurst()
{
    _swimBurstTimer = HardPointer<FlarePosition>(new FlarePosition(_accTime, false, _minPause, _maxPause, 0.0f));
}

// A fish coming back from the stored tank. Values no fish could have are
// reported and repaired, so that neither the depth slots nor the way's
// measuring see them.
void FishControl::RestoreState(const WeakPointer<XmlElement>& state)
{
    float fishSize = state->GetFloatAttribute("fishSize");
    // The negated test also rejects NaN. A size of 0 or 3 becomes 1.
    if (!(fishSize > 0.0f && fishSize <= MAX_FISH_SIZE)) {
        ReportError("Fish '" + _name + "': \"fishSize\" " + std::to_string(fishSize) + " outside (0, 2]; 1 taken");
        fishSize = 1.0f;
    }
    SetFishSize(fishSize);
    const int stateId = state->GetIntAttribute("stateId");
    // Only a studying fish keeps its state, together with its study start values. Every other
    // saved state restarts as SWIM.
    if (stateId == STUDY) {
        SetStateId(STUDY);
        _studyStartSpeed = state->GetFloatAttribute("studyStartSpeed");
        _studyStartDist = state->GetFloatAttribute("studyStartDist");
    } else {
        SetStateId(SWIM);
    }
    RestoreSavedLeg(*this, state, _name);
    _isObject = state->GetBoolAttributeOr("isObject", false);
}

// A bought fish drops in from above the tank's upper third and swims
// sideways into the middle third.
void FishControl::PlaceNewFish()
{
    _arrivalTimer = HardPointer<FlarePosition>(new FlarePosition(ARRIVAL_TIME, true, 0.0f, 0.0f, 0.0f));
    SetFishSize(Math::random(0.8f, 1.0f));
    const float minY = GetTank()->GetMinY();
    const float height = GetTank()->GetMaxY() - minY;
    // For example, minY 100 and maxY 400 give height 300. The fish starts at y 350..400, and its
    // point B lies at y 200..300, 120..150 to either side.
    _position.x = Math::random(300.0f, 500.0f);
    _position.y = minY + height * 2.0f / 3.0f + Math::random(50.0f, 100.0f);
    // The drop height is measured from 640 down to the start y.
    _dropHeight = 640.0f - _position.y;
    _pointA = _position;
    const float side = Math::random(120.0f, 150.0f);
    _pointB = _position;
    _pointB.x = Math::random(2) == 0 ? _position.x + side : _position.x - side;
    _pointB.y = Math::random(minY + height / 3.0f, minY + height * 2.0f / 3.0f);
    SetPath(0.0f, -_maxAngle);
    _travelled = 0.0f;
    // The new fish sets off at two and a half times its minimum speed.
    _speed = 2.5f * _minSpeed;
    // "buy" puts the fish in BUY with a repeating two-second action timer.
    ExecuteAction("buy");
    if (IsInTutorial()) {
        // In the tutorial the first wish waits three seconds.
        _wishDelay = TUTORIAL_WISH_DELAY;
    }
}

void FishControl::CreateFollowers(const WeakPointer<XmlElement>& description)
{
    for (int i = 0; i < FOLLOWER_COUNT; ++i) {
        // Each follower gets its index 0..2 and this fish as leader.
        _followers.push_back(HardPointer<FishSlave>(new FishSlave(WeakPointer<Control>(this), this, description, i)));
    }
}

WeakPointer<FishWishes> FishControl::GetWish() const { return _wish; }

WeakPointer<FlarePosition> FishControl::GetActionTimer() const { return _actionTimer; }

void FishControl::OnMouseUp(const WeakPointer<MouseUpEvent>&) {}

std::string FishControl::GetControlTemplateName() { return _name + ZOrderClientControl::TEMPLATE_SUFFIX; }

float FishControl::GetDepth() { return GetDestinationDepth(); }

// The tank's box is top-left based around the centred fish. A frame 100 wide at x 400 gives 350.
float FishControl::GetX() { return _position.x - GetFrameWidth() * 0.5f; }

float FishControl::GetY() { return GetScreenY() - GetFrameHeight() * 0.5f; }

float FishControl::GetWidth() { return GetFrameWidth(); }

float FishControl::GetHeight() { return GetFrameHeight(); }

void FishControl::AddVolumeObjects(std::vector<HardPointer<VolumeObject>>& objects)
{
    ZOrderClientControl::AddVolumeObjects(objects);
    for (const HardPointer<FishSlave>& follower : _followers) {
        follower->AddVolumeObjects(objects);
    }
}

// The remembered mouse, made relative to the fish's screen position, is tested against the body.
bool FishControl::IsUnderMouse() { return IsPointOnBody(GetRememberedPos() - GetScreenPos()); }

float FishControl::ToTankY(float screenY)
{
    // Converts using the fish's own depth fraction, so the same screen y maps differently at
    // different depths.
    return ScreenToTankY(screenY, _position.GetDepthFraction(), GetTank()->GetMaxY());
}

// Whether the fish may change depth is decided by the passage test on this fish.
bool FishControl::IsDepthChangeFree() { return IsPassageFree(*this); }

bool FishControl::IsFreeSwimming() { return GetStateId() == SWIM || GetStateId() == PATH; }
