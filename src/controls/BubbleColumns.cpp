/*
 * Simulates and draws columns of rising bubbles. Settings come from XML in one of two ways:
 * attribute by attribute with a defaults element as fallback, for Bubbles, or from a required
 * "description" child, for BubblesBackGround. The BubbleColumns constructor caps the emitter
 * count, repairs pauses that never pass 0, and prefills each column so it starts out looking as if
 * it had already been running. Update moves every bubble up by its speed, removes those passing
 * the height, and emits a new bubble at the base whenever a column's pause runs out. Draw spreads
 * the columns across the width, sways each bubble sideways on a sine and scales it along a curve
 * drawn for that bubble.
 */
#include "controls/BubbleColumns.h"

#include "Utilites/Float.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

namespace {

// The step is capped, so a 0.5 s hitch moves the bubbles only as far as 0.1 s would.
const float COLUMNS_MAX_FRAME_TIME = 0.1f;
// The columns and their bubbles are drawn one by one every frame.
const int MAX_EMITTERS = 100;
// Caps the bubbles of one column, both when it is prefilled and when it emits.
const int MAX_COLUMN_BUBBLES = 1000;
// The pause taken where the settings leave none.
const float DEFAULT_PAUSE = 1.0f;

// A random value of the range; a range of one value (min = max) gives that
// value, where a draw would fall a little short of it and make the columns
// fill unevenly.
float DrawFrom(float lo, float hi) { return hi > lo ? Math::random(lo, hi) : lo; }

int ReadBlendMode(const std::string& mode)
{
    // The returned values go to the render device's SetBlendMode. Any name other than "add" or
    // "alpha" is reported and treated as "alpha".
    if (mode == "add") {
        return 2;
    }
    if (mode != "alpha") {
        Assert(false);
    }
    return 0;
}

// The attribute of the element, or of the defaults element when the element
// lacks it.
std::string TextOrFallback(const WeakPointer<XmlElement>& defaults, const char* name,
    const WeakPointer<XmlElement>& xe)
{
    return xe->HasAttribute(name) ? xe->GetAttributeValue(name) : defaults->GetAttributeValue(name);
}

BubbleColumnSettings ReadFallbackSettings(const WeakPointer<XmlElement>& xe, const WeakPointer<XmlElement>& defaults)
{
    BubbleColumnSettings settings;
    // A missing element or defaults element leaves the settings as BubbleColumnSettings builds
    // them.
    if (xe == NULL || defaults == NULL) {
        return settings;
    }
    settings.textureId = TextOrFallback(defaults, "textureId", xe);
    settings.width = XmlElement::GetIntAttributeOrFallback(defaults, "width", xe);
    settings.height = XmlElement::GetIntAttributeOrFallback(defaults, "height", xe);
    settings.minPause = XmlElement::GetFloatAttributeOrFallback(defaults, "minPause", xe);
    settings.maxPause = XmlElement::GetFloatAttributeOrFallback(defaults, "maxPause", xe);
    settings.minSpeed = XmlElement::GetFloatAttributeOrFallback(defaults, "minSpeed", xe);
    settings.maxSpeed = XmlElement::GetFloatAttributeOrFallback(defaults, "maxSpeed", xe);
    settings.amplitude = XmlElement::GetFloatAttributeOrFallback(defaults, "amplitude", xe);
    settings.period = XmlElement::GetFloatAttributeOrFallback(defaults, "period", xe);
    settings.emitters = XmlElement::GetIntAttributeOrFallback(defaults, "emitters", xe);
    settings.blendMode = TextOrFallback(defaults, "blendMode", xe);
    // The scale ranges come from this element's own "range" children only, never from the
    // defaults.
    settings.ReadRanges(xe->FindChildElement("range"));
    return settings;
}

BubbleColumnSettings ReadDescription(const WeakPointer<XmlElement>& xe)
{
    BubbleColumnSettings settings;
    WeakPointer<XmlElement> description = xe != NULL ? xe->GetRequiredChildElement("description") : nullptr;
    if (description == NULL) {
        // Without its description the background has no columns.
        settings.emitters = 0;
        return settings;
    }
    settings.textureId = description->GetAttributeValue("textureId");
    settings.width = description->GetIntAttribute("width");
    settings.height = description->GetIntAttribute("height");
    settings.minPause = description->GetFloatAttribute("minPause");
    settings.maxPause = description->GetFloatAttribute("maxPause");
    settings.minSpeed = description->GetFloatAttribute("minSpeed");
    settings.maxSpeed = description->GetFloatAttribute("maxSpeed");
    settings.amplitude = description->GetFloatAttribute("amplitude");
    settings.period = description->GetFloatAttribute("period");
    settings.emitters = description->GetIntAttribute("emitters");
    settings.blendMode = description->GetAttributeValue("blendMode");
    // The ranges are read from a "scale" child beside the description, not from inside it.
    if (WeakPointer<XmlElement> scale = xe->GetChildElement("scale")) {
        settings.ReadRanges(scale->FindChildElement("range"));
    }
    return settings;
}

// Pauses never above 0 would stack bubbles at the columns' base for ever:
// reported once for all columns, and a pause of DEFAULT_PAUSE taken.
void TakeSafePauses(BubbleColumnSettings& settings)
{
    // One positive bound is enough here. Draws at or below 0 from such a range are handled while
    // the columns are filled.
    if (Math::max(settings.minPause, settings.maxPause) > 0) {
        return;
    }
    ReportError("Bubble columns: \"minPause\" " + Float::ToString(settings.minPause, 2) + " and \"maxPause\" " +
                Float::ToString(settings.maxPause, 2) + " leave no pause between bubbles; " +
                Float::ToString(DEFAULT_PAUSE, 2) + " s is taken");
    settings.minPause = DEFAULT_PAUSE;
    settings.maxPause = DEFAULT_PAUSE;
}

// Whether any bubble rises; speeds never above 0 are reported once for all
// columns.
bool CheckRising(const BubbleColumnSettings& settings)
{
    if (Math::max(settings.minSpeed, settings.maxSpeed) > 0) {
        return true;
    }
    ReportError("Bubble columns: \"minSpeed\" " + Float::ToString(settings.minSpeed, 2) + " and \"maxSpeed\" " +
                Float::ToString(settings.maxSpeed, 2) + " let no bubble rise");
    return false;
}

} // namespace

void BubbleColumnSettings::ReadRanges(const WeakPointer<XmlElement>& firstRange)
{
    // Every sibling after the first range is read as a range, whatever its name. Each one adds one
    // key to every bubble's scale curve, in order.
    for (WeakPointer<XmlElement> range = firstRange; range != NULL; range = range->GetNextElement()) {
        ranges.push_back(Range{range->GetFloatAttribute("min"), range->GetFloatAttribute("max")});
    }
}

BubbleColumns::BubbleColumns(const BubbleColumnSettings& settings)
    : _settings(settings), _blendMode(ReadBlendMode(settings.blendMode))
{
    // Without a texture id, Draw does nothing, but the columns still update.
    if (!_settings.textureId.empty()) {
        _texture = ResourceManager::GetTexture(_settings.textureId);
    }
    _settings.emitters = utils::CappedCount("Bubble columns", "emitters", _settings.emitters, MAX_EMITTERS);
    // A negative count from CappedCount gives no columns.
    _columns.resize(static_cast<std::size_t>(Math::max(0, _settings.emitters)));
    if (_columns.empty()) {
        return;
    }
    // The pauses are repaired before any column is filled, so the report comes once for all
    // columns.
    TakeSafePauses(_settings);
    const bool rises = CheckRising(_settings);
    bool isCut = false;
    for (Column& column : _columns) {
        // FillColumn is called before the ||, so every column is filled even after one has been
        // cut.
        isCut = !FillColumn(column, rises) || isCut;
    }
    if (isCut) {
        ReportError("Bubble columns: \"minPause\" " + Float::ToImage(_settings.minPause) + " and \"minSpeed\" " +
                    Float::ToImage(_settings.minSpeed) + " need more than " + Int::ToString(MAX_COLUMN_BUBBLES) +
                    " bubbles to fill \"height\" " + Int::ToString(_settings.height) + "; a column holds that many");
    }
}

void BubbleColumns::DrawScale(SplinePath<float>& scale) const
{
    for (const BubbleColumnSettings::Range& range : _settings.ranges) {
        // Each bubble draws its own key from every range, so no two curves need match.
        scale.addKey(Math::random(range.min, range.max));
    }
    scale.CalculateGradient(false);
}

BubbleColumns::Bubble BubbleColumns::MakeBubble(float position) const
{
    Bubble bubble{position, DrawFrom(_settings.minSpeed, _settings.maxSpeed), SplinePath<float>()};
    DrawScale(bubble.scale);
    return bubble;
}

bool BubbleColumns::FillColumn(Column& column, bool rises)
{
    float speed = DrawFrom(_settings.minSpeed, _settings.maxSpeed);
    column.pause = DrawFrom(_settings.minPause, _settings.maxPause);
    column.bubbles.push_back(Bubble{0.0f, speed, SplinePath<float>()});
    DrawScale(column.bubbles.front().scale);
    float height = static_cast<float>(_settings.height);
    bool isFull = true;
    // The front bubble is the oldest and highest. Filling stops once it would reach the height
    // within the current pause. For example, height 100, speed 20 and pause 1 stop with bubbles at
    // 80, 60, 40, 20 and 0.
    while (rises && column.bubbles.front().position + column.bubbles.front().speed * column.pause < height) {
        // A bubble drawn from a range reaching down to 0 may not rise, or
        // a pause last no time: the column would never fill.
        if (!(column.bubbles.front().speed * column.pause > 0)) {
            break;
        }
        // Tiny pauses would take endless bubbles (and a float position
        // stops growing by them at all).
        if (column.bubbles.size() >= static_cast<std::size_t>(MAX_COLUMN_BUBBLES)) {
            // The column is kept as filled so far and reported as cut.
            isFull = false;
            break;
        }
        for (Bubble& bubble : column.bubbles) {
            bubble.position += bubble.speed * column.pause;
        }
        column.bubbles.push_back(MakeBubble(0.0f));
        column.pause = DrawFrom(_settings.minPause, _settings.maxPause);
    }
    // A random part of a pause shifts every column, so the columns do not emit in step. It is
    // taken from the current pause, which is never below minPause.
    float s = DrawFrom(0.0f, _settings.minPause);
    for (Bubble& bubble : column.bubbles) {
        bubble.position += bubble.speed * s;
    }
    column.pause -= s;
    return isFull;
}

void BubbleColumns::Update(float dt)
{
    dt = Math::min(dt, COLUMNS_MAX_FRAME_TIME);
    float height = static_cast<float>(_settings.height);
    for (Column& column : _columns) {
        // The top bubble is normally the one to go, at the list's front.
        for (auto bubble = column.bubbles.begin(); bubble != column.bubbles.end();) {
            // A bubble that would pass the height this frame is removed instead of being moved
            // above it.
            if (bubble->position + bubble->speed * dt > height) {
                bubble = column.bubbles.erase(bubble);
            } else {
                bubble->position += bubble->speed * dt;
                ++bubble;
            }
        }
        column.pause -= dt;
        if (column.pause < 0) {
            if (column.bubbles.size() < static_cast<std::size_t>(MAX_COLUMN_BUBBLES)) {
                Bubble bubble = MakeBubble(0.0f);
                // The overshoot places the new bubble as if it had been emitted when the pause ran
                // out. For example, a pause of -0.01 at speed 30 starts the bubble at 0.3.
                bubble.position = -column.pause * bubble.speed;
                column.bubbles.push_back(std::move(bubble));
            }
            // The new pause is added rather than set, so the overshoot carries over. A full column
            // skips the bubble but still draws its next pause.
            column.pause += DrawFrom(_settings.minPause, _settings.maxPause);
        }
    }
}

float BubbleColumns::GetColumnX(int column) const
{
    float width = static_cast<float>(_settings.width);
    if (_settings.emitters <= 1) {
        return width / 2;
    }
    // The columns run from 0 to the width inclusive: 5 emitters over 400 stand at 0, 100, 200, 300
    // and 400. A single column stands in the middle.
    return width * static_cast<float>(column) / static_cast<float>(_settings.emitters - 1);
}

void BubbleColumns::Draw(float x, float y) const
{
    if (!_texture) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    Rect picture = _texture->GetRectangle();
    float halfWidth = static_cast<float>(picture.width) / 2;
    float halfHeight = static_cast<float>(picture.height) / 2;
    float height = static_cast<float>(_settings.height);
    device.SetBlendMode(_blendMode);
    device.PushMatrix();
    device.Translate(x, y, 0.0f);
    for (std::size_t i = 0; i < _columns.size(); ++i) {
        float columnX = GetColumnX(static_cast<int>(i));
        for (const Bubble& bubble : _columns[i].bubbles) {
            // The sway depends on the height climbed, so every bubble of a column follows the same
            // wave.
            float bubbleX = columnX + _settings.amplitude * Math::sin(bubble.position / _settings.period);
            // The curve is read at the fraction of the height climbed, from 0 at the base to 1 at
            // the top. With no ranges, or a height of 0, the scale is 1.
            float scale = bubble.scale.GetKeyCount() > 0 && height > 0 ? bubble.scale.getGlobalFrame(bubble.position / height)
                                                                        : 1.0f;
            device.PushMatrix();
            device.Translate(bubbleX, bubble.position, 0.0f);
            device.Scale(scale);
            // The texture is centred on the bubble's point.
            _texture->Draw(-halfWidth, -halfHeight);
            device.PopMatrix();
        }
    }
    device.PopMatrix();
    // Blend mode 0 is restored for whatever draws next.
    device.SetBlendMode(0);
}

Bubbles::Bubbles(const BubbleColumnSettings& settings) : _columns(settings) {}

Bubbles::Bubbles(const WeakPointer<XmlElement>& xe, const WeakPointer<XmlElement>& defaults)
    : _columns(ReadFallbackSettings(xe, defaults))
{
}

void Bubbles::Draw() { _columns.Draw(static_cast<float>(_x), static_cast<float>(_y)); }

void Bubbles::Update(float dt) { _columns.Update(dt); }

BubblesBackGround::BubblesBackGround(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _columns(ReadDescription(xe))
{
}

void BubblesBackGround::Draw()
{
    // Columns are drawn from the control's screen position, with bubble positions as offsets from
    // it.
    Point at = GetScreenPos();
    _columns.Draw(static_cast<float>(at.x), static_cast<float>(at.y));
}

void BubblesBackGround::Update(float dt) { _columns.Update(dt); }
