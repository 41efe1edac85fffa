/*
 * Flies one texture along a key-framed path into a basket. The constructor reads the timing, the
 * size keys and the path keys once. Each Start rebuilds the x and y splines from its start point
 * followed by the stored keys. Update advances a normalised time and, at 1, clears the texture and
 * sends the message. Draw places and scales the texture from the splines at that time.
 */
#include "aquarium/IntoBasketMover.h"

#include "Utilites/Assert.h"
#include "controls/MessageServer.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

IntoBasketMover::IntoBasketMover(const WeakPointer<XmlElement>& xe)
    : _wholeTime(xe->GetFloatAttribute("wholeTime")), _range(xe->GetFloatAttribute("range")), _time(0.0f)
{
    AssertNoThrow(_wholeTime > 0.0f);
    AssertNoThrow(0.0f < _range && _range < 1.0f);
    // The size always starts at 1 at time 0.
    _size.AddKey(0.0f, 1.0f);
    float prevTime = 0.0f;
    for (WeakPointer<XmlElement> key = xe->GetChildElement("key"); key; key = key->GetNextElement("key")) {
        float time = key->GetFloatAttribute("time");
        float size = key->GetFloatAttribute("size");
        // Key times must rise strictly and end at exactly 1, so the normalised time 0..1 covers
        // the whole path.
        AssertNoThrow(time > prevTime);
        AssertNoThrow(size > 0);
        _pathKeys.push_back(PathKey{time, key->GetFloatAttribute("x"), key->GetFloatAttribute("y")});
        _size.AddKey(time, size);
        prevTime = time;
    }
    AssertNoThrow(prevTime == 1.0f);
    _size.CalculateGradient(false);
}

void IntoBasketMover::Start(const UsingPointer<Render::Texture>& texture, float x, float y,
    const std::string& receiver, const std::string& message)
{
    // A second Start while flying is reported and then replaces the flight.
    AssertNoThrow(_texture == NULL);
    AssertNoThrow(texture != NULL);
    _texture = texture;
    _x.Clear();
    _y.Clear();
    _x.AddKey(0.0f, x);
    _y.AddKey(0.0f, y);
    for (const PathKey& key : _pathKeys) {
        _x.AddKey(key.time, key.x);
        _y.AddKey(key.time, key.y);
    }
    _x.CalculateGradient(false);
    _y.CalculateGradient(false);
    _receiver = receiver;
    _message = message;
    _time = 0.0f;
}

void IntoBasketMover::Update(float dt)
{
    if (!_texture) {
        return;
    }
    // A flight of no length (reported at construction) arrives at once.
    _time = _wholeTime > 0.0f ? _time + dt / _wholeTime : 1.0f;
    if (_time >= 1.0f) {
        _time = 1.0f;
        // The texture is cleared before the message is sent, so the receiver already sees IsFlying
        // false. Later Updates return early, which sends the message only once.
        _texture = UsingPointer<Render::Texture>();
        MessageServer::SendMessage(_receiver, _message);
    }
}

FPoint IntoBasketMover::GetPosition() const { return FPoint(_x.GetValue(_time), _y.GetValue(_time)); }

float IntoBasketMover::GetSize() const { return _size.GetValue(_time); }

void IntoBasketMover::Draw(const FPoint& offset)
{
    if (!_texture) {
        return;
    }
    AssertNoThrow(0.0f <= _time && _time <= 1.0f);
    Render::RenderDevice& device = Render::device;
    device.PushMatrix();
    FPoint at = offset + GetPosition();
    device.Translate(at.x, at.y);
    device.Scale(GetSize());
    _texture->Draw(0, 0);
    device.PopMatrix();
}
