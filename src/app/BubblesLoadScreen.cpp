/*
 * Animates load-screen bubbles that rise from spawn points read from XML, sway sideways and are
 * drawn with textures listed under "textures". The screen owns the two alpha curves that each
 * Bubble points to, so the bubbles must not outlive it. Each Bubble runs lives one after another:
 * Update advances it along its size and alpha curves by the part of its life that has passed, and
 * Respawn rolls new values once that life is over. Nothing moves until the "run" message arrives.
 */
#include "app/BubblesLoadScreen.h"

#include "Utilites/Math.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include <cmath>
#include <initializer_list>

namespace {

// Size at the end of every life: the bubble shrinks to a dot.
constexpr float LAST_SIZE = 5.0f;
// Over its life the sway narrows to this part of the amplitude.
constexpr float LAST_SWAY = 0.4f;

// The base attribute is read as given; a missing range attribute counts as 0.
RandomizedValue ReadRandomized(const WeakPointer<XmlElement>& xe, const char* base, const char* range)
{
    return RandomizedValue(xe->GetFloatAttribute(base), xe->GetFloatAttributeOr(range, 0.0f));
}

// Any earlier keys are dropped, so the curve holds exactly the keys given.
void MakeCurve(SplinePath<float>& curve, std::initializer_list<float> keys)
{
    curve.Clear();
    for (float key : keys) {
        curve.addKey(key);
    }
    curve.CalculateGradient(false);
}

} // namespace

// Each life starts from a freshly rolled point near the configured origin, not from the same spot
// each time.
void BubblesLoadScreen::Bubble::Origin::Roll()
{
    rolledX = x + Math::random(rangeX);
    rolledY = y + Math::random(rangeY);
}

BubblesLoadScreen::Bubble::Bubble(const WeakPointer<XmlElement>& xe, int textureCount,
    const SplinePath<float>& firstLifeAlpha, const SplinePath<float>& laterLifeAlpha)
    : _textureCount(textureCount)
    , _textureIndex(textureCount > 0 ? Math::random(textureCount) : 0)
    , _origin{xe->GetFloatAttribute("x"), xe->GetFloatAttribute("y"), xe->GetFloatAttributeOr("varX", 0.0f),
          xe->GetFloatAttributeOr("varY", 0.0f), 0.0f, 0.0f}
    , _x(0.0f)
    , _y(0.0f)
    , _amplitude(ReadRandomized(xe, "amplitude", "varAmplitude"))
    , _phase(0.0f)
    , _life(ReadRandomized(xe, "time", "varTime"))
    , _speed(ReadRandomized(xe, "speed", "varSpeed"))
    , _size(ReadRandomized(xe, "size", "varSize"))
    , _currentSize(0.0f)
    , _age(0.0f)
    , _alpha(1.0f)
    , _firstLifeAlpha(&firstLifeAlpha)
    , _laterLifeAlpha(&laterLifeAlpha)
    , _isFirstLife(true)
{
    _origin.Roll();
    _x = _origin.rolledX;
    _y = _origin.rolledY;
    // A random starting phase keeps bubbles with the same origin from swaying in step.
    _phase = Math::random(Math::PI);
    _x = _origin.rolledX + std::sin(_phase) * _amplitude.GetValue();
    const float v = _size.GetValue();
    _currentSize = v;
    // The first life starts at full size, swells by a tenth, returns to it and then shrinks to
    // LAST_SIZE.
    SetSizeCurve(v, 1.1f * v, v);
}

void BubblesLoadScreen::Bubble::SetSizeCurve(float first, float second, float third)
{
    MakeCurve(_sizeCurve, {first, second, third, LAST_SIZE});
}

void BubblesLoadScreen::Bubble::Update(float dt)
{
    _age += dt;
    const float life = _life.GetValue();
    // Time beyond the end of a life is dropped: the next life starts at age 0.
    if (_age > life) {
        Respawn();
        return;
    }
    _y += _speed.GetValue() * dt;
    // A life of no length is over at once.
    const float t = life > 0.0f ? _age / life : 1.0f;
    const float amplitude = _amplitude.GetValue();
    // Linear narrowing of the sway: with amplitude 10 at t = 0.5 it is 10 + (4 - 10) * 0.5 = 7.
    const float sway = amplitude + (LAST_SWAY * amplitude - amplitude) * t;
    // The sine advances by 2π per second of age, so a bubble sways through one full cycle each
    // second.
    _x = _origin.rolledX + std::sin(Math::TWO_PI * _age + _phase) * sway;
    _currentSize = _sizeCurve.getGlobalFrame(t);
    // The first life is already visible and only fades out; later lives fade in from 0 and out
    // again.
    const SplinePath<float>& alpha = _isFirstLife ? *_firstLifeAlpha : *_laterLifeAlpha;
    _alpha = Math::clamp01(alpha.getGlobalFrame(t));
}

void BubblesLoadScreen::Bubble::Respawn()
{
    _age = 0.0f;
    _amplitude.Roll();
    _speed.Roll();
    _life.Roll();
    if (_textureCount > 0) {
        _textureIndex = Math::random(_textureCount);
    }
    _origin.Roll();
    _x = _origin.rolledX;
    _y = _origin.rolledY;
    // The previous size is read before the roll, so the new curve swells from the old size towards
    // the newly rolled one.
    const float previous = _size.GetValue();
    _size.Roll();
    // Later lives grow out of a dot.
    SetSizeCurve(1.0f, 1.1f * previous, _size.GetValue());
    _isFirstLife = false;
}

BubblesLoadScreen::BubblesLoadScreen(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , MessageReceiver(xe)
    , _running(0)
{
    MakeCurve(_firstLifeAlpha, {1.0f, 1.0f, 1.0f, 0.0f});
    MakeCurve(_laterLifeAlpha, {0.0f, 1.0f, 1.0f, 1.0f, 0.0f});
    if (WeakPointer<XmlElement> textures = xe->GetChildElement("textures")) {
        for (WeakPointer<XmlElement> texture = textures->GetChildElement("texture"); texture != NULL;
             texture = texture->GetNextElement("texture")) {
            UsingPointer<Render::Texture> found = ResourceManager::GetTexture(texture->GetAttributeValue("id"));
            // A texture id that finds no texture is skipped, so the count can be lower than the
            // number of entries.
            if (found) {
                _textures.push_back(found);
            }
        }
    }
    const int textureCount = static_cast<int>(_textures.size());
    if (WeakPointer<XmlElement> bubbles = xe->GetChildElement("bubbles")) {
        for (WeakPointer<XmlElement> bubble = bubbles->GetChildElement("bubble"); bubble != NULL;
             bubble = bubble->GetNextElement("bubble")) {
            // Each bubble keeps pointers to this screen's alpha curves, which must therefore exist
            // before any bubble is made.
            _bubbles.emplace_back(bubble, textureCount, _firstLifeAlpha, _laterLifeAlpha);
            // The bubbles start at different points of their lives.
            Bubble& added = _bubbles.back();
            // One update of a random share of its life puts the bubble part way through its first
            // life.
            added.Update(Math::random(added.GetLife()));
        }
    }
}

void BubblesLoadScreen::AcceptMessage(const std::string& message)
{
    if (message == "run") {
        _running = 1;
        return;
    }
    MessageReceiver::AcceptMessage(message);
}

void BubblesLoadScreen::Update(float dt)
{
    if (!_running) {
        return;
    }
    for (Bubble& bubble : _bubbles) {
        bubble.Update(dt);
    }
}

void BubblesLoadScreen::Draw()
{
    // With no textures nothing is drawn; it is also the case in which every bubble keeps texture
    // index 0.
    if (_textures.empty()) {
        return;
    }
    const Point at = GetScreenPos();
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(at.x), static_cast<float>(at.y));
    for (const Bubble& bubble : _bubbles) {
        // Each bubble is drawn as a square of its current size centred on its point, relative to
        // the control's screen position.
        const float half = bubble.GetSize() / 2.0f;
        Render::device.PushAlpha(bubble.GetAlpha());
        _textures[static_cast<std::size_t>(bubble.GetTextureIndex())]->DrawRect(
            bubble.GetX() - half, bubble.GetX() + half, bubble.GetY() - half, bubble.GetY() + half, 0.0f, 1.0f, 0.0f,
            1.0f);
        Render::device.PopAlpha();
    }
    Render::device.PopMatrix();
}
