/*
 * Builds and animates a fish's wish cloud: three puffs of the kind's colour, plus the shop icon or
 * a particle effect inside the big one. Both constructors call Begin. Begin picks the kind's
 * textures, lays out the puffs with rising delays and sets "FishWishVisible" to true; the
 * destructor sets it back to false. Update counts the duration down, closes every puff with
 * staggered delays once it runs out, and drops each puff whose fade has ended, so the cloud
 * empties. Draw places each puff between its left and right layout point by fromLeft.
 */
#include "aquarium/FishWishes.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "Utilites/Vec3.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"

#include <algorithm>

namespace {

const float GROW_TIME = 0.3f;
const float SWAY_RADIUS = 2.5f;
// Per-step time caps: a long frame does not pop a cloud at once.
const float MAX_STEP = 0.1f;
const float CLOSE_DELAY_STEP = 0.1f;
// Together with CLOSE_DELAY_STEP, this gives four puffs closing delays of 0, 0.1, 0.2 and 0.2 s.
const float MAX_CLOSE_DELAY = 0.2f;
// The header sizes its layout arrays with a literal 3, so this count must stay equal to it.
const std::size_t PUFF_COUNT = 3;

// The icon or effect of a shop wish stands where the big puff stands.
const FPoint ICON_LEFT(-40.0f, 42.0f);
// These equal the big puff's layout (index 2) in Begin; change both together so the icon stays in
// the big puff.
const FPoint ICON_RIGHT(-10.0f, 55.0f);
// Equal to the big puff's delay in Begin, so the icon appears together with it.
const float ICON_DELAY = 0.25f;

struct KindTextures {
    const char* kind;
    const char* textures[PUFF_COUNT];
};

// Small, middle and big puff of each kind, compared in this order.
const KindTextures KIND_TEXTURES[] = {
    {FishWishes::KIND_COMFORT, {"cloud_purple_2", "cloud_purple_1", "cloud_purple"}},
    {FishWishes::KIND_FISH, {"cloud_red_2", "cloud_red_1", "cloud_red"}},
    {FishWishes::KIND_WATER_PLANT, {"cloud_green_2", "cloud_green_1", "cloud_green"}},
    {FishWishes::KIND_WISH, {"cloud_blue_2", "cloud_blue_1", "cloud_blue"}},
};

} // namespace

// ---------------------------------------------------------------- one puff

FishWishRecord::FishWishRecord(const FPoint& leftPoint, const FPoint& rightPoint,
    const UsingPointer<Render::Texture>& texture, float delay)
    : _growTime(GROW_TIME)
    , _leftPoint(leftPoint)
    , _rightPoint(rightPoint)
    , _texture(texture)
    , _timer(GROW_TIME, true, 0.0f, 0.0f, delay)
    , _closing(false)
    , _content(nullptr)
    , _contentOwner(nullptr)
{
    // Half size to full, flattening out at the end.
    _scale.addKey(0.5f);
    _scale.addKey(1.0f);
    _scale.addKey(1.0f);
    _scale.CalculateGradient(false);
    _sway.Init(SWAY_RADIUS, SWAY_RADIUS, Math::PI / 6.0f, Math::PI / 2.0f);
}

// Setting _closing keeps IsShown true while the new timer still waits for its delay, so a closing
// puff never blinks out before its fade.
void FishWishRecord::Close(float delay)
{
    _timer = FlarePosition(_growTime, true, 0.0f, 0.0f, delay);
    _closing = true;
}

// The sway runs even while the puff is hidden, so it is already moving when the puff appears.
void FishWishRecord::Update(float dt)
{
    _timer.Update(dt);
    _sway.Update(dt);
}

void FishWishRecord::SetContent(ParticleEffect* effect, const EffectList* owner)
{
    _content = effect;
    _contentOwner = owner;
}

bool FishWishRecord::IsShown() const { return _closing || _timer.HasFlareStarted() || _timer.IsDone(); }

// A timer with no flare life would divide its flare by zero, so only a running flare with positive
// life gives its value.
float FishWishRecord::GetProgress() const
{
    if (_timer.IsFlaring() && _timer.GetFlareLife() > 0.0f) {
        return _timer.GetFlareValue();
    }
    return 1.0f;
}

void FishWishRecord::Draw(float fromLeft)
{
    if (!IsShown()) {
        return;
    }
    // When closing at p = 0.5, the puff is drawn at alpha 0.25 and stretched 1.025 wide and 1.075
    // tall.
    float p = GetProgress();
    // For the big puff at fromLeft 0.5 this is (-40 + 30 * 0.5, 42 + 13 * 0.5) = (-25, 48.5).
    FPoint place = _leftPoint + (_rightPoint - _leftPoint) * fromLeft;
    Render::RenderDevice& device = Render::device;
    device.PushMatrix();
    if (_closing && _timer.IsFlaring()) {
        // Fading out, stretching upwards.
        device.PushAlpha((1.0f - p) * (1.0f - p));
        device.Translate(place.x, place.y);
        device.Scale3(1.0f + 0.1f * p * p, 1.0f + 0.3f * p * p, 1.0f);
    } else {
        // Scaling before the translate also scales the place. At half size the big puff stands at
        // (-20, 21), so each puff grows out from the cloud's origin towards its place.
        float size = _scale.getGlobalFrame(p);
        device.PushAlpha(p);
        device.Scale3(size, size, 1.0f);
        device.Translate(place.x, place.y);
    }
    FPoint sway = _sway.GetOffset();
    device.Rotate(Vec3(0.0f, 0.0f, 1.0f), 3.0f * sway.x);
    if (_texture) {
        Rect frame = _texture->GetRectangle();
        // The texture is centred on the sway offset.
        _texture->Draw(sway.x - frame.width * 0.5f, sway.y - frame.height * 0.5f);
    }
    // The content is drawn under the same matrix and alpha, so the effect grows, stretches and
    // fades with its puff.
    DrawContent();
    device.PopAlpha();
    device.PopMatrix();
}

void FishWishRecord::DrawContent()
{
    if (_content == nullptr || _contentOwner == nullptr) {
        return;
    }
    // A finished effect is deleted by the effect observer and taken out of
    // its list: only an effect still listed is alive.
    const std::list<ParticleEffect*>& live = _contentOwner->GetEffects();
    if (std::find(live.begin(), live.end(), _content) == live.end()) {
        // Once cleared, the content stays gone for the rest of the puff's life.
        _content = nullptr;
        return;
    }
    _content->Draw();
}

// ---------------------------------------------------------------- the cloud

const char* const FishWishes::KIND_COMFORT = "Comfort";
const char* const FishWishes::KIND_FISH = "Fish";
const char* const FishWishes::KIND_WATER_PLANT = "WaterPlant";
const char* const FishWishes::KIND_WISH = "Wish";

// The icon puff is added only when the kind was known. Being last, it takes the big puff's sway in
// Draw.
FishWishes::FishWishes(const UsingPointer<Render::Texture>& icon, const std::string& kind, float duration)
{
    Begin(kind, duration);
    if (!_puffs.empty()) {
        _puffs.emplace_back(ICON_LEFT, ICON_RIGHT, icon, ICON_DELAY);
    }
}

FishWishes::FishWishes(const std::string& effectName, float x, float y, const std::string& kind, float duration)
{
    Begin(kind, duration);
    if (_puffs.empty()) {
        return;
    }
    ParticleEffect* effect = _effects.AddEffect(effectName);
    if (effect != nullptr) {
        effect->_x = x;
        effect->_y = y;
        effect->Restart();
        // _puffs.back() is the big puff here. The effect stays owned by _effects, and if AddEffect
        // gives null, no content is set.
        _puffs.back().SetContent(effect, &_effects);
    }
}

void FishWishes::Begin(const std::string& kind, float duration)
{
    const float delays[PUFF_COUNT] = {0.0f, 0.15f, 0.25f};
    const FPoint left[PUFF_COUNT] = {FPoint(0.0f, 0.0f), FPoint(-11.0f, 6.0f), FPoint(-40.0f, 42.0f)};
    const FPoint right[PUFF_COUNT] = {FPoint(0.0f, 0.0f), FPoint(6.0f, 11.0f), FPoint(-10.0f, 55.0f)};
    std::copy(delays, delays + PUFF_COUNT, _delays);
    std::copy(left, left + PUFF_COUNT, _leftLayout);
    std::copy(right, right + PUFF_COUNT, _rightLayout);
    _timeLeft = duration;
    _closing = false;

    _visible = HardPointer<PermanentVariable<Local, bool>>(new PermanentVariable<Local, bool>("FishWishVisible"));
    _visible->Set(true);

    for (const KindTextures& entry : KIND_TEXTURES) {
        if (kind != entry.kind) {
            continue;
        }
        // Room for the icon puff as well, so adding it does not reallocate.
        _puffs.reserve(PUFF_COUNT + 1);
        for (std::size_t i = 0; i < PUFF_COUNT; ++i) {
            _puffs.emplace_back(_leftLayout[i], _rightLayout[i], ResourceManager::GetTexture(entry.textures[i]),
                _delays[i]);
        }
        return;
    }
    // An unknown kind: an empty cloud, which its owner lets go.
    Assert(false);
}

FishWishes::~FishWishes()
{
    // A failed check is not thrown on out of a destructor.
    try {
        _visible->Set(false);
    } catch (const AssertionFailedException&) {
    }
    // Ends the effects that are still running, among them any effect shown in the big puff.
    _effects.FinishAll();
}

void FishWishes::Update(float dt)
{
    // A 0.5 s frame counts as 0.1 s, so each puff still passes through its grow and fade.
    dt = Math::min(dt, MAX_STEP);
    _timeLeft -= dt;
    // Checking !_closing closes only once. A duration of 0 or less closes on the first Update, and
    // the last of four puffs is gone 0.2 + 0.3 = 0.5 s later.
    if (_timeLeft < 0.0f && !_closing) {
        CloseAll();
    }
    for (FishWishRecord& puff : _puffs) {
        puff.Update(dt);
    }
    _puffs.erase(std::remove_if(_puffs.begin(), _puffs.end(), [](const FishWishRecord& p) { return p.IsGone(); }),
        _puffs.end());
}

void FishWishes::CloseAll()
{
    float delay = 0.0f;
    for (FishWishRecord& puff : _puffs) {
        puff.Close(delay);
        delay = Math::min(delay + CLOSE_DELAY_STEP, MAX_CLOSE_DELAY);
    }
    _closing = true;
}

void FishWishes::Draw(float scale, float fromLeft)
{
    // Out-of-range values are reported and clamped: 1.3 gives 1 and -0.2 gives 0. NaN fails both
    // comparisons and gives 0.
    if (!Verify(0.0f <= fromLeft && fromLeft <= 1.0f)) {
        fromLeft = fromLeft > 1.0f ? 1.0f : 0.0f;
    }
    Render::RenderDevice& device = Render::device;
    device.PushMatrix();
    device.Translate(_position.x, _position.y);
    device.Scale3(scale, scale, scale);
    for (std::size_t i = 0; i < _puffs.size(); ++i) {
        // Only the last puff copies the sway, and only when at least two puffs are left. As closed
        // puffs are erased, the last one left follows whichever puff comes before it.
        if (i >= 1 && i + 1 == _puffs.size()) {
            // The icon or the big puff sways together with its neighbour.
            _puffs[i].FollowSway(_puffs[i - 1]);
        }
        _puffs[i].Draw(fromLeft);
    }
    device.PopMatrix();
}
