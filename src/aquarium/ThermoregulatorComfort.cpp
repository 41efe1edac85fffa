/*
 * Reads pictures and places in the constructor; while bought, each update advances a slide-in and
 * moves the reading, which Draw shows as spirit height, needle angle and bubble depth. Start
 * rebuilds the slide track from the face width and adds the purchase effect. FollowBand bounces
 * the reading between its target and an edge, and ChooseBand picks a new edge and speed at each
 * return.
 */
#include "aquarium/ThermoregulatorComfort.h"

#include "Utilites/Math.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include <algorithm>

namespace {

const float SHOW_TIME = 2.0f;
const float LONGEST_STEP = 0.1f;
const int BUBBLE_COLUMN_WIDTH = 50;

UsingPointer<Render::Texture> OptionalPicture(const WeakPointer<XmlElement>& xe, const char* name)
{
    if (!xe->HasAttribute(name)) {
        return UsingPointer<Render::Texture>();
    }
    return ResourceManager::GetTexture(xe->GetAttributeValue(name));
}

// The point of the child; (0, 0) without it (named).
Point RequiredPoint(const WeakPointer<XmlElement>& xe, const char* name)
{
    WeakPointer<XmlElement> child = xe->GetRequiredChildElement(name);
    return child != NULL ? child->ReadPoint() : Point();
}

} // namespace

// The defaults put the band edge at 0.85 (0.65 plus 0.2); a comfort already bought when built
// starts shown, with no slide.
ThermoregulatorComfort::ThermoregulatorComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId)
    : BaseComfort(xe, tankId)
    , _value(0.5f)
    , _target(0.65f)
    , _offset(0.2f)
    , _speed(1.0f)
    , _isShown(IsBought())
    , _slideProgress(0.0f)
    , _bubblesStarted(false)
{
    // A missing part is named (and leaves the comfort out under the comfort
    // set's guard); read without a guard, the part is left empty.
    if (WeakPointer<XmlElement> textures = xe->GetRequiredChildElement("textures")) {
        _faceTexture = ResourceManager::GetTexture(textures->GetAttributeValue("face"));
        _backTexture = ResourceManager::GetTexture(textures->GetAttributeValue("back"));
        _spiritTexture = ResourceManager::GetTexture(textures->GetAttributeValue("spirt"));
        _arrowTexture = OptionalPicture(textures, "arrow");
        _face1Texture = OptionalPicture(textures, "face1");
        _position = textures->ReadPoint();
    }
    if (WeakPointer<XmlElement> spirit = xe->GetRequiredChildElement("spirtPos")) {
        _spiritPos = spirit->ReadPoint();
        if (spirit->HasAttribute("thermValue")) {
            _value = _target = spirit->GetFloatAttribute("thermValue");
        }
    }
    _arrowPos = RequiredPoint(xe, "arrowPos");
    Point bubbles = RequiredPoint(xe, "effPos");
    // Fixed here from the textures' position, so "textures" must be read first; spirit and needle
    // places are added only at draw time.
    _bubblePos = Point(_position.x + bubbles.x, _position.y + bubbles.y);
    if (WeakPointer<XmlElement> show = xe->GetChildElement("showEff")) {
        _showEffectPos = show->ReadPoint();
        _showEffectName = show->GetAttributeValue("name");
    }
    StartBubbles();
}

// The bubbles run only in a thermometer that is bought: one that is not
// shows nothing, and its effect would run unseen for the whole tank.
void ThermoregulatorComfort::StartBubbles()
{
    // The flag keeps the effect from being added twice, since Update calls this on every bought
    // frame.
    if (!_bubblesStarted && IsBought()) {
        _bubblesStarted = true;
        _bubbles.AddEffect("ThermSpirtBubbles");
    }
}

void ThermoregulatorComfort::Start()
{
    BaseComfort::Start();
    _isShown = false;
    // The track starts 10 units beyond the face width and eases to 0: a face 100 wide slides from
    // 110 through 10 to 0; with no face it starts at 10.
    float faceWidth = _faceTexture ? static_cast<float>(_faceTexture->GetRectangle().width) : 0.0f;
    _slideTrack.Clear();
    _slideTrack.addKey(faceWidth + 10.0f);
    _slideTrack.addKey(faceWidth * 0.1f);
    _slideTrack.addKey(0.0f);
    _slideTrack.CalculateGradient(false);
    _slideProgress = 0.0f;
    if (!_showEffectName.empty()) {
        _showEffects.AddEffect(_showEffectName);
    }
}

void ThermoregulatorComfort::Update(float dt)
{
    BaseComfort::Update(dt);
    if (!IsBought()) {
        return;
    }
    StartBubbles();
    dt = std::min(dt, LONGEST_STEP);
    if (!_isShown) {
        _slideProgress += dt / SHOW_TIME;
        if (_slideProgress >= 1.0f) {
            _slideProgress = 1.0f;
            _isShown = true;
        }
    }
    FollowBand(dt);
}

// The reading runs to the band's edge, turns there and, back at the target,
// takes a new band at most 0.05 away.
void ThermoregulatorComfort::FollowBand(float dt)
{
    // With the defaults the reading climbs at 1 per second from 0.5, is clamped at 0.85 after 0.35
    // s, then falls at 0.01 to 0.1 per second until ChooseBand takes over at 0.65.
    _value += _speed * dt;
    float edge = _target + _offset;
    if (_offset > 0.0f) {
        if (_value >= edge) {
            _value = edge;
            _speed = Math::random(-0.1f, -0.01f);
        }
        if (_value <= _target && _speed < 0.0f) {
            ChooseBand();
        }
    } else {
        if (_value <= edge) {
            _value = edge;
            _speed = Math::random(0.01f, 0.1f);
        }
        if (_value >= _target && _speed > 0.0f) {
            ChooseBand();
        }
    }
    _value = std::min(_value, 1.0f);
}

void ThermoregulatorComfort::ChooseBand()
{
    _offset = Math::random(-0.05f, 0.05f);
    // The speed's sign follows the offset, so the reading first heads out to the new edge; at 0.01
    // to 0.1 per second, a 0.05 band takes 0.5 to 5 s to cross.
    _speed = _offset > 0.0f ? Math::random(0.01f, 0.1f) : Math::random(-0.1f, -0.01f);
}

float ThermoregulatorComfort::GetSlideOffset() const
{
    return _isShown ? 0.0f : _slideTrack.getGlobalFrame(_slideProgress);
}

void ThermoregulatorComfort::Draw()
{
    if (!IsBought()) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    device.PushMatrix();
    // Everything up to the matching pop slides with the thermometer; the purchase effect is drawn
    // afterwards at its own fixed place.
    device.Translate(GetSlideOffset(), 0.0f);
    if (_backTexture) {
        _backTexture->Draw(_position.x, _position.y);
    }
    float top = static_cast<float>(_position.y + _spiritPos.y);
    if (_spiritTexture) {
        Rect size = _spiritTexture->GetRectangle();
        float x0 = static_cast<float>(_position.x + _spiritPos.x);
        float y0 = static_cast<float>(_position.y + _spiritPos.y);
        // The column follows the reading: a picture 200 high at 0.6 ends 120 past y0, and the v
        // range 0 .. 0.6 shows that part of the picture instead of squeezing all of it.
        top = y0 + static_cast<float>(size.height) * _value;
        _spiritTexture->DrawRect(x0, x0 + static_cast<float>(size.width), y0, top, 0.0f, 1.0f, 0.0f, _value);
    }
    if (_face1Texture) {
        _face1Texture->Draw(_position.x, _position.y);
    }
    DrawBubbles(top);
    if (_faceTexture) {
        _faceTexture->Draw(_position.x, _position.y);
    }
    if (_arrowTexture) {
        device.PushMatrix();
        // These three moves turn the needle about the point (3, 3) of its picture; at a reading of
        // 0.5 it stands at 160 + 180 = 340 degrees.
        device.Translate(static_cast<float>(_position.x + _arrowPos.x + 3), static_cast<float>(_position.y + _arrowPos.y + 3));
        device.Rotate(Vec3(0.0f, 0.0f, 1.0f), 160.0f + 360.0f * _value);
        device.Translate(-3.0f, -3.0f);
        _arrowTexture->Draw(0, 0);
        device.PopMatrix();
    }
    device.PopMatrix();
    device.PushMatrix();
    device.Translate(static_cast<float>(_showEffectPos.x), static_cast<float>(_showEffectPos.y));
    _showEffects.Draw();
    device.PopMatrix();
}

// The bubbles rise up to 2 units below the spirit's top; a column that ends
// lower shows none.
void ThermoregulatorComfort::DrawBubbles(float top)
{
    // Example: a spirit top at 300 and bubbles at y 180 give a clip 50 wide and 118 high.
    int height = Math::FloorToInt(top - static_cast<float>(_bubblePos.y) - 2.0f);
    if (height <= 0) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    device.PushMatrix();
    device.Translate(static_cast<float>(_bubblePos.x), static_cast<float>(_bubblePos.y));
    device.PushClipRect(Rect(0, 0, BUBBLE_COLUMN_WIDTH, height), Render::ClipEdges::All());
    _bubbles.Draw();
    device.PopClipRect();
    device.PopMatrix();
}
