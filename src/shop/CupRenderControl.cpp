/*
 * Shows a tank's cup (none, bronze, silver or gold), awards the next cup when all three of the
 * tank's indicator variables pass a threshold, and plays a timed reveal of the newly awarded cup.
 * The settings come from XML in the constructor and again on "Reset"; they bind permanent
 * variables named after the current tank. Messages drive the awards and reveals, Update advances
 * the reveal timer, and Draw reads the shown-cup variable and the timer's phase each frame to
 * place the cup picture, the children and the particle effect. The mouse handlers capture clicks
 * on the cup and shift mouse moves for the children so they match where the children are drawn.
 */
#include "shop/CupRenderControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "controls/ControlFactory.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "render/RenderDevice.h"
#include "shop/TankVariables.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"
#include "widgets/PlacedTexture.h"
#include "xml/XmlElement.h"

#include <algorithm>

// The values stored in the cup variables; PictureIndex and CheckForNewCup compare against these
// strings.
const char* const CupRenderControl::NONE = "None";
const char* const CupRenderControl::BRONZE = "Bronze";
const char* const CupRenderControl::SILVER = "Silver";
const char* const CupRenderControl::GOLD = "Gold";

namespace {

// Marks where the tank id is spliced into the XML "variable" name.
const char* const TANK_ID_MARK = ".tankId.";
// Each name serves twice: as the suffix of an indicator variable and as the target of messages to
// that indicator's bar. Its order matches OVERCUP_MESSAGES.
const char* const INDICATORS[] = {"FishIndicator", "BeautyIndicator", "ComfortIndicator"};
// The bars move their cup marks one after another.
const char* const OVERCUP_MESSAGES[] = {"overcup 2.25", "overcup 2.5", "overcup 2.75"};

// The reveal: a rest, then one flare in which the new cup appears.
const float REVEAL_DELAY = 0.3f;
const float REVEAL_FLARE = 1.2f;
const char* const REVEAL_SAMPLE = "cup_showing";

// How far the children step aside for a cup picture.
const float CHILDREN_SHIFT = -42.0f;
// The index for "no picture". DrawPicture skips it, and so does the "previous cup" of bronze.
const int PICTURE_NONE = -1;

const int KEY_F1 = 0x70;
const int KEY_F2 = 0x71;

// Maps a cup to its slot in _pictures, which ReadPictures fills from "first", "second" and
// "third". "None" and any unknown string give PICTURE_NONE.
int PictureIndex(const std::string& cup)
{
    if (cup == CupRenderControl::BRONZE) {
        return 0;
    }
    if (cup == CupRenderControl::SILVER) {
        return 1;
    }
    if (cup == CupRenderControl::GOLD) {
        return 2;
    }
    return PICTURE_NONE;
}

} // namespace

CupRenderControl::CupRenderControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, xe)
    , MessageReceiver(xe)
    , _isMouseCapturedByThis(false)
    , _isEffectDecided(false)
{
    if (!Verify(xe != NULL)) {
        return;
    }
    // Keeps its own copy of the element so that Reset can rebuild from it after construction.
    _element = HardPointer<XmlElement>(new XmlElement(xe));
    ReadSettings(xe);
    xe->VisitAll();
    _element->VisitAll();
}

CupRenderControl::~CupRenderControl() = default;

void CupRenderControl::ReadSettings(const WeakPointer<XmlElement>& xe)
{
    BuildContextHelpClient(xe);
    ReadEffect(xe);
    BindTank(xe);
}

void CupRenderControl::BuildContextHelpClient(const WeakPointer<XmlElement>& xe)
{
    WeakPointer<XmlElement> contextHelpClientXml = xe->GetChildElement("ContextHelpClientControl");
    // Cleared first so that a Reset whose XML lacks the client leaves no stale client behind.
    _contextHelpClient = HardPointer<Control>();
    if (!Verify(contextHelpClientXml != NULL)) {
        return;
    }
    _contextHelpClient = ControlFactory::CreateControl(WeakPointer<Control>(this), contextHelpClientXml);
    Assert(_contextHelpClient != NULL);
}

void CupRenderControl::ReadEffect(const WeakPointer<XmlElement>& xe)
{
    WeakPointer<XmlElement> effect = xe->GetRequiredChildElement("effect");
    if (effect == NULL) {
        return;
    }
    _effectPosition = effect->ReadPoint();
    _effectName = effect->GetAttributeValue("name");
}

// The tank is the player's current one; its type chooses the pictures.
void CupRenderControl::BindTank(const WeakPointer<XmlElement>& xe)
{
    // Every variable bound below is keyed by this id, so a later Reset rebinds to whichever tank
    // is current at that point.
    const std::string tankId = TankVariables::CurrentTankId();
    _cupVariableName = xe->GetAttributeValue("variable");
    // For example, ".tankId. Cup" with tank id "3" becomes "3 Cup". Without the mark, the name is
    // used as read.
    const std::string::size_type mark = _cupVariableName.find(TANK_ID_MARK);
    if (mark == std::string::npos) {
        Assert(false);
    } else {
        _cupVariableName.replace(mark, std::string(TANK_ID_MARK).size(), tankId);
    }
    const std::string tankType = PermanentStorage::GetLocalString(TankVariables::Name(tankId, "Tank Type"));
    // The picture set is chosen by the tank's stored type: type "2" reads the child "tank_2".
    ReadPictures(xe->GetRequiredChildElement("tank_" + tankType));
    // Each variable falls back to its default ("None", or 0 for the indicators) when nothing is
    // stored yet.
    _cup = HardPointer<Variable<std::string>>(new PermanentVariableOrDef<Local, std::string>(_cupVariableName, NONE));
    _shownCup = HardPointer<Variable<std::string>>(
        new PermanentVariableOrDef<Local, std::string>(TankVariables::Name(tankId, "cup showen effect"), NONE));
    HardPointer<Variable<float>>* indicators[] = {&_fishIndicator, &_beautyIndicator, &_comfortIndicator};
    for (int i = 0; i < 3; ++i) {
        *indicators[i] = HardPointer<Variable<float>>(
            new PermanentVariableOrDef<Local, float>(TankVariables::Name(tankId, INDICATORS[i]), 0.0f));
    }
}

void CupRenderControl::ReadPictures(const WeakPointer<XmlElement>& tankXe)
{
    static const char* const NAMES[] = {"first", "second", "third"};
    for (int i = 0; i < 3; ++i) {
        // Each slot is cleared first, so a missing element leaves that slot with no texture and
        // nothing is drawn for it.
        _pictures[i] = CupPicture();
        WeakPointer<XmlElement> picture =
            tankXe != NULL ? tankXe->GetRequiredChildElement(NAMES[i]) : WeakPointer<XmlElement>();
        if (picture != NULL) {
            PlacedTexture placed(picture);
            _pictures[i].position = placed.position;
            _pictures[i].texture = placed.texture;
        }
    }
}

void CupRenderControl::AcceptMessage(const std::string& message)
{
    if (message == "CheckForNewCup") {
        CheckForNewCup();
    } else if (message == "EffectShow") {
        StartReveal();
    } else if (message == "Reset") {
        Reset();
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

void CupRenderControl::CheckForNewCup()
{
    // A running reveal blocks awards, so a cup shown mid-flare is never replaced.
    if (_revealTimer != NULL || _cup == NULL) {
        return;
    }
    // The weakest indicator decides. With fish 2.4, beauty 1.7 and comfort 3.0 the lowest is 1.7:
    // a tank with no cup gets bronze, but a bronze tank stays bronze because it needs 2.
    const float lowest = std::min({_fishIndicator->Get(), _beautyIndicator->Get(), _comfortIndicator->Get()});
    const std::string cup = _cup->Get();
    // Each branch requires the exact previous cup, so one call raises the cup by at most one level
    // even if every indicator is above 3.
    if (cup == NONE && lowest >= 1.0f) {
        Award(BRONZE);
    } else if (cup == BRONZE && lowest >= 2.0f) {
        Award(SILVER);
    } else if (cup == SILVER && lowest >= 3.0f) {
        Award(GOLD);
    }
}

void CupRenderControl::Award(const std::string& cup)
{
    _cup->Set(cup);
    // The shown cup is set as well, so the reveal starts right away; "EffectShow" replays it later
    // from the same variable.
    _shownCup->Set(cup);
    StartReveal();
    if (cup == GOLD) {
        return;
    }
    // Gold is the top level, so the bars get no further cup marks.
    for (int i = 0; i < 3; ++i) {
        MessageServer::SendMessage(INDICATORS[i], OVERCUP_MESSAGES[i]);
    }
}

void CupRenderControl::StartReveal()
{
    // Replaces any running timer, so "EffectShow" restarts a reveal from its rest phase.
    _revealTimer = HardPointer<FlarePosition>(new FlarePosition(REVEAL_FLARE, true, 0.0f, 0.0f, REVEAL_DELAY));
    _revealTimer->SetSoundName(REVEAL_SAMPLE);
    // Lets the new flare decide once more whether to start the particle effect.
    _isEffectDecided = false;
}

// The reveal timer, the capture and the running effects stay.
void CupRenderControl::Reset()
{
    if (!Verify(_element != NULL)) {
        return;
    }
    ReadSettings(_element);
    RebuildChildren(_element);
    _element->VisitAll();
}

void CupRenderControl::Update(float dt)
{
    // Children update even when no reveal runs. The timer is dropped once done, which ends the
    // reveal and unblocks CheckForNewCup.
    FixedChildrenListControl::Update(dt);
    if (_revealTimer == NULL) {
        return;
    }
    _revealTimer->Update(dt);
    if (_revealTimer->IsDone()) {
        _revealTimer = HardPointer<FlarePosition>();
    }
}

void CupRenderControl::Draw()
{
    const Point at = GetScreenPos();
    // Defaults: visible, unshifted and opaque. DrawCup changes these only when a cup is shown.
    ChildrenLook children{true, 0.0f, 1.0f};
    if (_shownCup != NULL) {
        DrawCup(at, _shownCup->Get(), children);
    }
    // The cup picture is drawn before the children, so the children appear on top of it. The
    // effects are drawn last, relative to the control's screen position.
    if (children.visible) {
        Render::device.PushMatrix();
        Render::device.Translate(children.shift, 0.0f);
        Render::device.PushAlpha(children.alpha);
        FixedChildrenListControl::Draw();
        Render::device.PopAlpha();
        Render::device.PopMatrix();
    }
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(at.x), static_cast<float>(at.y));
    _effects.Draw();
    Render::device.PopMatrix();
}

// At rest the shown cup stands beside the children (gold alone); during the
// rest before the flare the previous cup stays; in the flare the new cup
// fades in (bronze in the second half, after the children stepped aside),
// and gold pushes the children out.
void CupRenderControl::DrawCup(const Point& at, const std::string& shown, ChildrenLook& children)
{
    const int index = PictureIndex(shown);
    if (index == PICTURE_NONE) {
        return;
    }
    // Every shown cup moves the children left by 42 unless a branch below overrides it.
    children.shift = CHILDREN_SHIFT;
    if (_revealTimer == NULL) {
        children.visible = index != 2;
        DrawPicture(at, index, 1.0f);
        return;
    }
    if (!_revealTimer->IsFlaring()) {
        if (index == 0) {
            children.shift = 0.0f;
        }
        // During the rest the previous level's picture stays. For bronze that is index -1, so
        // nothing is drawn, and the children are not yet shifted.
        DrawPicture(at, index - 1, 1.0f);
        return;
    }
    const float p = _revealTimer->GetFlareProgress();
    // Bronze slides the children linearly in the first half of the flare: at p = 0.25 the shift is
    // -21. No picture is drawn yet.
    if (index == 0 && p < 0.5f) {
        children.shift = CHILDREN_SHIFT * 2.0f * p;
        return;
    }
    if (index == 2) {
        // Gold cross-fades: at p = 0.25 the children are at 0.5 alpha and the cup at 0.5. From p =
        // 0.5 on, the children are transparent and the cup is opaque.
        children.alpha = std::max(1.0f - 2.0f * p, 0.0f);
        DrawPicture(at, index, std::min(2.0f * p, 1.0f));
    } else {
        // Bronze and silver fade in over the second half only: p = 0.75 gives alpha 0.5. Silver
        // draws at alpha 0 before that.
        DrawPicture(at, index, Math::clamp01(2.0f * (p - 0.5f)));
    }
    // Reached on the first flaring frame for silver and gold, and only from p = 0.5 for bronze.
    // The decision is made once per reveal, so a still-running effect is not doubled.
    if (!_isEffectDecided) {
        _isEffectDecided = true;
        if (_effects.IsEmpty()) {
            StartEffect();
        }
    }
}

void CupRenderControl::DrawPicture(const Point& at, int index, float alpha)
{
    // Skips the "previous cup" of bronze (-1) and slots whose XML gave no texture.
    if (index < 0 || !_pictures[index].texture) {
        return;
    }
    const CupPicture& picture = _pictures[index];
    Render::device.PushAlpha(alpha);
    picture.texture->Draw(at.x + picture.position.x, at.y + picture.position.y);
    Render::device.PopAlpha();
}

void CupRenderControl::StartEffect()
{
    ParticleEffect* effect = _effects.AddEffect(_effectName);
    if (effect != nullptr) {
        effect->_x = static_cast<float>(_effectPosition.x);
        effect->_y = static_cast<float>(_effectPosition.y);
        effect->Restart();
    }
    // The script is told even when no effect of that name could be added.
    MessageServer::SendMessage("post:lua:ShopFunc", "Won a cup");
}

// The hit picture is always the gold one: the cups share one outline.
bool CupRenderControl::IsMouseOverCup() const
{
    const CupPicture& picture = _pictures[2];
    if (!picture.texture) {
        return false;
    }
    // The mouse position remembered from the last move, turned into coordinates relative to the
    // gold picture's top-left corner.
    const Point at = GetRememberedPos();
    const Point screen = GetScreenPos();
    return picture.texture->IsPointOpaque(
        Point(at.x - screen.x - picture.position.x, at.y - screen.y - picture.position.y));
}

void CupRenderControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // Children get the press first; the cup captures only a press they did not capture.
    FixedChildrenListControl::OnMouseDown(event);
    if (event->IsMouseCaptured()) {
        return;
    }
    // The flag cannot be set while nothing holds the mouse, so it is cleared if it is.
    if (!Verify(!_isMouseCapturedByThis)) {
        _isMouseCapturedByThis = false;
    }
    if (IsMouseOverCup()) {
        event->CaptureMouse();
        _isMouseCapturedByThis = true;
    }
}

void CupRenderControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    FixedChildrenListControl::OnMouseUp(event);
    // Only a capture this control made is released here.
    if (event->IsMouseCaptured() && _isMouseCapturedByThis) {
        event->ReleaseMouse();
        _isMouseCapturedByThis = false;
    } else if (!event->IsMouseCaptured() && !Verify(!_isMouseCapturedByThis)) {
        _isMouseCapturedByThis = false;
    }
}

void CupRenderControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // Children see the move before the cup decides, so a child that handles it keeps the cup from
    // marking it handled.
    PassMoveToChildren(event);
    RememberMousePos(event);
    if (event->IsMouseCaptured()) {
        if (_isMouseCapturedByThis) {
            // While this control holds the capture, each move confirms it.
            event->ConfirmCapture();
        }
    } else {
        if (!Verify(!_isMouseCapturedByThis)) {
            _isMouseCapturedByThis = false;
        }
        if (!event->IsMouseHandled() && IsMouseOverCup()) {
            event->SetHandled();
        }
    }
    // Checked on every move event; it acts only on key presses.
    HandleDeveloperKeys(event);
}

// With a cup shown the children stand aside, so they and the help client
// see the mouse where they are drawn; a lone gold cup hides the children.
void CupRenderControl::PassMoveToChildren(const WeakPointer<MouseMoveEvent>& event)
{
    // With no cup shown, the move goes to the children unshifted, and the help client is not
    // called from here.
    const std::string shown = _shownCup != NULL ? _shownCup->Get() : std::string(NONE);
    if (shown == NONE) {
        FixedChildrenListControl::OnMouseMove(event);
        return;
    }
    const FPoint& mouse = event->GetFloatMousePos();
    // Undoes the children's draw shift: a mouse at screen x 100 reaches them at x 142.
    event->PushMousePos(FPoint(mouse.x - CHILDREN_SHIFT, mouse.y));
    if (_contextHelpClient != NULL) {
        _contextHelpClient->OnMouseMove(event);
    }
    // A gold cup at rest hides the children (as in DrawCup), so they get no moves then. During the
    // reveal they still do.
    if (!(shown == GOLD && _revealTimer == NULL)) {
        FixedChildrenListControl::OnMouseMove(event);
    }
    event->PopMousePos();
}

void CupRenderControl::HandleDeveloperKeys(const WeakPointer<MouseMoveEvent>& event)
{
    // Works only when the global "temp:dev" flag is set and the cup variable is bound.
    if (!PermanentStorage::GetGlobalBoolOrDef("temp:dev", false) || !event.IsKindOf<KeyDownEvent>() ||
        _cup == NULL) {
        return;
    }
    WeakPointer<KeyDownEvent> key = event.DynamicCast<KeyDownEvent>();
    if (key->IsKeyHandled()) {
        return;
    }
    // F1 returns the tank to no cup: indicators 0, both cup variables "None", the bars' marks
    // cleared and the aquarium bottom told to clear.
    if (key->GetKeyCode() == KEY_F1) {
        SetIndicators(0.0f);
        _cup->Set(NONE);
        _shownCup->Set(NONE);
        SendCupNoneToBars();
        MessageServer::SendMessage("Aquarium bottom", "clear");
    } else if (key->GetKeyCode() == KEY_F2) {
        const std::string cup = _cup->Get();
        if (cup == GOLD) {
            SetIndicators(0.1f);
            _shownCup->Set(NONE);
            _cup->Set(NONE);
            SendCupNoneToBars();
        } else {
            const int level = PictureIndex(cup) + 1;
            SetIndicators(static_cast<float>(level + 1) + 0.1f);
            // The current cup is shown so that, if a reveal is already running and blocks the
            // award, the picture still matches the stored cup.
            _shownCup->Set(cup);
        }
        CheckForNewCup();
    }
}

void CupRenderControl::SetIndicators(float value)
{
    _fishIndicator->Set(value);
    _beautyIndicator->Set(value);
    _comfortIndicator->Set(value);
}

void CupRenderControl::SendCupNoneToBars()
{
    for (const char* bar : INDICATORS) {
        MessageServer::SendMessage(bar, "set cup None");
    }
}
