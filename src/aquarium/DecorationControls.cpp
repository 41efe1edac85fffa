/*
 * Implements self-animated decorations. Each one reads its picture and timing from the "texture"
 * child through the helpers below, which fall back to an empty picture or 0. Lamps and pumpkin
 * eyes compute an alpha on every update and draw the picture additively with it. The garland and
 * the contrajour flicker a one-row SwayingMesh. The water plant and the tentacles give each node a
 * CircularSway whose radius depends on the node's rest position, and they move the nodes on every
 * update.
 */
#include "aquarium/DecorationControls.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "Utilites/Spline.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

namespace {

// The picture of the "texture" child. A decoration without the child is
// named and draws nothing: its settings there read as 0.
UsingPointer<Render::Texture> TextureOf(const WeakPointer<XmlElement>& xe)
{
    WeakPointer<XmlElement> texture = xe->GetRequiredChildElement("texture");
    return texture != NULL ? ResourceManager::GetTexture(texture->GetAttributeValue("textureId"))
                           : UsingPointer<Render::Texture>();
}

// A number of the "texture" child.
float TextureFloat(const WeakPointer<XmlElement>& xe, const char* name)
{
    WeakPointer<XmlElement> texture = xe->GetChildElement("texture");
    return texture != NULL ? texture->GetFloatAttribute(name) : 0.0f;
}

// A garland's columns; none without its "texture", where they are given.
int GarlandColumns(const WeakPointer<XmlElement>& xe)
{
    WeakPointer<XmlElement> texture = xe->GetChildElement("texture");
    return texture != NULL ? Render::CheckedGridSide("GirlandsControl", "cols", texture->GetIntAttribute("cols")) : 0;
}

// Additive unless "withoutColorAdd" is given, whatever its value.
bool IsGarlandAdditive(const WeakPointer<XmlElement>& xe)
{
    WeakPointer<XmlElement> texture = xe->GetChildElement("texture");
    if (texture == NULL) {
        return true;
    }
    bool additive = !texture->HasAttribute("withoutColorAdd");
    // Only its presence counts.
    texture->GetStringAttributeOr("withoutColorAdd", "");
    return additive;
}

// The "position" child's "x" and "y" as floats, (0, 0) without one.
FPoint DrawingPosition(const WeakPointer<XmlElement>& xe)
{
    WeakPointer<XmlElement> position = xe->FindChildElement("position");
    if (position == NULL) {
        return FPoint();
    }
    return FPoint(position->GetFloatAttributeOr("x", 0.0f), position->GetFloatAttributeOr("y", 0.0f));
}

// The picture at the place under the alpha (0..255 scale), added to what is
// below.
void DrawGlow(Render::Texture& texture, const FPoint& at, float alpha)
{
    Render::RenderDevice& device = Render::device;
    device.PushMatrix();
    device.Translate(at.x, at.y);
    device.SetBlendMode(Render::ADDITIVE_BLEND);
    // The alpha arrives on the 0..255 scale: 198 becomes about 0.78.
    device.PushAlpha(Math::clamp01(alpha / 255.0f));
    texture.Draw(0, 0);
    device.PopAlpha();
    // The blend mode and matrix are restored, so later drawing is unaffected.
    device.SetBlendMode(Render::NORMAL_BLEND);
    device.PopMatrix();
}

// Rows of a picture cut every 40 units of its height, one more than fit.
int PlantRows(const UsingPointer<Render::Texture>& texture, const char* owner)
{
    // Integer division: a picture 100 high gives 100 / 40 + 1 = 3 rows.
    return texture ? Render::CheckedGridSide(owner, "rows", texture->GetRectangle().height / 40 + 1) : 0;
}

} // namespace

LampsControl::LampsControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , _texture(TextureOf(xe))
    , _at(DrawingPosition(xe))
    , _clock(Math::random(0.0f, 4.7f))
    , _timeScale(TextureFloat(xe, "timescale"))
    , _alpha(0.0f)
{
}

void LampsControl::Update(float dt)
{
    _clock += dt;
    float k = _timeScale * _clock;
    // Two sines at different rates give an irregular pulse, and the absolute value keeps it in
    // 0..198: at k 0 the alpha is 0.
    _alpha = Math::fabs(Math::sin(2.2f * k + 4.0f) * Math::sin(k)) * 198.0f;
}

void LampsControl::Draw()
{
    if (_texture) {
        DrawGlow(*_texture, _at, _alpha);
    }
}

GirlandsControl::GirlandsControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , _texture(TextureOf(xe))
    , _at(DrawingPosition(xe))
    , _timeScale(TextureFloat(xe, "timescale"))
    , _isAdditive(IsGarlandAdditive(xe))
    , _grid(_texture, GarlandColumns(xe), 1)
{
    _grid.CreateFlicker();
}

// Scaling dt by the timescale speeds up or slows the garland's flicker.
void GirlandsControl::Update(float dt) { _grid.Flicker(_timeScale * dt); }

void GirlandsControl::Draw()
{
    if (!_grid.HasMesh()) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    if (_isAdditive) {
        device.SetBlendMode(Render::ADDITIVE_BLEND);
    }
    _grid.DrawAt(_at.x, _at.y);
    if (_isAdditive) {
        device.SetBlendMode(Render::NORMAL_BLEND);
    }
}

PumkinEyesControl::PumkinEyesControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , _texture(TextureOf(xe))
    , _at(DrawingPosition(xe))
    , _clock(0.0f)
    , _riseRate(TextureFloat(xe, "timescale_tolight"))
    , _fallRate(TextureFloat(xe, "timescale_todark"))
    , _state(1)
    , _alpha(0.0f)
{
}

void PumkinEyesControl::Update(float dt)
{
    // The clock goes on twice per update: once for the update, once for the
    // state's step.
    _clock += 2 * dt;
    // State 1 brightens and state 2 darkens; each phase ends when x passes 1.
    bool brightening = _state == 1;
    // With rate 0.5 the doubled clock passes 2 after just over 1 s, which ends the phase.
    float x = (brightening ? _riseRate : _fallRate) * _clock;
    // On the update that ends a phase, the alpha sits at the phase's end value, and the next phase
    // starts from a clock of 0.
    if (x > 1.0f) {
        x = 1.0f;
        _state = brightening ? 2 : 1;
        _clock = 0.0f;
    }
    float eased = ease(x, 0.2f, 0.2f);
    // Darkening mirrors brightening: the alpha falls from 200 to 0.
    _alpha = 200.0f * (brightening ? eased : 1.0f - eased);
}

void PumkinEyesControl::Draw()
{
    if (_texture) {
        DrawGlow(*_texture, _at, _alpha);
    }
}

WaterPlantNewControl::WaterPlantNewControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , _texture(TextureOf(xe))
    , _at(DrawingPosition(xe))
    , _timeScale(TextureFloat(xe, "timescale"))
    , _grid(_texture, 2, PlantRows(_texture, "WaterPlantNewControl"))
{
    float maxShift = TextureFloat(xe, "maxShift");
    WeakPointer<XmlElement> block = xe->FindChildElement("block");
    int left = block != NULL ? block->GetIntAttributeOr("blockLeft", 0) : 0;
    int right = block != NULL ? block->GetIntAttributeOr("blockRight", 0) : 0;
    int up = block != NULL ? block->GetIntAttributeOr("blockUp", 0) : 0;
    int down = block != NULL ? block->GetIntAttributeOr("blockDown", 0) : 0;
    // Without a mesh no sways are made and _swaying stays empty; Update returns on the same check,
    // so IsSwaying never indexes the empty vector.
    if (!_grid.HasMesh()) {
        return;
    }
    int columns = _grid.GetColumns();
    int rows = _grid.GetRows();
    float top = _grid.GetRest(0, rows).y;
    _grid.CreateSways();
    // Index i × (rows + 1) + j, the same layout that IsSwaying reads.
    _swaying.assign(static_cast<std::size_t>((columns + 1) * (rows + 1)), false);
    for (int i = 0; i <= columns; ++i) {
        for (int j = 0; j <= rows; ++j) {
            // A node outside the window of columns left..columns − right and rows down..rows − up
            // stays pinned: it keeps false and is never moved by Place. With blockLeft 1, column 0
            // is pinned.
            if (!(left <= i && i <= columns - right && down <= j && j <= rows - up)) {
                continue;
            }
            _swaying[static_cast<std::size_t>(i * (rows + 1) + j)] = true;
            // The radius is maxShift × √((top − y) / top). A node at the height of node (0, rows)
            // does not sway, and one at y 0 sways by maxShift; with top 120 and y 30 it is about
            // 0.87 × maxShift.
            float r = top > 0.0f ? maxShift * Math::sqrt((top - _grid.GetRest(i, j).y) / top) : 0.0f;
            CircularSway& sway = _grid.GetSway(i, j);
            sway.Init(r, r, 0.0f, Math::HALF_PI);
            // Placed at the starting offset, so the first draw already shows the sway.
            _grid.Place(i, j, sway.GetOffset());
        }
    }
}

void WaterPlantNewControl::Update(float dt)
{
    if (!_grid.HasMesh()) {
        return;
    }
    for (int i = 0; i <= _grid.GetColumns(); ++i) {
        for (int j = 0; j <= _grid.GetRows(); ++j) {
            if (!IsSwaying(i, j)) {
                continue;
            }
            CircularSway& sway = _grid.GetSway(i, j);
            sway.Update(_timeScale * dt);
            FPoint offset = sway.GetOffset();
            // The vertical offset is cut to 0.3, so the plant sways mostly sideways.
            _grid.Place(i, j, FPoint(offset.x, 0.3f * offset.y));
        }
    }
}

void WaterPlantNewControl::Draw() { _grid.DrawAt(_at.x, _at.y); }

namespace {

// The centre node of the tentacles: the "center" child's node, or the middle
// node when it is missing or lies outside the grid.
Point TentacleCentre(const WeakPointer<XmlElement>& xe, int width, int height)
{
    // Integer division: width 5 and height 4 give node (2, 2).
    Point middle(width / 2, height / 2);
    WeakPointer<XmlElement> centre = xe->FindChildElement("center");
    if (centre == NULL) {
        ReportError("TentenakiControl without \"center\": the middle node is taken");
        return middle;
    }
    Point node(centre->GetIntAttribute("x"), centre->GetIntAttribute("y"));
    // Nodes run from 0 to width and from 0 to height, so both ends lie inside the grid.
    if (node.x < 0 || node.x > width || node.y < 0 || node.y > height) {
        ReportError("TentenakiControl: \"center\" " + Int::ToString(node.x) + ", " + Int::ToString(node.y) +
                    " lies outside the grid; the middle node is taken");
        return middle;
    }
    return node;
}

} // namespace

TentenakiControl::TentenakiControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , _texture(TextureOf(xe))
    , _grid(_texture, Render::CheckedGridSide("TentenakiControl", "width", xe->GetIntAttributeOr("width", 4)),
          Render::CheckedGridSide("TentenakiControl", "height", xe->GetIntAttributeOr("height", 4)))
{
    float maxShift = xe->GetFloatAttributeOr("maxShift", 3.0f);
    // The centre is set before the mesh check, so GetCentre holds a node even without a mesh.
    _centre = TentacleCentre(xe, _grid.GetColumns(), _grid.GetRows());
    if (!_grid.HasMesh()) {
        return;
    }
    FPoint centre = _grid.GetRest(_centre.x, _centre.y);
    float halfWidth = _grid.GetRest(_grid.GetColumns(), 0).x / 2;
    _grid.CreateSways();
    for (int i = 0; i <= _grid.GetColumns(); ++i) {
        for (int j = 0; j <= _grid.GetRows(); ++j) {
            FPoint rest = _grid.GetRest(i, j);
            // The radius grows with distance from the centre: halfWidth 50, distance 25 and
            // maxShift 3 give 1.5, and corners farther than half the width sway by more than
            // maxShift.
            float r = halfWidth > 0.0f ? maxShift * (rest - centre).GetLength() / halfWidth : 0.0f;
            CircularSway& sway = _grid.GetSway(i, j);
            sway.Init(r, r, 0.0f, Math::HALF_PI);
            _grid.Place(i, j, sway.GetOffset());
        }
    }
}

void TentenakiControl::Update(float dt) { _grid.SwayAll(dt, 0.3f); }

void TentenakiControl::Draw()
{
    Point at = GetScreenPos();
    _grid.DrawAt(static_cast<float>(at.x), static_cast<float>(at.y));
}

ContrajurControl::ContrajurControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , _texture(TextureOf(xe))
    , _grid(_texture, Render::CheckedGridSide("ContrajurControl", "column", xe->GetIntAttributeOr("column", 8)), 1)
{
    _grid.CreateFlicker();
}

// Unlike the garland, the flicker runs on unscaled time.
void ContrajurControl::Update(float dt) { _grid.Flicker(dt); }

void ContrajurControl::Draw()
{
    Point at = GetScreenPos();
    _grid.DrawAt(static_cast<float>(at.x), static_cast<float>(at.y));
}
