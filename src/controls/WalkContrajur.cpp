/*
 * Animates a bright spot over rows of textured columns. ContrajurWave is a random state machine:
 * Update advances the state clock, Step moves the spot and may switch state, and a spot that
 * leaves the allowed range is hidden at once. WalkingLight builds a one-row mesh per "galery"
 * element. On each Update it advances the wave and writes the wave's brightness into the alpha of
 * the mesh node columns, numbered in order across all pictures. The sprite and the control each
 * forward Update and Draw to their own light and differ only in where it is drawn.
 */
#include "controls/WalkContrajur.h"

#include "Utilites/Math.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

namespace {

const int DEFAULT_COLUMNS = 40;

} // namespace

// The draw tops out at 100 t / p, so it can pass 90 only once t exceeds 0.9 p. With p = 6 and t =
// 12 the range is 0 to 200, and draws above 90 become common.
bool ContrajurWave::Chance(float p) const { return Math::random(0.0f, 100 * _t / p) > 90; }

bool ContrajurWave::WithProbability(float probability)
{
    // Passes when the draw lands in the top 100 p of the 0 to 100 range; p = 0.2 needs a draw
    // above 80.
    return Math::random(0.0f, 100.0f) > 100 * (1 - probability);
}

void ContrajurWave::Enter(int state)
{
    _state = state;
    _t = 0.0f;
}

float ContrajurWave::Step(float dt)
{
    // Step only proposes the new centre; Update decides whether to keep it or hide the spot.
    float x = _x;
    switch (_state) {
    case HIDDEN:
        _amplitude = 0.0f;
        if (Chance(6)) {
            Enter(FADING_IN);
            if (WithProbability(0.5f)) {
                x = Math::random(0.0f, 1.0f);
            } else {
                // The further right the spot last was, the likelier it reappears half out on the
                // left (centre -w/2). Otherwise its right edge rests on 1 (centre 0.85 for w =
                // 0.3).
                x = WithProbability(_x) ? -_w / 2 : 1 - _w / 2;
            }
        }
        break;
    case STANDING:
        _amplitude = 1.0f;
        if (Chance(2)) {
            if (WithProbability(0.2f)) {
                Enter(FADING_OUT);
            } else if (WithProbability(0.4f)) {
                // The larger _x is, the likelier the spot heads left, back toward the middle.
                Enter(WithProbability(_x) ? RUNNING_LEFT : RUNNING_RIGHT);
            } else {
                Enter(WithProbability(_x) ? WALKING_LEFT : WALKING_RIGHT);
            }
        }
        break;
    case FADING_OUT:
        // Fades over half a second: at t = 0.25 the amplitude is 0.5.
        _amplitude = Math::clamp01(1 - 2 * _t);
        if (_t >= 0.5f) {
            Enter(HIDDEN);
        }
        break;
    case FADING_IN:
        _amplitude = Math::clamp01(2 * _t);
        if (_t >= 0.5f) {
            Enter(STANDING);
        }
        break;
    case WALKING_LEFT:
    case WALKING_RIGHT:
    case RUNNING_LEFT:
    case RUNNING_RIGHT: {
        bool isLeft = _state == WALKING_LEFT || _state == RUNNING_LEFT;
        // Running is three times walking speed: 0.15 units a second with the default speed of
        // 0.05.
        float speed = _state == WALKING_LEFT || _state == WALKING_RIGHT ? _speed : 3 * _speed;
        x += (isLeft ? -speed : speed) * dt;
        if (Chance(_state == WALKING_LEFT || _state == WALKING_RIGHT ? 10.0f : 4.0f)) {
            Enter(STANDING);
        }
        break;
    }
    // Any state outside the enum falls back to hidden.
    default:
        Enter(HIDDEN);
        break;
    }
    return x;
}

void ContrajurWave::Update(float dt)
{
    _t += dt;
    float x = Step(dt);
    // Half a width is allowed past each end so that a spot can slide out of view. With w = 0.3, a
    // centre below -0.15 or above 1.15 ends it.
    if (x < -_w / 2 || x > 1 + _w / 2) {
        // Past either end the spot is gone at once, without fading.
        Enter(HIDDEN);
        _amplitude = 0.0f;
    } else {
        _x = x;
    }
}

float ContrajurWave::GetValue(float u) const
{
    if (_state == HIDDEN || Math::fabs(u - _x) > _w / 2) {
        return 0.0f;
    }
    // The angle reaches pi/2 half a width from the centre, so the bump falls from the amplitude to
    // 0 there.
    return _amplitude * Math::cos(Math::PI * (u - _x) / _w);
}

WalkingLight::WalkingLight(const WeakPointer<XmlElement>& xe) : _totalColumns(0)
{
    if (xe == NULL) {
        return;
    }
    for (WeakPointer<XmlElement> galery = xe->GetChildElement("galery"); galery != NULL;
         galery = galery->GetNextElement("galery")) {
        Item item{ResourceManager::GetTexture(galery->GetAttributeValue("textureId")), HardPointer<Render::TextureMesh>(),
            galery->GetIntAttributeOr("x", 0), galery->GetIntAttributeOr("y", 0)};
        int columns =
            Render::CheckedGridSide("WalkContrajur", "column", galery->GetIntAttributeOr("column", DEFAULT_COLUMNS));
        // Counted even when no mesh is made, which enlarges the divisor that places every node
        // column in SetAlphas.
        _totalColumns += columns;
        if (item.texture && columns > 0) {
            item.mesh = HardPointer<Render::TextureMesh>(new Render::TextureMesh(item.texture.Get(), columns, 1, 1.0f, 1.0f));
        }
        _items.push_back(item);
    }
    // The light is hidden at first: every node starts dark.
    for (Item& item : _items) {
        if (item.mesh == NULL) {
            continue;
        }
        // Node indices run up to the column and row counts inclusive, one more than the cells.
        for (int i = 0; i <= item.mesh->GetColumns(); ++i) {
            for (int j = 0; j <= item.mesh->GetRows(); ++j) {
                item.mesh->GetAlpha(i, j) = 0;
            }
        }
    }
}

void WalkingLight::Update(float dt)
{
    _wave.Update(dt);
    SetAlphas();
}

void WalkingLight::SetAlphas()
{
    if (_totalColumns <= 0) {
        return;
    }
    // k runs on across pictures: with two pictures of 40 columns, the second picture's first node
    // column sits at 40 / 80 = 0.5.
    int k = 0;
    for (Item& item : _items) {
        int columns = item.mesh != NULL ? item.mesh->GetColumns() : 0;
        for (int i = 0; i < columns; ++i, ++k) {
            float light = _wave.GetValue(static_cast<float>(k) / static_cast<float>(_totalColumns));
            // Scaled to 0 to 255 and clamped, so full light gives 255 and anything out of range
            // cannot wrap the byte.
            unsigned char alpha = static_cast<unsigned char>(Math::max(0, Math::min(255, Math::round(255 * light))));
            item.mesh->GetAlpha(i, 0) = alpha;
            item.mesh->GetAlpha(i, 1) = alpha;
        }
    }
}

void WalkingLight::Draw(float x, float y)
{
    Render::RenderDevice& device = Render::device;
    for (Item& item : _items) {
        if (item.mesh == NULL) {
            continue;
        }
        // Each picture's offset is pushed and popped so it does not shift the pictures drawn after
        // it.
        device.PushMatrix();
        device.Translate(x + static_cast<float>(item.x), y + static_cast<float>(item.y), 0.0f);
        item.mesh->Draw();
        device.PopMatrix();
    }
}

void WalkContrajur::Draw() { _light.Draw(static_cast<float>(_x), static_cast<float>(_y)); }

void WalkContrajur::Update(float dt) { _light.Update(dt); }

WalkContrajurControl::WalkContrajurControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _light(xe)
{
}

void WalkContrajurControl::Draw()
{
    // The control draws at its screen position, while the sprite uses its own coordinates.
    Point at = GetScreenPos();
    _light.Draw(static_cast<float>(at.x), static_cast<float>(at.y));
}

void WalkContrajurControl::Update(float dt) { _light.Update(dt); }
