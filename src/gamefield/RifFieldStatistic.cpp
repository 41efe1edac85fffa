/*
 * Runs the won-level result screen as a sequence of steps driven by messages it sends itself.
 * Queue posts a message with a delay to the screen's own receiver name, and AcceptMessage maps
 * each message to a step member function through a static table. Update advances the pause timer
 * and then the appear timer. Only when the screen is no longer waiting for continue and the appear
 * animation is not playing do the message queue, the timed lines and the timer and score phases
 * advance. Draw renders the background by the appear curves, then particles, lines and effects. A
 * click either fast-forwards the sequence or confirms it to the field.
 */
#include "gamefield/RifFieldStatistic.h"

#include "Utilites/Float.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "platform/VirtualKeys.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/SplineKeys.h"
#include "xml/XmlElement.h"

namespace {

// Fast forward runs Update 20 times with a 1-second step, jumping the sequence 20 seconds ahead.
const int FAST_FORWARD_STEPS = 20;
const float FAST_FORWARD_STEP = 1.0f;

// Each name is read as a float attribute of the "params" element into _params; startTilesMoney
// serves as the delay of the first queued step.
const char* const PARAM_NAMES[] = {"scoreSpeed", "timerSpeed", "startTilesMoney", "startScoreMoney",
    "startScoreMoneyNoMove", "continueScoreMoney", "continueScoreMoneyNoMove", "startTimerMoney",
    "startTimerMoneyNoMove", "continueTimerMoney", "continueTimerMoneyNoMove", "startLevelMoney",
    "startLevelMoneyNoMove", "startTotalEffect", "startTotalEffectShowTime", "firstClickTime"};

} // namespace

// The trail's track: share 1 sits at TIMER_TOP and share 0 at TIMER_BOTTOM.
const FPoint RifGameFieldStatistic::TIMER_TOP(755, 517);
const FPoint RifGameFieldStatistic::TIMER_BOTTOM(755, 68);

RifGameFieldStatistic::RifGameFieldStatistic(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , MessageReceiver(xe)
    , _lines(xe != NULL ? xe->GetChildElement("delayText") : WeakPointer<XmlElement>())
    , _moneyPrefix(ResourceManager::GetString("MoneyPrefix"))
    , _moneySuffix(ResourceManager::GetString("MoneySuffix"))
    , _timeCount(new PermanentVariable<Local, int>("TimeCountInt"))
    , _levelScoreBonus(new PermanentVariable<Local, int>("LevelScoreBonusInt"))
    , _levelScore(new PermanentVariable<Local, std::string>("Level score"))
{
    // Without an element, no curves, params or timers are read.
    if (xe != NULL) {
        ReadMain(xe->GetChildElement("main"));
        ReadParams(xe->GetChildElement("params"));
    }
    // If ReadMain did not build the timers, zero-life timers are built so that Update, Draw and
    // OnMouseDown always have timers to call.
    if (_appearTimer == NULL) {
        _appearTimer = HardPointer<FlarePosition>(new FlarePosition(0.0f, true, 0.0f, 0.0f, 0.0f));
        _pauseTimer = HardPointer<FlarePosition>(new FlarePosition(0.0f, true, 0.0f, 0.0f, 0.0f));
    }
    // Golden tiles exist when the stored count is 1 or more.
    _hasGoldenTiles = PermanentStorage::GetLocalInt("goldenCountInt") >= 1;
    // The first step is queued now, but its delay only counts down while Update gets past its
    // gate.
    Queue("start tiles money", Param("startTilesMoney"));
}

RifGameFieldStatistic::~RifGameFieldStatistic() = default;

void RifGameFieldStatistic::ReadMain(const WeakPointer<XmlElement>& main)
{
    if (main == NULL) {
        ReportError("RifGameFieldStatistic " + _receiverName + ": no element 'main'");
        return;
    }
    _background = ResourceManager::GetTexture(main->GetAttributeValue("texture"));
    _anchorX = main->GetIntAttributeOr("x", 0);
    _anchorY = main->GetIntAttributeOr("y", 0);
    // A missing curve stays empty and reads 0 all along.
    ReadSplineKeys(main->GetRequiredChildElement("alpha"), _alphaCurve);
    ReadSplineKeys(main->GetRequiredChildElement("yCoord"), _yOffsetCurve);
    ReadSplineKeys(main->GetRequiredChildElement("size"), _sizeCurve);
    _pause = main->GetFloatAttribute("pause");
    _break = main->GetFloatAttribute("break");
    // The appear timer runs for the "time" attribute and plays the level-complete sound; the pause
    // timer runs for "pause".
    _appearTimer = HardPointer<FlarePosition>(new FlarePosition(main->GetFloatAttribute("time"), true, 0.0f, 0.0f, 0.0f));
    _appearTimer->SetSoundName("level_complite");
    _pauseTimer = HardPointer<FlarePosition>(new FlarePosition(_pause, true, 0.0f, 0.0f, _break));
}

void RifGameFieldStatistic::ReadParams(const WeakPointer<XmlElement>& params)
{
    if (params == NULL) {
        ReportError("RifGameFieldStatistic " + _receiverName + ": no element 'params'");
        return;
    }
    for (const char* name : PARAM_NAMES) {
        // Every name gets an entry once params are read.
        _params[name] = params->GetFloatAttribute(name);
    }
}

float RifGameFieldStatistic::Param(const std::string& name) const
{
    std::map<std::string, float>::const_iterator found = _params.find(name);
    // Unknown names, and every name when no params were read, give 0.
    return found != _params.end() ? found->second : 0.0f;
}

void RifGameFieldStatistic::Queue(const std::string& message, float delay)
{
    // Messages go to the screen's own receiver name, so they come back through AcceptMessage.
    _delayedMessages.Add(_receiverName, message, delay, false);
}

void RifGameFieldStatistic::Update(float dt)
{
    // Effects run even during the pause and the appearance; the appear timer starts only once the
    // pause timer's progress is exactly 1.
    _effects.Update(dt);
    _pauseTimer->Update(dt);
    if (_pauseTimer->GetFlareProgress() == 1.0f) {
        _appearTimer->Update(dt);
    }
    // While the screen waits for continue or is appearing, the queued messages, lines and phases
    // stay frozen.
    if (_isWaitingForContinue || _appearTimer->IsFlaring()) {
        return;
    }
    _delayedMessages.Update(dt);
    _lines.Update(dt);
    UpdateTimerPhase(dt);
    UpdateScorePhase(dt);
}

void RifGameFieldStatistic::UpdateTimerPhase(float dt)
{
    if (_timerPhase == NULL) {
        return;
    }
    _timerPhase->Update(dt);
    if (_trail != nullptr && !_particles.Holds(_trail)) {
        _trail = nullptr;
    }
    if (_timerPhase->IsFlaring()) {
        // _timeCount over 100 is the bar's share: a count of 40 gives 0.4, and at flare value 0.25
        // the left share is 0.3, which is sent to the field as Set timer.
        const float share = static_cast<float>(_timeCount->Get()) / 100.0f;
        const float left = share * (1.0f - _timerPhase->GetFlareValue());
        // The trail starts once at the full share and then follows what is left.
        if (_trail == nullptr && !_isTrailStarted) {
            _isTrailStarted = true;
            _trail = _particles.AddEffect("EffectWay");
            MoveTrail(share);
            _trail->Restart();
        } else if (_trail != nullptr) {
            MoveTrail(left);
        }
        MessageServer::SendMessage("GameField", "Set timer " + Float::ToImage(left));
    } else if (_timerPhase->IsDone()) {
        _timerPhase = nullptr;
        if (_trail != nullptr) {
            _trail->StopEmitting();
            _trail = nullptr;
        }
    }
}

// The trail stands on the timer bar where the share of time left ends.
void RifGameFieldStatistic::MoveTrail(float share)
{
    // A share of 0.5 lerps halfway, to (755, 292.5).
    const FPoint point = FPoint::Lerp(TIMER_TOP, TIMER_BOTTOM, 1.0f - share);
    _trail->_x = point.x;
    _trail->_y = point.y;
}

void RifGameFieldStatistic::UpdateScorePhase(float dt)
{
    if (_scorePhase == NULL) {
        return;
    }
    _scorePhase->Update(dt);
    if (_scorePhase->IsFlaring()) {
        // The shown score counts down: a bonus of 1000 at flare value 0.4 shows 600. When the
        // phase is done, the text is emptied.
        const float left = static_cast<float>(_levelScoreBonus->Get()) * (1.0f - _scorePhase->GetFlareValue());
        _levelScore->Set(Int::ToString(Math::round(left)));
    } else if (_scorePhase->IsDone()) {
        _scorePhase = nullptr;
        _levelScore->Set("");
    }
}

void RifGameFieldStatistic::Draw()
{
    // A timer with zero life reads as 1, so the curves show their end state.
    const float t = _appearTimer->GetFlareLife() > 0.0f ? _appearTimer->GetFlareValue() : 1.0f;
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(_anchorX), static_cast<float>(_anchorY) + _yOffsetCurve.GetValue(t));
    Render::device.Scale(_sizeCurve.GetValue(t));
    // The curve's alpha is capped at 1.
    Render::device.PushAlpha(Math::min(_alphaCurve.GetValue(t), 1.0f));
    if (_background != NULL) {
        const Rect size = _background->GetRectangle();
        // The background is centred on the anchor.
        _background->Draw(-size.width / 2, -size.height / 2);
    }
    Render::device.PopAlpha();
    Render::device.PopMatrix();
    _particles.Draw();
    _lines.Draw();
    _effects.Draw(EFFECT_LAYER_ID);
}

void RifGameFieldStatistic::OnMouseDown(const WeakPointer<MouseDownEvent>& /*event*/)
{
    // Clicks are ignored until the pause has run out, and while the screen waits for continue.
    if (_pauseTimer->GetFlareProgress() != 1.0f || _isWaitingForContinue) {
        return;
    }
    if (_isFastForwardAllowed) {
        FastForward();
    } else {
        MessageServer::SendMessage("post:GameField", "StatButtonOk");
    }
}

// Twenty seconds of the sequence at once, without sounds and particles.
void RifGameFieldStatistic::FastForward()
{
    // The weak pointer is checked each step, so the loop stops if the object is gone, and no
    // member is touched after that.
    WeakPointer<RifGameFieldStatistic> self(this);
    _isSkipping = true;
    for (int step = 0; step < FAST_FORWARD_STEPS && self != NULL; ++step) {
        Update(FAST_FORWARD_STEP);
    }
    if (self == NULL) {
        return;
    }
    _isSkipping = false;
    // At the end of the skip, the field's timer bar is set to empty.
    MessageServer::SendMessage("GameField", "Set timer 0.0");
}

void RifGameFieldStatistic::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // Only key-down events routed here count. Space replays the sequence when the key is not
    // already handled and the global flag temp:dev is true.
    if (!event.IsKindOf<KeyDownEvent>()) {
        return;
    }
    WeakPointer<KeyDownEvent> key = event.DynamicCast<KeyDownEvent>();
    if (key == NULL || key->IsKeyHandled() || key->GetKeyCode() != platform::vk::Space ||
        !PermanentStorage::GetGlobalBoolOrDef("temp:dev", false)) {
        return;
    }
    Replay();
}

// For the developer: the money sequence once more from its start.
void RifGameFieldStatistic::Replay()
{
    // The first step is queued again, effects are cleared, lines are rewound and OverStatistic is
    // asked to clear its children; resetting the trail flag lets a new trail start.
    _isFastForwardAllowed = true;
    _isTrailStarted = false;
    Queue("start tiles money", Param("startTilesMoney"));
    _effects.Clear();
    _lines.Rewind();
    MessageServer::SendMessage("OverStatistic", "clear children list");
}

void RifGameFieldStatistic::AcceptMessage(const std::string& message)
{
    const std::map<std::string, Step>& steps = Steps();
    std::map<std::string, Step>::const_iterator step = steps.find(message);
    // Unknown messages are ignored; a known one runs its step through the member pointer.
    if (step != steps.end()) {
        (this->*(step->second))();
    }
}

const std::map<std::string, RifGameFieldStatistic::Step>& RifGameFieldStatistic::Steps()
{
    // The table is built once, on first use, and shared by every instance.
    static const std::map<std::string, Step> steps = {
        {"continue", &RifGameFieldStatistic::Continue},
        {"start tiles money", &RifGameFieldStatistic::StartTilesMoney},
        {"start score money", &RifGameFieldStatistic::StartScoreMoney},
        {"continue score money", &RifGameFieldStatistic::ContinueScoreMoney},
        {"start timer money", &RifGameFieldStatistic::StartTimerMoney},
        {"continue timer money", &RifGameFieldStatistic::ContinueTimerMoney},
        {"start level money", &RifGameFieldStatistic::StartLevelMoney},
        {"start total effect", &RifGameFieldStatistic::StartTotalEffect},
        {"first click", &RifGameFieldStatistic::FirstClick},
    };
    return steps;
}
