/*
 * Animates a feeder box that hangs in the tank. On Start the box is moved away from home by its
 * front texture's height plus 10. It then travels back while pouring a particle effect, stops
 * pouring on arrival, bounces along a spline and settles into a gentle sway. The textures pick one
 * of two modes: a rope with a physical model, swung as a pendulum by bending a two-row texture
 * mesh, or chains, which bounce and then bob sideways. Update sends each frame to UpdateRope or
 * UpdateChains, which set _hangPoint and the mesh vertices that Draw uses. The feeder also answers
 * "get fish point" with the place where fish come to feed.
 */
#include "aquarium/FeedComfort.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "aquarium/MeshSprites.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

namespace {

const float ROPE_DESCENT_TIME = 1.0f;
const float CHAIN_DESCENT_TIME = 0.7f;
// These are the seconds the landing bounce spline takes to play through once.
const float ROPE_BOUNCE_TIME = 4.0f;
const float CHAIN_BOUNCE_TIME = 3.0f;

// Old keys are cleared first, so a track can be rebuilt with a new amplitude. "closed" marks a
// looping track for the gradient.
void SetTrack(SplinePath<float>& track, std::initializer_list<float> keys, bool closed)
{
    track.Clear();
    for (float key : keys) {
        track.addKey(key);
    }
    track.CalculateGradient(closed);
}

float Height(const UsingPointer<Render::Texture>& texture)
{
    // A missing texture measures 0, so the start offset shrinks to the 10-pixel margin alone.
    return texture ? static_cast<float>(texture->GetRectangle().height) : 0.0f;
}

int Width(const UsingPointer<Render::Texture>& texture) { return texture ? texture->GetRectangle().width : 0; }

} // namespace

// The point is answered as "x,y"; for example, (120, 45) gives "120,45".
std::string FishPointAnswer(const Point& point) { return Int::ToString(point.x) + "," + Int::ToString(point.y); }

FeedComfort::FeedComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId)
    : BaseComfort(xe, tankId)
    , MessageReceiver(xe)
    , _crumbsShift(0.0f)
    , _ropeUp(0.0f)
    , _ropeWidth(0.0f)
    , _y(0.0f)
    , _swingAmplitude(3.0f)
    , _swingCycle(3.0f)
    , _bounceProgress(0.0f)
    , _bobCountdown(3.0f)
    , _isSettled(IsBought())
    , _isBouncing(false)
    , _isChainMode(false)
    , _ropeOnTop(false)
    , _effectsStopped(false)
{
    if (WeakPointer<XmlElement> fishPos = xe->GetRequiredChildElement("fishPos")) {
        _fishPoint = Point(fishPos->GetIntAttribute("x"), fishPos->GetIntAttribute("y"));
    }
    ReadLook(xe);
    BuildRope();
    // The hang point, which the box is rotated about in DrawBox, starts at the current position
    // plus the pivot.
    _hangPoint = FPoint(static_cast<float>(_currentPos.x), static_cast<float>(_currentPos.y)) + _pivot;
    _y = static_cast<float>(_currentPos.y);
    // A feeder already bought at load is settled at once: its rope takes the resting pose without
    // replaying the descent.
    if (_isSettled && _ropeMesh && !_isChainMode) {
        PlaceRopeNodes(0.8f);
    }
}

FeedComfort::~FeedComfort() = default;

// A missing part is named (and leaves the comfort out under the comfort
// set's guard); read without a guard, the part is left empty.
void FeedComfort::ReadLook(const WeakPointer<XmlElement>& xe)
{
    // Each part is read on its own, so a missing one leaves only its own fields empty.
    if (WeakPointer<XmlElement> textures = xe->GetRequiredChildElement("textures")) {
        ReadHanging(xe, textures);
    }
    if (WeakPointer<XmlElement> position = xe->GetRequiredChildElement("position")) {
        _homePos = _currentPos = position->ReadPoint();
    }
    if (WeakPointer<XmlElement> crumbs = xe->GetRequiredChildElement("kroshki")) {
        _crumbsTexture = ResourceManager::GetTexture(crumbs->GetAttributeValue("textureId"));
        _crumbsShift = crumbs->GetFloatAttribute("shift");
        _crumbsPos = crumbs->ReadPoint();
    }
    if (WeakPointer<XmlElement> effects = xe->GetRequiredChildElement("effects")) {
        // "staticEffect" is used over "name" when both are given.
        _effectName = effects->HasAttribute("staticEffect") ? effects->GetAttributeValue("staticEffect")
                                                            : effects->GetAttributeValue("name");
        _effectPos = effects->ReadPoint();
    }
}

// The box and what it hangs on: a rope with its model or chains.
void FeedComfort::ReadHanging(const WeakPointer<XmlElement>& xe, const WeakPointer<XmlElement>& textures)
{
    _backTexture = ResourceManager::GetTexture(textures->GetAttributeValue("backId"));
    _frontTexture = ResourceManager::GetTexture(textures->GetAttributeValue("frontId"));
    _ropeUp = textures->GetFloatAttributeOr("ropeUp", 0.0f);
    // Rope mode needs both "ropeId" and a "physModel" child. The model's "ropeUp" replaces the one
    // read from the textures.
    if (textures->HasAttribute("ropeId")) {
        // A rope without its model hangs nothing.
        WeakPointer<XmlElement> model = xe->GetRequiredChildElement("physModel");
        if (model == NULL) {
            return;
        }
        _ropeTexture = ResourceManager::GetTexture(textures->GetAttributeValue("ropeId"));
        _pivot = FPoint(model->GetFloatAttribute("xCenter"), model->GetFloatAttribute("yCenter"));
        _ropeUp = model->GetFloatAttribute("ropeUp");
        _ropeWidth = model->GetFloatAttribute("ropeWidth");
        _ropeOnTop = model->GetBoolAttributeOr("ropeOnTop", false);
        _swingAmplitude = model->GetFloatAttributeOr("maxAngle", 3.0f);
    } else if (textures->HasAttribute("chainsId")) {
        _isChainMode = true;
        _ropeTexture = ResourceManager::GetTexture(textures->GetAttributeValue("chainsId"));
        _ropeOnTop = textures->GetBoolAttributeOr("ropeOnTop", false);
    } else {
        ReportErrorNoThrow("FeedComfort: \"textures\" names neither \"ropeId\" nor \"chainsId\"; the feeder hangs on "
                           "nothing");
    }
}

// The crumbs sway at random: they are made when the feeder is first seen
// bought, so that a feeder never bought takes nothing of the random sequence
// the fish swim by.
void FeedComfort::BuildCrumbs()
{
    // The crumbs are built once. Update and DrawBox both call this, so whichever runs first builds
    // them.
    if (_crumbs) {
        return;
    }
    _crumbs.reset(new Kroshki(_crumbsTexture, _crumbsShift));
    _crumbs->SetPosition(_crumbsPos.x, _crumbsPos.y);
}

void FeedComfort::BuildRope()
{
    if (!_ropeTexture) {
        return;
    }
    Rect size = _ropeTexture->GetRectangle();
    // A rope texture with no size gets no mesh. Every mesh use checks _ropeMesh, so the box is
    // then drawn without a rope.
    if (size.width <= 0 || size.height <= 0) {
        return;
    }
    float width = static_cast<float>(size.width);
    float height = static_cast<float>(size.height);
    if (_isChainMode) {
        // The chain mesh spans the full texture width, starting at ropeUp/height down the texture;
        // for example, ropeUp 20 and height 100 give 0.2.
        _ropeMesh.reset(new Render::TextureMesh(_ropeTexture.Get(), 1, 2, 0.0f, 1.0f, _ropeUp / height, 1.0f));
        SetBobTrack(0.3f);
        // The bounce keys are pixel offsets that shrink, 4 then 1.3, with zeros between them, so
        // the box dips twice and comes to rest.
        SetTrack(_chainBounceTrack, {0.0f, 4.0f, 0.0f, 1.3f, 0.0f}, false);
        return;
    }
    // The rope mesh is a strip of ropeWidth centred on the pivot's x; for example, pivot x 50,
    // rope width 20 and texture width 100 give 0.4 to 0.6.
    float left = (_pivot.x - _ropeWidth / 2.0f) / width;
    float top = (_pivot.y + _ropeUp) / height;
    _ropeMesh.reset(new Render::TextureMesh(_ropeTexture.Get(), 1, 2, left, 1.0f - left, top, 1.0f));
    SetSwingTrack(_swingAmplitude);
    SetTrack(_ropeBounceTrack, {0.0f, 6.0f, 0.0f, 3.0f, 0.0f, 1.5f, 0.0f}, false);
}

// The track runs 0, +a, 0, -a in a loop: one full pendulum swing per swing cycle, in degrees.
void FeedComfort::SetSwingTrack(float amplitude) { SetTrack(_swingTrack, {0.0f, amplitude, 0.0f, -amplitude}, true); }

void FeedComfort::SetBobTrack(float amplitude) { SetTrack(_bobTrack, {0.0f, -amplitude, 0.0f, amplitude}, true); }

void FeedComfort::Start()
{
    BaseComfort::Start();
    if (ParticleEffect* effect = _effects.AddEffect(_effectName)) {
        effect->_x = static_cast<float>(_effectPos.x);
        effect->_y = static_cast<float>(_effectPos.y);
        effect->Restart();
    }
    // The box is moved from home by the front height plus 10; for example, a height of 60 puts it
    // 70 pixels off. The swing starts wider, at 5 degrees, on a 3-second cycle.
    _currentPos = _homePos;
    _isSettled = false;
    _isBouncing = false;
    _currentPos.y += static_cast<int>(Height(_frontTexture)) + 10;
    _y = static_cast<float>(_currentPos.y);
    _swingCycle = CyclicFloat(3.0f);
    _swingAmplitude = 5.0f;
    SetSwingTrack(_swingAmplitude);
    _bounceProgress = 0.0f;
    _effectsStopped = false;
}

void FeedComfort::Update(float dt)
{
    BaseComfort::Update(dt);
    // Nothing moves until the feeder is bought.
    if (!IsBought()) {
        return;
    }
    BuildCrumbs();
    _crumbs->Update(dt);
    if (_isChainMode) {
        UpdateChains(dt);
    } else {
        UpdateRope(dt);
    }
}

float FeedComfort::GetSwingAngle() const
{
    // Chains never rotate the box, and a rope with no keys yet gives 0.
    if (_isChainMode || _swingTrack.GetKeyCount() == 0) {
        return 0.0f;
    }
    return _swingTrack.getGlobalFrame(_swingCycle.GetPhase());
}

// The food stops pouring once the box has arrived; the particles in the
// water finish.
void FeedComfort::StopPouring()
{
    // The flag makes emitting stop once per descent; Start clears it again.
    if (_effectsStopped) {
        return;
    }
    _effectsStopped = true;
    for (ParticleEffect* effect : _effects.GetEffects()) {
        effect->StopEmitting();
    }
}

void FeedComfort::MoveRow(int row, const FPoint& left, const FPoint& right)
{
    // Each vertex is set to the mesh's rest point plus the offset, so offsets from earlier frames
    // never add up.
    _ropeMesh->GetVertex(0, row) = _ropeMesh->GetPoint(0, row) + left;
    _ropeMesh->GetVertex(1, row) = _ropeMesh->GetPoint(1, row) + right;
}

// The pendulum: the box hangs from the rope's top at the swing angle, the
// rope's middle follows it by the factor.
void FeedComfort::PlaceRopeNodes(float factor)
{
    // At angle 0 the hang point is the current position plus the pivot. Otherwise the pivot is
    // turned by theta about the point at the rope texture's height below the current position.
    float theta = GetSwingAngle() / Math::DEGREES_PER_RADIAN;
    float height = Height(_ropeTexture);
    _hangPoint = FPoint(static_cast<float>(_currentPos.x) + _pivot.x, static_cast<float>(_currentPos.y) + height) +
                 FPoint(0.0f, _pivot.y - height).Rotate(theta);
    if (!_ropeMesh) {
        return;
    }
    float u = _ropeUp + _pivot.y;
    // The bottom row follows the full angle and the middle row a share of it (0.8 settled, 0.7
    // while descending), which bends the rope.
    FPoint bottom = FPoint(0.0f, u) + FPoint(0.0f, u - height).Rotate(theta);
    MoveRow(0, bottom, bottom);
    float m = _ropeUp / 2.0f + _pivot.y / 2.0f;
    // Half the height is taken as an int, so a height of 101 gives 50.
    FPoint middle = FPoint(0.0f, m) + FPoint(0.0f, m - static_cast<float>(static_cast<int>(height) / 2)).Rotate(factor * theta);
    MoveRow(1, middle, middle);
}

void FeedComfort::UpdateRope(float dt)
{
    _swingCycle.Add(dt);
    if (_isSettled) {
        PlaceRopeNodes(0.8f);
        SwingSettled();
        return;
    }
    PlaceRopeNodes(0.7f);
    // The box covers (front height + 10) / ROPE_DESCENT_TIME per second, so the whole offset takes
    // about one second. The drawn y is truncated from the float _y.
    _y -= (Height(_frontTexture) + 10.0f) * dt / ROPE_DESCENT_TIME;
    _currentPos.y = Math::TruncateToInt(_y);
    // Once home, the position is held there and pouring stops. On every frame until settled, the
    // amplitude drops by 3.5 degrees per second down to 3, so 5 reaches 3 in about 0.57 s.
    if (_currentPos.y <= _homePos.y) {
        _currentPos.y = _homePos.y;
        StopPouring();
        _swingAmplitude = std::max(3.0f, _swingAmplitude - 3.5f * dt);
        SetSwingTrack(_swingAmplitude);
        _isBouncing = true;
    }
    if (!_isBouncing) {
        return;
    }
    // After ROPE_BOUNCE_TIME the progress is held at 1, which keeps the last key (0), and the rope
    // counts as settled.
    _bounceProgress += dt / ROPE_BOUNCE_TIME;
    if (_bounceProgress >= 1.0f) {
        _bounceProgress = 1.0f;
        _isSettled = true;
    }
    // The bounce offset b is added on top of the pendulum pose: the box and bottom row move by b,
    // and the middle row moves half as far down and sideways against the swing.
    float b = _ropeBounceTrack.getGlobalFrame(_bounceProgress);
    float theta = GetSwingAngle() / Math::DEGREES_PER_RADIAN;
    _hangPoint += FPoint(0.0f, b);
    if (_ropeMesh) {
        _ropeMesh->GetVertex(0, 0) += FPoint(0.0f, b);
        _ropeMesh->GetVertex(1, 0) += FPoint(0.0f, b);
        _ropeMesh->GetVertex(0, 1) += FPoint(-2.0f * Math::sin(theta) * b, b / 2.0f);
        _ropeMesh->GetVertex(1, 1) += FPoint(-2.0f * Math::sin(theta) * b, b / 2.0f);
    }
}

// Now and then, at the start of a swing, a new amplitude and length.
void FeedComfort::SwingSettled()
{
    float phase = _swingCycle.GetPhase();
    // The swing can change only in the first 0.005 of a cycle's phase, and only when a random draw
    // from 0 to 15 is at most 1.
    if (phase < 0.0f || phase > 0.005f || Math::random(0.0f, 15.0f) > 1.0f) {
        return;
    }
    // Near the limits (3.5 or more, 1.5 or less) the step is up to plus or minus 1, otherwise up
    // to plus or minus 2. The result is kept within 0.5 to 4.3 degrees, and the cycle length is
    // redrawn between 4 and 6 s.
    bool small = _swingAmplitude >= 3.5f || _swingAmplitude <= 1.5f;
    _swingAmplitude += small ? Math::random(-1.0f, 1.0f) : Math::random(-2.0f, 2.0f);
    _swingAmplitude = std::min(std::max(_swingAmplitude, 0.5f), 4.3f);
    SetSwingTrack(_swingAmplitude);
    _swingCycle = CyclicFloat(Math::random(4.0f, 6.0f));
}

void FeedComfort::UpdateChains(float dt)
{
    if (_isSettled) {
        SwayChains(dt);
        return;
    }
    _y -= (Height(_frontTexture) + 10.0f) * dt / CHAIN_DESCENT_TIME;
    _currentPos.y = Math::TruncateToInt(_y);
    _hangPoint = FPoint(static_cast<float>(_homePos.x), _y);
    // The chains only descend until the box reaches home. On arrival the bounce starts from
    // progress 0 with a fresh swing cycle of the same length.
    if (_currentPos.y > _homePos.y && !_isBouncing) {
        return;
    }
    if (!_isBouncing) {
        StopPouring();
        _y = static_cast<float>(_homePos.y);
        _currentPos.y = _homePos.y;
        _isBouncing = true;
        _swingCycle = CyclicFloat(_swingCycle.GetLifeTime());
        _bounceProgress = 0.0f;
    }
    _bounceProgress += dt / CHAIN_BOUNCE_TIME;
    if (_bounceProgress >= 1.0f) {
        _bounceProgress = 1.0f;
        _isSettled = true;
        _isBouncing = false;
    }
    float b = _chainBounceTrack.getGlobalFrame(_bounceProgress);
    // The box stands at home plus the bounce offset. The top row moves by b, and the middle row
    // spreads sideways by b/2 each way and moves down by b/2.5.
    _y = static_cast<float>(_homePos.y) + b;
    _currentPos.y = Math::TruncateToInt(_y);
    _hangPoint = FPoint(static_cast<float>(_homePos.x), _y);
    if (_ropeMesh) {
        MoveRow(0, FPoint(0.0f, b), FPoint(0.0f, b));
        MoveRow(1, FPoint(-b / 2.0f, b / 2.5f), FPoint(b / 2.0f, b / 2.5f));
    }
}

void FeedComfort::SwayChains(float dt)
{
    // The bob offset s moves the top row fully and the middle row by two thirds. Only after the
    // countdown runs out, and at a cycle's end (phase 0.9998 or more), is a new amplitude drawn
    // from -3 to 3. A value of 0 or below becomes 0.1, and the next change waits 3 to 5 s.
    _bobCountdown -= dt;
    float s = _bobTrack.GetKeyCount() > 0 ? _bobTrack.getGlobalFrame(_swingCycle.GetPhase()) : 0.0f;
    _hangPoint = FPoint(static_cast<float>(_currentPos.x) + s, static_cast<float>(_currentPos.y));
    if (_ropeMesh) {
        MoveRow(0, FPoint(s, 0.0f), FPoint(s, 0.0f));
        MoveRow(1, FPoint(2.0f * s / 3.0f, 0.0f), FPoint(2.0f * s / 3.0f, 0.0f));
    }
    _swingCycle.Add(dt);
    if (_bobCountdown <= 0.0f && _swingCycle.GetPhase() >= 0.9998f) {
        float a = Math::random(-3.0f, 3.0f);
        SetBobTrack(a <= 0.0f ? 0.1f : a);
        _bobCountdown = Math::random(3.0f, 5.0f);
    }
}

void FeedComfort::Draw()
{
    if (!IsBought()) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    FPoint current(static_cast<float>(_currentPos.x), static_cast<float>(_currentPos.y));
    if (_isChainMode) {
        // While bouncing, the chains stay at home and only the box moves. _ropeOnTop decides
        // whether the rope is drawn before or after the box.
        const Point& chainsAt = _isBouncing ? _homePos : _currentPos;
        FPoint chains(static_cast<float>(chainsAt.x), static_cast<float>(chainsAt.y) + _ropeUp);
        if (!_ropeOnTop) {
            DrawRope(chains);
        }
        DrawBox(0.0f);
        if (_ropeOnTop) {
            DrawRope(chains);
        }
        device.PushMatrix();
        // Chain effects follow the box's current position; rope effects stay at home + 10 below.
        device.Translate(current.x + static_cast<float>(Width(_frontTexture) / 2 + 1), current.y);
        _effects.Draw();
        device.PopMatrix();
        return;
    }
    // The rope mesh is drawn from the left edge of its strip: the pivot minus half the rope width,
    // offset by ropeUp.
    FPoint rope = current + _pivot + FPoint(-_ropeWidth / 2.0f, _ropeUp);
    if (!_ropeOnTop) {
        DrawRope(rope);
    }
    DrawBox(GetSwingAngle());
    if (_ropeOnTop) {
        DrawRope(rope);
    }
    device.PushMatrix();
    device.Translate(static_cast<float>(_homePos.x + Width(_frontTexture) / 2 + 1), static_cast<float>(_homePos.y + 10));
    _effects.Draw();
    device.PopMatrix();
}

void FeedComfort::DrawRope(const FPoint& at)
{
    if (!_ropeMesh) {
        return;
    }
    Render::device.PushMatrix();
    Render::device.Translate(at.x, at.y);
    _ropeMesh->Draw();
    Render::device.PopMatrix();
}

void FeedComfort::DrawBox(float angle)
{
    Render::RenderDevice& device = Render::device;
    device.PushMatrix();
    // The box turns about its pivot: it is moved to the hang point, rotated, then shifted back by
    // the pivot.
    device.Translate(_hangPoint.x, _hangPoint.y);
    device.Rotate(Vec3(0.0f, 0.0f, 1.0f), angle);
    device.Translate(-_pivot.x, -_pivot.y);
    if (_backTexture) {
        _backTexture->Draw(0, 0);
    }
    // Draw may run before Update has built the crumbs, so they are built here too.
    BuildCrumbs();
    _crumbs->Draw();
    if (_frontTexture) {
        _frontTexture->Draw(0, 0);
    }
    device.PopMatrix();
}

std::string FeedComfort::QueryMessage(const std::string& message)
{
    // Only "get fish point" is answered here; every other query goes to MessageReceiver.
    if (message == "get fish point") {
        return FishPointAnswer(_fishPoint);
    }
    return MessageReceiver::QueryMessage(message);
}
