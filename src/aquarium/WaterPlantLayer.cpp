/*
 * Builds one layer of a water plant from its element, moves it and draws it. The constructor reads
 * the kind from the element name, then the picture, the place and the settings of that kind. Those
 * settings create the meshes, sways, flare timer, fade or looping effect that Update and Draw
 * later use. Update scales time by the layer's factor and moves only the parts of its kind, Draw
 * places the layer in the plant's frame, and IsOpaqueAt tests a point against the picture in that
 * frame. A layer left out at construction is skipped by all three.
 */
#include "aquarium/WaterPlantLayer.h"

#include "Utilites/Assert.h"
#include "Utilites/FPoint.h"
#include "Utilites/Math.h"
#include "Utilites/Vec3.h"
#include "aquarium/FishAnimation.h"
#include "controls/EffectLibrary.h"
#include "controls/FlarePosition.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include <cmath>

namespace {

// Sway speeds, radians per second: the nodes of a swaying mesh, and a
// turning part.
const float MESH_MAX_SPEED = Math::HALF_PI;
// A cyclic part turns by maxShift times a speed drawn from this range on each update: with
// maxShift 10 and a 0.1 s step, that is about 0.52 to 1.57 degrees.
const float TURN_MIN_SPEED = Math::PI / 6.0f;
const float TURN_MAX_SPEED = Math::HALF_PI;
// A swaying node moves this much less up and down than sideways.
const float VERTICAL_SWAY = 0.02f;
// A looping fish effect is run this long, in steps, before it is first
// seen.
const float WARM_UP_TIME = 7.0f;
const float WARM_UP_STEP = 0.1f;
const float DEFAULT_EFFECT_PAUSE = 3600.0f;

// Turning about the screen normal gives the picture's own angle; a 180 degree turn about the
// vertical axis mirrors left and right.
const Vec3 SCREEN_NORMAL(0.0f, 0.0f, 1.0f);
const Vec3 VERTICAL_AXIS(0.0f, 1.0f, 0.0f);

} // namespace

WaterPlantLayer::WaterPlantLayer(const WeakPointer<XmlElement>& xe)
    : _kind(KindOf(xe->RefName()))
    , _x(0)
    , _y(0)
    , _bottomStaticLine(0)
    , _maxShift(0.0f)
    , _pivotX(0)
    , _pivotY(0)
    , _isCyclic(false)
    , _angle(0.0f)
    , _isLayerMirrored(false)
    , _skipMirrorX(NO_SKIP_MIRROR)
    , _timeMult(1.0f)
    , _isMask(false)
    , _actionTime(0.0f)
{
    // An unknown kind stops here with nothing read, so _texture stays empty and IsLeftOut keeps
    // the layer out of Update, Draw and IsOpaqueAt.
    if (_kind == UNKNOWN) {
        AssertionFailed("Assertion failed", "false", __FILE__, __LINE__);
        xe->VisitAll();
        return;
    }
    // A layer without its picture (named as it is looked for) is left out
    // whole: the rest of its element is not read, so that an element that
    // lost its attributes is named once, as a layer without its picture,
    // and not again for each setting it lacks.
    if (_kind != FISH_EFFECT) {
        // A fish effect layer reads no picture and stays without one; IsLeftOut does not count
        // that against it.
        ReadPicture(xe);
        if (!HasPicture()) {
            xe->VisitAll();
            return;
        }
    }
    // The place is read before the kind's settings because ReadFishEffect puts the looping effect
    // at _x, _y.
    ReadPlace(xe);
    switch (_kind) {
    case FISH_EFFECT:
        ReadFishEffect(xe);
        break;
    case MESH:
        ReadMesh(xe);
        break;
    case ROTATION:
        ReadRotation(xe);
        break;
    case FLARE:
        // Flare, alpha and static layers draw the whole picture as one cell; ReadRotation adds its
        // own cell and ReadMesh adds two meshes.
        AddSingleCellMesh();
        _flare = HardPointer<FlarePosition>(new FlarePosition(xe));
        break;
    case ALPHA:
        AddSingleCellMesh();
        _visible = HardPointer<ExtendedWaterPlantControl::Visible>(new ExtendedWaterPlantControl::Visible(xe));
        break;
    default:
        AddSingleCellMesh();
        break;
    }
}

WaterPlantLayer::~WaterPlantLayer() = default;

WaterPlantLayer::Kind WaterPlantLayer::KindOf(const std::string& name)
{
    static const std::pair<const char*, Kind> KINDS[] = {{"mesh", MESH}, {"rotation", ROTATION}, {"flare", FLARE},
        {"static", STATIC}, {"alpha", ALPHA}, {"onFishEffect", FISH_EFFECT}};
    for (const auto& kind : KINDS) {
        // An exact, case-sensitive match; any other element name gives UNKNOWN.
        if (name == kind.first) {
            return kind.second;
        }
    }
    return UNKNOWN;
}

void WaterPlantLayer::ReadPlace(const WeakPointer<XmlElement>& xe)
{
    _x = xe->GetIntAttribute("x");
    _y = xe->GetIntAttribute("y");
    _isLayerMirrored = xe->GetBoolAttributeOr("mirror", false);
    _skipMirrorX = xe->GetIntAttributeOr("skipMirrorX", NO_SKIP_MIRROR);
    _timeMult = xe->GetFloatAttributeOr("timeMult", 1.0f);
}

// Fish effects need no picture and every other kind needs one. Masks are not left out: they still
// move and are hit-tested, and only Draw skips them.
bool WaterPlantLayer::IsLeftOut() const { return _kind == UNKNOWN || (_kind != FISH_EFFECT && !HasPicture()); }

// "textureId", or an invisible hit shape from "maskId" without one.
void WaterPlantLayer::ReadPicture(const WeakPointer<XmlElement>& xe)
{
    _textureId = xe->GetStringAttributeOr("textureId", "");
    // maskId is read only when textureId is missing or empty, so a layer with both shows its
    // textureId picture and is not a mask.
    if (_textureId.empty() && xe->HasAttribute("maskId")) {
        _textureId = xe->GetAttributeValue("maskId");
        _isMask = true;
    }
    if (_textureId.empty()) {
        ReportError("Water plant layer '" + xe->RefName() + "' without \"textureId\" or \"maskId\"");
        return;
    }
    _texture = ResourceManager::GetTexture(_textureId);
}

int WaterPlantLayer::GetPictureWidth() const { return HasPicture() ? _texture->GetRectangle().width : 0; }

int WaterPlantLayer::GetPictureHeight() const { return HasPicture() ? _texture->GetRectangle().height : 0; }

void WaterPlantLayer::AddSingleCellMesh()
{
    _meshes.push_back(HardPointer<Render::TextureMesh>(new Render::TextureMesh(_texture.Get(), 1, 1, 1.0f, 1.0f)));
}

// The part above the static line sways in a grid; the band below it is one
// still cell. The higher a node, the wider it circles; nodes on the line
// keep still, so the picture does not tear there.
void WaterPlantLayer::ReadMesh(const WeakPointer<XmlElement>& xe)
{
    // The angle is read as a whole number of degrees.
    _angle = static_cast<float>(xe->GetIntAttributeOr("angle", 0));
    _bottomStaticLine = xe->GetIntAttribute("bottomStaticLine");
    const int columns = xe->GetIntAttribute("meshWidth");
    const int rows = xe->GetIntAttribute("meshHeight");
    _maxShift = xe->GetFloatAttribute("maxShift");
    const float height = static_cast<float>(GetPictureHeight());
    // The static line as a fraction of the picture height: a line at 40 in a 200-high picture
    // gives 0.2. A zero height gives 0 instead of dividing by it.
    const float line = height > 0.0f ? static_cast<float>(_bottomStaticLine) / height : 0.0f;
    // The grid pushed first is the part that sways, and the single cell pushed second is the still
    // band. UpdateMesh sways mesh 0 and DrawFogged draws mesh 1 at the foot, so this order
    // matters.
    _meshes.push_back(HardPointer<Render::TextureMesh>(
        new Render::TextureMesh(_texture.Get(), columns, rows, 0.0f, 1.0f, line, 1.0f)));
    _meshes.push_back(
        HardPointer<Render::TextureMesh>(new Render::TextureMesh(_texture.Get(), 1, 1, 0.0f, 1.0f, 0.0f, line)));
    const Render::TextureMesh& swaying = *_meshes.front();
    const int nodeColumns = swaying.GetColumns() + 1;
    const int nodeRows = swaying.GetRows() + 1;
    const float swayingHeight = height - static_cast<float>(_bottomStaticLine);
    // There is one sway per node, not per cell: a 4 x 3 grid has 5 x 4 nodes.
    _sways.Resize(nodeColumns, nodeRows, CircularSway());
    for (int i = 0; i < nodeColumns; ++i) {
        for (int j = 0; j < nodeRows; ++j) {
            const float above = swaying.GetPoint(i, j).y;
            // Nodes on the line (y 0) keep a default sway that UpdateMesh never runs, and a static
            // line at or above the picture top leaves no node swaying. The radius grows with the
            // square root of height: with maxShift 10, a node a quarter of the way up circles with
            // radius 5 and the top row with 10.
            if (above > 0.0f && swayingHeight > 0.0f) {
                const float radius = _maxShift * Math::sqrt(above / swayingHeight);
                _sways.At(i).At(j).Init(radius, radius, 0.0f, MESH_MAX_SPEED);
            }
        }
    }
}

void WaterPlantLayer::ReadRotation(const WeakPointer<XmlElement>& xe)
{
    AddSingleCellMesh();
    _pivotX = xe->GetIntAttribute("pivotX");
    _pivotY = xe->GetIntAttribute("pivotY");
    _maxShift = xe->GetFloatAttribute("maxShift");
    _isCyclic = xe->GetBoolAttribute("cyclic");
    // A cyclic part gets a zero radius because its angle comes from UpdateRotation's steady turn,
    // not from the sway's offset.
    const float radius = _isCyclic ? 0.0f : _maxShift;
    _sways.Resize(1, 1, CircularSway());
    _sways.At(0).At(0).Init(radius, radius, TURN_MIN_SPEED, TURN_MAX_SPEED);
}

// The effect starts where the layer stands in the plant. A looping effect
// runs from the start; a finite one waits for the plant to start it.
void WaterPlantLayer::ReadFishEffect(const WeakPointer<XmlElement>& xe)
{
    _effectName = xe->GetAttributeValue("name");
    xe->GetFloatAttributeOr("minPause", DEFAULT_EFFECT_PAUSE);
    xe->GetFloatAttributeOr("maxPause", DEFAULT_EFFECT_PAUSE);
    _actionTime = xe->GetFloatAttributeOr("actionTime", 0.0f);
    if (_effectName.empty() || !EffectLibrary::HasEffect(_effectName)) {
        ReportError("Water plant fish effect '" + _effectName + "' not found");
        return;
    }
    if (EffectLibrary::IsEffectFinite(_effectName)) {
        return;
    }
    // The looping effect is placed at the layer's place here, which is why Draw does not translate
    // fish effect layers.
    ParticleEffect* effect = _effect.AddEffect(_effectName);
    effect->_x = static_cast<float>(_x);
    effect->_y = static_cast<float>(_y);
    effect->Restart();
    // Rounded to the nearest count: 7 / 0.1 + 0.5 gives 70 steps of 0.1 s even if the quotient
    // comes out a hair under 70.
    const int steps = static_cast<int>(WARM_UP_TIME / WARM_UP_STEP + 0.5f);
    for (int step = 0; step < steps; ++step) {
        effect->Update(WARM_UP_STEP);
    }
}

ParticleEffect* WaterPlantLayer::GetLoopingEffect() const
{
    // The first effect in the list; ReadFishEffect adds at most one.
    return _effect.IsEmpty() ? nullptr : _effect.GetEffects().front();
}

WeakPointer<FlarePosition> WaterPlantLayer::GetFlare() const { return _flare; }

WeakPointer<ExtendedWaterPlantControl::Visible> WaterPlantLayer::GetVisible() const { return _visible; }

int WaterPlantLayer::GetRight() const
{
    if (!HasPicture()) {
        return 0;
    }
    // A turning part stands with its pivot at the layer's place, so only what lies right of the
    // pivot counts: width 80, pivotX 30 and x 10 give 60.
    return _kind == ROTATION ? GetPictureWidth() - _pivotX + _x : _x + GetPictureWidth();
}

int WaterPlantLayer::GetTop() const
{
    if (!HasPicture()) {
        return 0;
    }
    // A turning part counts half its height, divided as integers: height 61 at y 5 gives 35.
    return _kind == ROTATION ? _y + GetPictureHeight() / 2 : _y + GetPictureHeight();
}

void WaterPlantLayer::Update(float dt)
{
    if (IsLeftOut()) {
        return;
    }
    // Time is scaled once for every kind: with timeMult 2, a 0.05 s step moves the layer by 0.1 s.
    // Static and fish effect layers have nothing to move here.
    const float t = dt * _timeMult;
    switch (_kind) {
    case MESH:
        UpdateMesh(t);
        break;
    case ROTATION:
        UpdateRotation(t);
        break;
    case FLARE:
        _flare->Update(t);
        break;
    case ALPHA:
        _visible->Update(t);
        break;
    default:
        break;
    }
}

void WaterPlantLayer::UpdateMesh(float t)
{
    if (_meshes.empty()) {
        return;
    }
    // Each vertex is rebuilt from its rest point on every update, so offsets never add up across
    // frames.
    Render::TextureMesh& swaying = *_meshes.front();
    for (int i = 0; i < _sways.GetSize(); ++i) {
        DynamicArray<CircularSway>& column = _sways.At(i);
        for (int j = 0; j < column.GetSize(); ++j) {
            const FPoint rest = swaying.GetPoint(i, j);
            if (rest.y <= 0.0f) {
                continue;
            }
            CircularSway& sway = column.At(j);
            sway.Update(t);
            const FPoint offset = sway.GetOffset();
            // Vertical motion is cut to 2%: an offset of (5, 5) moves the vertex 5 sideways and
            // 0.1 up or down.
            swaying.GetVertex(i, j) = FPoint(rest.x + offset.x, rest.y + VERTICAL_SWAY * offset.y);
        }
    }
}

void WaterPlantLayer::UpdateRotation(float t)
{
    CircularSway& sway = _sways.At(0).At(0);
    sway.Update(t);
    if (_isCyclic) {
        // A fresh random speed is drawn on each update, so the turn is uneven; the angle keeps
        // growing and is not wrapped.
        _angle += _maxShift * Math::random(TURN_MIN_SPEED, TURN_MAX_SPEED) * t;
    } else {
        // To and fro: the sway's sideways offset, up to maxShift, is used directly as the angle in
        // degrees.
        _angle = sway.GetOffset().x;
    }
}

void WaterPlantLayer::Draw(bool plantMirrored, EffectList& fishEffects)
{
    // Masks are only hit shapes and are never drawn.
    if (_isMask || IsLeftOut()) {
        return;
    }
    // Every transform below is undone by the PopMatrix at the end, so one layer's placement does
    // not carry over to the next.
    Render::device.PushMatrix();
    // A fish effect stands where the layer is: its effects are placed there.
    if (_kind != FISH_EFFECT) {
        Render::device.Translate(static_cast<float>(_x), static_cast<float>(_y));
    }
    // skipMirrorX applies only while the plant is mirrored. A single 180 degree turn serves both
    // cases, so a layer that is both mirrored and skipping is turned once, not twice.
    const bool skipsMirror = plantMirrored && _skipMirrorX != NO_SKIP_MIRROR;
    if (_isLayerMirrored || skipsMirror) {
        Render::device.Rotate(VERTICAL_AXIS, 180.0f);
        if (skipsMirror) {
            Render::device.Translate(static_cast<float>(_skipMirrorX), 0.0f);
        }
    }
    if (_kind == FLARE) {
        Render::device.SetBlendMode(2);
        // The alpha follows half a sine over the flare's progress: 0 at the start and end, 1
        // halfway. The blend mode is set back to 0 afterwards for whatever is drawn next.
        Render::device.PushAlpha(Math::sin(Math::PI * _flare->GetFlareProgress()));
        DrawMesh(0);
        Render::device.PopAlpha();
        Render::device.SetBlendMode(0);
    } else {
        // Flares are drawn outside the fog scope; every other kind is fogged.
        DrawFogged(fishEffects);
    }
    Render::device.PopMatrix();
}

void WaterPlantLayer::DrawFogged(EffectList& fishEffects)
{
    // The fog holds for the lifetime of this object, so it covers everything drawn in this method.
    FishFogScope fog;
    switch (_kind) {
    case ALPHA:
        Render::device.PushAlpha(_visible->GetAlpha());
        DrawMesh(0);
        Render::device.PopAlpha();
        break;
    case ROTATION:
        // The picture is turned first and then shifted by minus the pivot, so the pivot lands on
        // the layer's place and the picture turns about it.
        Render::device.Rotate(SCREEN_NORMAL, _angle);
        Render::device.Translate(static_cast<float>(-_pivotX), static_cast<float>(-_pivotY));
        DrawMesh(0);
        break;
    case FISH_EFFECT:
        if (!_effect.IsEmpty()) {
            _effect.Draw();
        } else {
            // Without a looping effect of its own (finite, or not found), the layer draws the
            // plant's one-shot effects.
            fishEffects.Draw();
        }
        break;
    case MESH:
        Render::device.Rotate(SCREEN_NORMAL, _angle);
        // The still band (mesh 1) is drawn at the foot, then the swaying grid (mesh 0) is raised
        // by the static line so that it starts where the band ends.
        DrawMesh(1);
        Render::device.Translate(0.0f, static_cast<float>(_bottomStaticLine));
        DrawMesh(0);
        break;
    default:
        DrawMesh(0);
        break;
    }
}

void WaterPlantLayer::DrawMesh(int index)
{
    // Kinds with fewer meshes draw nothing for a missing index instead of reading past the vector.
    if (index < static_cast<int>(_meshes.size())) {
        _meshes[index]->Draw();
    }
}

// Turning parts are tested in their own turned frame: the layer's place is
// the pivot of the picture.
bool WaterPlantLayer::IsOpaqueAt(int x, int y, int groundLine) const
{
    if (IsLeftOut() || _kind == FISH_EFFECT) {
        return false;
    }
    const float localX = static_cast<float>(x - _x);
    // groundLine moves the point from the plant's foot-corner origin into the layer's frame; masks
    // are tested like any picture.
    const float localY = static_cast<float>(y + groundLine - _y);
    if (_kind != ROTATION) {
        return _texture->IsPointOpaque(Point(x - _x, y + groundLine - _y));
    }
    // The point is turned back by the layer's angle, undoing the turn used in drawing, then moved
    // from the pivot to the picture's corner. Flooring maps -0.5 to -1, where a cast would give 0.
    const FPoint turned = FPoint(localX, localY).Rotate(Math::Radians(-_angle));
    const Point picture(static_cast<int>(std::floor(turned.x + static_cast<float>(_pivotX))),
        static_cast<int>(std::floor(turned.y + static_cast<float>(_pivotY))));
    return _texture->IsPointOpaque(picture);
}
