/*
 * Holds two background controls. LightRaysControl is a sunburst that alternates visible and hidden
 * phases on one countdown timer; while visible it draws a fan of stretched texture quads around
 * the control's screen position, scaled by a fade that rises and falls over the phase. It starts
 * hidden with a zero timer, so its first Update with positive dt switches it to visible.
 * LightRaysGameBackGround wraps a LightRayField built from settings read from its element. Each
 * frame it ages the rays before adding at most one new ray without sparkles.
 */
#include "aquarium/LightRayControls.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include <cmath>

namespace {

const float ROTATION_SPEED = 10.0f;
const float WOBBLE_DIVISOR = 40.0f;
const int DEFAULT_RAYS = 44;
const float DEFAULT_VISIBLE_TIME = 2.5f;
const float PLAIN_VISIBLE_TIME = 2.0f;

// The picture of the "texture" child; none (nothing drawn) without the
// child, which is named.
UsingPointer<Render::Texture> SunburstTexture(const WeakPointer<XmlElement>& xe)
{
    WeakPointer<XmlElement> texture = xe->GetRequiredChildElement("texture");
    return texture != NULL ? ResourceManager::GetTexture(texture->GetAttributeValue("textureId"))
                           : UsingPointer<Render::Texture>();
}

} // namespace

LightRaysControl::LightRaysControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , _texture(SunburstTexture(xe))
    , _width(0)
    , _height(0)
    , _visibleTime(PLAIN_VISIBLE_TIME)
    , _minHiddenTime(5.5f)
    , _maxHiddenTime(20.5f)
    , _visible(false)
    , _phaseTimer(0.0f)
    , _angle(0.0f)
{
    // The picture's size is used first, and a "size" child overrides both values.
    if (_texture) {
        _width = _texture->GetRectangle().width;
        _height = _texture->GetRectangle().height;
    }
    if (WeakPointer<XmlElement> size = xe->GetChildElement("size")) {
        _width = size->GetIntAttribute("width");
        _height = size->GetIntAttribute("height");
    }
    ReadRays(xe->GetChildElement("rays"));
}

void LightRaysControl::ReadRays(const WeakPointer<XmlElement>& rays)
{
    // Without a "rays" child, the control uses 44 rays, a 2.0 s visible phase and hidden phases
    // from 5.5 to 20.5 s. With the child, "number" defaults to 4.
    int count = DEFAULT_RAYS;
    if (rays) {
        count = rays->GetIntAttributeOr("number", 4);
        _visibleTime = rays->GetFloatAttributeOr("visible_time", DEFAULT_VISIBLE_TIME);
        _maxHiddenTime = rays->GetFloatAttributeOr("no_visible_time_max", 20.5f);
        _minHiddenTime = rays->GetFloatAttributeOr("no_visible_time_min", 5.5f);
    }
    // The visible phase's fade divides by its length.
    if (!(_visibleTime > 0.0f) || !std::isfinite(_visibleTime)) {
        ReportErrorNoThrow("LightRaysControl: \"visible_time\" must be above 0; 2.5 is used");
        _visibleTime = DEFAULT_VISIBLE_TIME;
    }
    // A negative count gives no rays.
    _rays.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (Ray& ray : _rays) {
        // Start angles are 10 plus Math::random(0, 30) degrees. Each of the ten periods is 15 plus
        // Math::random(0, 10).
        ray.startAngle = 10.0f + static_cast<float>(Math::random(0, 30));
        for (float& period : ray.periods) {
            period = 15.0f + static_cast<float>(Math::random(0, 10));
        }
    }
}

void LightRaysControl::Update(float dt)
{
    // On expiry the phase flips. Each showing resets the angle and lasts _visibleTime; each hiding
    // lasts min plus random(0, max - min). The angle keeps growing at 10 degrees a second in both
    // phases.
    _phaseTimer -= dt;
    if (_phaseTimer < 0.0f) {
        _visible = !_visible;
        if (_visible) {
            _angle = 0.0f;
            _phaseTimer = _visibleTime;
        } else {
            _phaseTimer = _minHiddenTime + Math::random(0.0f, _maxHiddenTime - _minHiddenTime);
        }
    }
    _angle += ROTATION_SPEED * dt;
}

void LightRaysControl::Draw()
{
    if (!_visible || !_texture) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    // The timer runs from _visibleTime down to 0, so the fade rises from 0 to 1 and back. With 2.5
    // s it is 1 at timer 1.25.
    float fade = Math::sin(Math::PI * _phaseTimer / _visibleTime);
    float height = static_cast<float>(_height);
    device.SetBlendMode(2);
    device.PushMatrix();
    Point at = GetScreenPos();
    device.Translate(static_cast<float>(at.x), static_cast<float>(at.y));
    for (const Ray& ray : _rays) {
        // The rotation is applied outside the per-ray push, so it builds up: each ray is turned by
        // its own angle on top of every earlier ray's turn.
        device.Rotate(Vec3(0.0f, 0.0f, 1.0f), ray.startAngle + _angle);
        device.PushMatrix();
        device.Scale3(fade, fade, 1.0f);
        float sum = 0.0f;
        for (float period : ray.periods) {
            sum += Math::sin((_angle / 360.0f) * Math::PI / period);
        }
        // Dividing by 10 / 40 multiplies the sum by 4. Just after a showing the angle is near 0,
        // so the sum and wobble are near 0 and halfLength is about 0.1 * height (20 for height
        // 200).
        float wobble = sum / (10.0f / WOBBLE_DIVISOR);
        // The half width swings between 0.5 and 1.0 units before the fade scale.
        float halfWidth = 0.5f + 0.5f * std::fabs(Math::sin(_angle / 20.0f));
        float halfLength = height / 2.0f * wobble + height * 0.1f;
        _texture->DrawRect(-halfWidth, halfWidth, -halfLength, halfLength, 0.0f, 1.0f, 0.0f, 1.0f);
        device.PopMatrix();
    }
    device.PopMatrix();
    device.SetBlendMode(0);
}

namespace {

LightRaySettings ReadBackGroundSettings(const WeakPointer<XmlElement>& xe)
{
    LightRaySettings settings;
    // The angles and x, y range come from the "rays" child, while "usual" and "upgraded" are
    // looked up under the element itself.
    settings.Read(xe->GetRequiredChildElement("rays"), xe);
    return settings;
}

} // namespace

LightRaysGameBackGround::LightRaysGameBackGround(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _rays(new LightRayField(ReadBackGroundSettings(xe)))
{
    // One ray is added at once, so the first frame can already show it.
    _rays->AddRay(false);
}

void LightRaysGameBackGround::Update(float dt)
{
    _rays->AgeRays(dt);
    // Ageing before adding lets a ray dropped this frame be replaced in the same frame.
    _rays->AddRay(false);
}

void LightRaysGameBackGround::Draw() { _rays->Draw(); }
