/*
 * Builds a water plant from its XML element: its plain and mirrored picture layers, its fear zone,
 * and whether the player may move it. It measures the plant from whichever layers are in use. The
 * nested Visible runs a repeating countdown of hidden, fade in, visible and fade out, which gives
 * a layer its alpha. SaveState writes a placed player plant as a short "InsertWaterPlantControl"
 * element. InsertWaterPlantControl::Create turns such an element back into a full plant by looking
 * up the item's template and writing the saved place and mirror onto it. In the constructor,
 * layers must be read before PlaceUnderMouse, because placement measures the plant's height from
 * them.
 */
#include "aquarium/ExtendedWaterPlantControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "aquarium/WaterPlantLayer.h"
#include "controls/TemplateLib.h"
#include "xml/XmlElement.h"

namespace {

// The root name a template must carry to be accepted as a water plant when a save is restored.
const char* const PLANT_ELEMENT = "ExtendedWaterPlantControl";
// The sand starts this far above the tank's bottom edge.
const int PLANT_SAND_FRONT = 20;
// A saved place beyond this, either way, is in no tank.
const int PLACE_RANGE = 2048;

} // namespace

// ---------------------------------------------------------------- Visible

ExtendedWaterPlantControl::Visible::Visible(const WeakPointer<XmlElement>& xe)
    : Visible(xe->GetFloatAttribute("visible"), xe->GetFloatAttribute("hide"), xe->GetFloatAttribute("change"),
          xe->GetFloatAttribute("variety"))
{
}

// The four durations are kept as read. StartCycle draws the first cycle's times, so a new Visible
// starts at the beginning of its hidden phase.
ExtendedWaterPlantControl::Visible::Visible(float visible, float hide, float change, float variety)
    : _visible(visible)
    , _hide(hide)
    , _change(change)
    , _variety(variety)
    , _visibleTime(0.0f)
    , _hideTime(0.0f)
    , _countdown(0.0f)
{
    StartCycle();
}

void ExtendedWaterPlantControl::Visible::StartCycle()
{
    // The hidden and visible times are drawn again each cycle within plus or minus variety and
    // clamped at zero; for example, visible 5 and variety 2 give 3 to 7 seconds.
    _visibleTime = Math::max(0.0f, _visible + Math::random(-_variety, _variety));
    _hideTime = Math::max(0.0f, _hide + Math::random(-_variety, _variety));
    // The countdown runs from the whole cycle length down to zero. For example, hide 4, change 1
    // and visible 3 start it at 9.
    _countdown = _hideTime + _change + _visibleTime + _change;
}

void ExtendedWaterPlantControl::Visible::Update(float dt)
{
    _countdown -= dt;
    // Time that goes past zero is dropped rather than carried over; the next cycle starts at its
    // full length.
    if (_countdown < 0.0f) {
        StartCycle();
    }
}

float ExtendedWaterPlantControl::Visible::GetAlpha() const
{
    // The phase is found from the remaining time. Trace with hide 4, change 1, visible 3 (start
    // 9): c 7 gives 0, c 4.5 gives 0.5 (fading in), c 2 gives 1, and c 0.5 gives 0.5 (fading out).
    const float c = _countdown;
    const float d = _change;
    const float v = _visibleTime;
    if (c > 2.0f * d + v) {
        return 0.0f;
    }
    if (c > d + v) {
        return Math::max(0.0f, 1.0f - (c - (d + v)) / d);
    }
    if (c > d) {
        return 1.0f;
    }
    if (c >= 0.0f) {
        // Without a fade the end of the visible time is the end of the cycle.
        return d > 0.0f ? c / d : 0.0f;
    }
    // Update starts a new cycle as soon as the countdown goes negative, so no phase covers a
    // negative value.
    AssertionFailed("Assertion failed", "false", __FILE__, __LINE__);
    return 0.0f;
}

// ---------------------------------------------------------------- construction

ExtendedWaterPlantControl::ExtendedWaterPlantControl(const WeakPointer<Control>& parent,
    const WeakPointer<XmlElement>& xe)
    : BottomControl(parent, xe)
    , _isMirrored(xe->GetBoolAttributeOr("mirror", false))
    , _canBeMirrored(xe->GetBoolAttributeOr("canBeMirrored", false))
    , _isFixed(true)
    , _isBeingPlaced(false)
    , _hasFear(false)
    , _fearAngle(0.0f)
    , _fearArc(0.0f)
    , _actionTime(0.0f)
    , _actionCountdown(0.0f)
    , _cooldown(0.0f)
    , _fearSent(false)
    , _dragTime(0.0f)
    , _developerView(new PermanentVariableOrDef<Global, bool>("temp:dev", false))
{
    // Layers are read first: the fish effect's name, position and action time come from them, and
    // PlaceUnderMouse below measures height from them.
    ReadLayers(xe->FindChildElement("layers"), _layers);
    ReadLayers(xe->FindChildElement("mirrored"), _mirroredLayers);
    // Only a plant with a "disallowed" child can move. Every other plant stays fixed, which makes
    // it ignore the mouse and skips it when saving.
    if (WeakPointer<XmlElement> disallowed = xe->FindChildElement("disallowed")) {
        _isFixed = false;
        _disallowedCenter = Point(disallowed->GetIntAttribute("centerX"), disallowed->GetIntAttribute("centerY"));
    }
    // A purchase made under the mouse is placed at once. It is not saved until the "drop" command
    // clears _isBeingPlaced.
    if (xe->FindChildElement("createInDragging") != NULL) {
        _isBeingPlaced = true;
        PlaceUnderMouse();
    }
    ReadFear(xe->FindChildElement("fear"));
    // The effect is started through HandleCommand, so the same cooldown and start rules apply as
    // for a tank command.
    if (xe->GetBoolAttributeOr("simple", false)) {
        HandleCommand("startEffect");
    }
}

ExtendedWaterPlantControl::~ExtendedWaterPlantControl() = default;

// Every child of the list is one layer; the fish effect's layer also gives
// the plant its effect.
void ExtendedWaterPlantControl::ReadLayers(const WeakPointer<XmlElement>& list, Layers& layers)
{
    // A missing list leaves the vector empty. An empty mirrored list makes GetLayersInUse fall
    // back to the plain layers.
    if (list == NULL) {
        return;
    }
    for (WeakPointer<XmlElement> child = list->FindFirstChildElement(); child != NULL;
         child = child->FindNextElement()) {
        layers.push_back(std::make_unique<WaterPlantLayer>(child));
        const WaterPlantLayer& layer = *layers.back();
        // If several fish-effect layers are read, from either list, the last one read sets the
        // effect, its position and its action time.
        if (layer.IsFishEffect()) {
            _fishEffectName = layer.GetEffectName();
            _fishEffectPos = Point(layer.GetX(), layer.GetY());
            _actionTime = layer.GetActionTime();
        }
    }
}

void ExtendedWaterPlantControl::ReadFear(const WeakPointer<XmlElement>& fear)
{
    if (fear == NULL) {
        return;
    }
    _hasFear = true;
    _fearPoint = Point(fear->GetIntAttribute("x"), fear->GetIntAttribute("y"));
    _fearAngle = static_cast<float>(fear->GetIntAttribute("angle"));
    _fearArc = static_cast<float>(fear->GetIntAttributeOr("arc", 0));
    // A negative arc is reported. The arc is later split evenly on both sides of the fear angle.
    if (!(_fearArc >= 0.f)) {
        AssertionFailed("Assertion failed", "_fearArc >= 0.f", __FILE__, __LINE__);
    }
}

// A purchase appears with its middle at the mouse, its foot not below the
// front of the sand. Its height depends on its scale, which depends on
// where it stands: the second pass measures it where the first put it.
void ExtendedWaterPlantControl::PlaceUnderMouse()
{
    // The tank's remembered mouse position is used if there is one; without a tank parent, the
    // plant's own is used.
    MousePosRememberer* tank = _parent != NULL ? dynamic_cast<MousePosRememberer*>(_parent.Get()) : nullptr;
    const Point mouse = tank != nullptr ? tank->GetRememberedPos() : GetRememberedPos();
    SetRememberedPos(mouse);
    const int lowest = (_parent != NULL ? _parent->GetScreenPos().y : 0) + GetGroundLine() + PLANT_SAND_FRONT;
    for (int pass = 0; pass < 2; ++pass) {
        // The height is read again on each pass, because it scales with the place the first pass
        // set.
        const int halfHeight = static_cast<int>(GetHeight()) / 2;
        PlaceAtScreen(Point(mouse.x, Math::max(mouse.y - halfHeight, lowest)));
    }
}

const std::vector<std::unique_ptr<WaterPlantLayer>>& ExtendedWaterPlantControl::GetLayersInUse() const
{
    // Mirrored layers replace the plain ones only if some were read; otherwise Draw flips the
    // plain layers as a whole.
    return _isMirrored && !_mirroredLayers.empty() ? _mirroredLayers : _layers;
}

std::string ExtendedWaterPlantControl::GetControlTemplateName() { return "WaterPlant"; }

float ExtendedWaterPlantControl::GetX() { return static_cast<float>(_x); }

float ExtendedWaterPlantControl::GetY() { return static_cast<float>(_y); }

int ExtendedWaterPlantControl::GetUnscaledWidth() const
{
    // The fish-effect layer does not count toward the width. With no other layers, the width is 0.
    int right = 0;
    for (const std::unique_ptr<WaterPlantLayer>& layer : GetLayersInUse()) {
        if (!layer->IsFishEffect()) {
            right = Math::max(right, layer->GetRight());
        }
    }
    return right;
}

float ExtendedWaterPlantControl::GetWidth() { return static_cast<float>(GetUnscaledWidth()) * GetScale(); }

float ExtendedWaterPlantControl::GetHeight()
{
    // Layers without a picture add no height; if none has a picture, the height is 0.
    int top = 0;
    for (const std::unique_ptr<WaterPlantLayer>& layer : GetLayersInUse()) {
        if (layer->HasPicture()) {
            top = Math::max(top, layer->GetTop());
        }
    }
    return static_cast<float>(top) * GetScale();
}

// ---------------------------------------------------------------- saving

HardPointer<XmlElement> ExtendedWaterPlantControl::SaveState()
{
    // A fixed plant or an unpaid purchase writes nothing, so it is not recreated on reload.
    if (_isFixed || _isBeingPlaced) {
        return HardPointer<XmlElement>();
    }
    const std::string item = GetTankItemId();
    if (item.empty()) {
        AssertionFailed("Assertion failed", "GetShopId() != \"\"", __FILE__, __LINE__);
    }
    HardPointer<XmlElement> state(new XmlElement("InsertWaterPlantControl"));
    state->SetAttribute("item", item);
    // The resting place is saved rather than the dragged position, so a save taken during a drag
    // keeps the plant's old spot.
    const Point place = GetTargetPos();
    state->SetIntAttribute("x", place.x);
    state->SetIntAttribute("y", place.y);
    if (_isMirrored) {
        state->SetBoolAttribute("mirror", true);
    }
    return state;
}

// ---------------------------------------------------------------- InsertWaterPlantControl

namespace {

// The item's plant element at the saved place, or empty (reported) when the
// saved element cannot make a plant.
HardPointer<XmlElement> MakePlantElement(const WeakPointer<XmlElement>& xe)
{
    // Every failure is reported and returns an empty element, and Create then builds no control.
    if (!xe->HasAttribute("item") || !xe->HasAttribute("x") || !xe->HasAttribute("y")) {
        ReportError("Saved water plant without \"item\", \"x\" or \"y\"");
        return HardPointer<XmlElement>();
    }
    const std::string item = xe->GetAttributeValue("item");
    const std::string x = xe->GetAttributeValue("x");
    const std::string y = xe->GetAttributeValue("y");
    // Both coordinates must be integers below 2048 in absolute value: 2047 is accepted, and -2048
    // is rejected.
    if (!Int::CanParse(x) || !Int::CanParse(y) || Math::abs(Int::Parse(x)) >= PLACE_RANGE ||
        Math::abs(Int::Parse(y)) >= PLACE_RANGE) {
        ReportError("Saved water plant '" + item + "' at '" + x + "', '" + y + "': no place in a tank");
        return HardPointer<XmlElement>();
    }
    // The template is found by the item name followed by the template suffix.
    HardPointer<XmlElement> plant = TemplateLib::CopyTemplate(item + ZOrderClientControl::TEMPLATE_SUFFIX, false);
    if (plant == NULL || plant->RefName() != PLANT_ELEMENT) {
        ReportError("Saved water plant '" + item + "': no water plant template '" + item +
                    ZOrderClientControl::TEMPLATE_SUFFIX + "'");
        return HardPointer<XmlElement>();
    }
    // A template without a "position" child gets one appended, so the saved place always reaches
    // the constructor.
    WeakPointer<XmlElement> position = plant->FindChildElement("position");
    if (position == NULL) {
        HardPointer<XmlElement> place(new XmlElement("position"));
        position = place;
        plant->AppendChild(place);
    }
    position->SetAttribute("x", x);
    position->SetAttribute("y", y);
    // Mirror is always written, as false when the save had none, so the template's own value never
    // decides it.
    plant->SetBoolAttribute("mirror", xe->GetBoolAttributeOr("mirror", false));
    return plant;
}

} // namespace

HardPointer<Control> InsertWaterPlantControl::Create(const WeakPointer<Control>& parent,
    const WeakPointer<XmlElement>& xe)
{
    HardPointer<XmlElement> plant = MakePlantElement(xe);
    if (plant == NULL) {
        return HardPointer<Control>();
    }
    return HardPointer<Control>(new InsertWaterPlantControl(parent, plant));
}

InsertWaterPlantControl::InsertWaterPlantControl(const WeakPointer<Control>& parent,
    const WeakPointer<XmlElement>& plant)
    : ExtendedWaterPlantControl(parent, plant)
{
}
