/*
 * Creates a burst of bubbles at one point. Every frame each bubble moves by its own Update, and
 * those whose life has run out are dropped. The effect ends when the list is empty.
 */
#include "aquarium/BubblesPuf.h"

#include "Utilites/Math.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"

#include <algorithm>

namespace {

const float BUOYANCY = 100.0f;
const float WOBBLE = 20.0f;

} // namespace

BubblesPuf::Bubble::Bubble(const FPoint& position, const FPoint& velocity)
    : drag(0.3f)
    , position(position)
    , velocity(velocity * Math::random(0.8f, 1.2f))
    , life(Math::random(2.0f, 4.0f))
    , delay(Math::random(0.0f, 0.25f))
{
}

void BubblesPuf::Bubble::Update(float dt)
{
    delay -= dt;
    // Life counts down only after the delay has passed, so a bubble that is not yet shown does not
    // age.
    if (delay >= 0.0f) {
        return;
    }
    life -= dt;
    if (Math::fabs(velocity.y) <= Math::fabs(velocity.x)) {
        // Still moving mostly sideways: the water slows it and lifts it.
        velocity += (FPoint(0.0f, BUOYANCY) - velocity * drag) * dt;
    } else {
        // The sideways push follows sin(2π·life), one swing per second of life.
        velocity.x += WOBBLE * Math::sin(Math::TWO_PI * life) * dt;
        velocity.y += BUOYANCY * dt;
    }
    position += velocity * dt;
}

BubblesPuf::BubblesPuf(const TankPoint& from, const TankPoint& to, int count, float speed)
    : _texture(ResourceManager::GetTexture("bubble"))
    , _radius((from.depth / static_cast<float>(TankPoint::MAX_DEPTH) * 0.5f + 0.5f) * 12.0f * 0.5f)
{
    FPoint direction(to.x - from.x, to.y - from.y);
    float length = direction.GetLength();
    FPoint velocity = length > 0.0f ? direction * (speed / length) : FPoint();
    // Bubbles start 0.02 seconds of travel ahead of the source point.
    FPoint start = FPoint(from.x, from.y) + velocity * 0.02f;
    _bubbles.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        _bubbles.emplace_back(start, velocity);
    }
}

void BubblesPuf::Update(float dt)
{
    for (Bubble& bubble : _bubbles) {
        bubble.Update(dt);
    }
    // Expired bubbles are removed in one pass after all of them have moved.
    _bubbles.erase(std::remove_if(_bubbles.begin(), _bubbles.end(), [](const Bubble& b) { return b.life < 0.0f; }),
        _bubbles.end());
}

void BubblesPuf::Draw()
{
    if (!_texture) {
        return;
    }
    Render::device.SetBlendMode(2);
    for (const Bubble& bubble : _bubbles) {
        if (bubble.delay < 0.0f) {
            const FPoint& p = bubble.position;
            _texture->DrawRect(p.x - _radius, p.x + _radius, p.y - _radius, p.y + _radius, 0.0f, 1.0f, 0.0f, 1.0f);
        }
    }
    Render::device.SetBlendMode(0);
}

bool BubblesPuf::IsFinished() { return _bubbles.empty(); }
