/*
 * Runs a tank's medicine dispenser. The constructor reads the fish target, the box pictures, the
 * optional show effect and the pill with its path, then builds the slide curve and the pill's spin
 * track. Start resets the slide timer to 1 and places the show effect. Update, only for a bought
 * dispenser, counts the slide down and moves a dropped pill along its path. DrawBack draws the box
 * back with the falling pill, and DrawFront draws the box front and the effects, so the pill
 * appears between the two. QueryMessage answers the fish-point query.
 */
#include "aquarium/MedicComfort.h"

#include "Utilites/Assert.h"
#include "aquarium/FeedComfort.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

namespace {

// One pill takes 2.5 s from the box to the end of its path.
const float PILL_SPEED = 0.4f;

// Half of the width or height by integer division (33 gives 16), or 0 without a picture.
int Half(const UsingPointer<Render::Texture>& texture, bool width)
{
    if (!texture) {
        return 0;
    }
    Rect size = texture->GetRectangle();
    return (width ? size.width : size.height) / 2;
}

} // namespace

MedicComfort::MedicComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId)
    : BaseComfort(xe, tankId), MessageReceiver(xe), _showTimer(0.0f), _pillFalling(false), _pillProgress(0.0f)
{
    // A missing part is named (and leaves the comfort out under the comfort
    // set's guard); read without a guard, the part is left empty.
    if (WeakPointer<XmlElement> fishPos = xe->GetRequiredChildElement("fishPos")) {
        _fishPoint = Point(fishPos->GetIntAttribute("x"), fishPos->GetIntAttribute("y"));
    }
    if (WeakPointer<XmlElement> texture = xe->GetRequiredChildElement("texture")) {
        _backTexture = ResourceManager::GetTexture(texture->GetAttributeValue("backId"));
        _frontTexture = ResourceManager::GetTexture(texture->GetAttributeValue("frontId"));
        _position = texture->ReadPoint();
    }
    if (WeakPointer<XmlElement> effects = xe->GetChildElement("effects")) {
        // An empty name means Start adds no effect.
        _effectName = effects->GetStringAttributeOr("show", std::string());
        Point at = effects->ReadPoint();
        _effectPos = FPoint(static_cast<float>(at.x), static_cast<float>(at.y));
    }
    if (WeakPointer<XmlElement> pill = xe->GetRequiredChildElement("pill")) {
        ReadPill(pill);
    }
    // Keys map the slide timer to a share of the back picture's height: timer 1 gives 1, 0.5 gives
    // 0.25 and 0 gives 0.
    _showCurve.AddKey(0.0f, 0.0f);
    _showCurve.AddKey(0.5f, 0.25f);
    _showCurve.AddKey(1.0f, 1.0f);
    _showCurve.CalculateGradient(false);
    // Six angle keys are read over the pill's progress from 0 to 1, turning the pill back and
    // forth as it falls.
    for (float angle : {0.0f, -60.0f, 15.0f, 45.0f, -15.0f, 75.0f}) {
        _pillAngle.addKey(angle);
    }
    _pillAngle.CalculateGradient(false);
}

// A pill without a path is reported and never drawn.
void MedicComfort::ReadPill(const WeakPointer<XmlElement>& pill)
{
    _pillTexture = ResourceManager::GetTexture(pill->GetAttributeValue("textureId"));
    // Each node adds one key to both tracks, so X and Y always hold the same count.
    for (WeakPointer<XmlElement> node = pill->GetChildElement("node"); node; node = node->GetNextElement("node")) {
        _pillPathX.addKey(static_cast<float>(node->GetIntAttribute("x")));
        _pillPathY.addKey(static_cast<float>(node->GetIntAttribute("y")));
    }
    if (_pillPathX.GetKeyCount() == 0) {
        ReportErrorNoThrow("MedicComfort: \"pill\" has no \"node\"; no pill is drawn");
        return;
    }
    _pillPathX.CalculateGradient(false);
    _pillPathY.CalculateGradient(false);
}

void MedicComfort::Start()
{
    BaseComfort::Start();
    // Update counts this down at real time, so the slide takes 1 s.
    _showTimer = 1.0f;
    if (!_effectName.empty()) {
        if (ParticleEffect* effect = _effects.AddEffect(_effectName)) {
            effect->_x = _effectPos.x;
            effect->_y = _effectPos.y;
            effect->Restart();
        }
    }
}

void MedicComfort::Update(float dt)
{
    BaseComfort::Update(dt);
    if (!IsBought()) {
        return;
    }
    // Counting stops once the timer is at or below 0; the last step can leave it slightly
    // negative.
    if (_showTimer > 0.0f) {
        _showTimer -= dt;
    }
    if (_pillFalling) {
        // At 0.4 per second a pill takes 2.5 s; for example, 25 frames of 0.1 s. Passing 1 resets
        // the progress and ends the fall.
        _pillProgress += PILL_SPEED * dt;
        if (_pillProgress > 1.0f) {
            _pillProgress = 0.0f;
            _pillFalling = false;
        }
    }
}

void MedicComfort::DropPill()
{
    // A pill can be dropped at any time, but its progress advances only in Update while bought.
    _pillFalling = true;
    _pillProgress = 0.0f;
}

FPoint MedicComfort::GetBoxPosition() const
{
    float height = _backTexture ? static_cast<float>(_backTexture->GetRectangle().height) : 0.0f;
    // The box is offset by the back picture's height times the curve value: a full height at timer
    // 1, none at timer 0.
    return FPoint(static_cast<float>(_position.x), static_cast<float>(_position.y) + height * _showCurve.GetValue(_showTimer));
}

FPoint MedicComfort::GetPillOffset() const
{
    // The path point minus half the pill's size is where the picture's top-left corner goes, and
    // DrawBack turns the pill about that corner.
    return FPoint(_pillPathX.getGlobalFrame(_pillProgress) - static_cast<float>(Half(_pillTexture, true)),
        _pillPathY.getGlobalFrame(_pillProgress) - static_cast<float>(Half(_pillTexture, false)));
}

void MedicComfort::DrawBack()
{
    if (!IsBought()) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    FPoint box = GetBoxPosition();
    device.PushMatrix();
    device.Translate(box.x, box.y);
    if (_backTexture) {
        _backTexture->Draw(0, 0);
    }
    // The pill is drawn in the box's frame, so it moves with the slide.
    if (_pillFalling && _pillTexture && _pillPathX.GetKeyCount() > 0) {
        FPoint pill = GetPillOffset();
        device.Translate(pill.x, pill.y);
        device.Rotate(Vec3(0.0f, 0.0f, 1.0f), _pillAngle.getGlobalFrame(_pillProgress));
        _pillTexture->Draw(0, 0);
    }
    device.PopMatrix();
}

void MedicComfort::DrawFront()
{
    if (!IsBought()) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    FPoint box = GetBoxPosition();
    device.PushMatrix();
    device.Translate(box.x, box.y);
    if (_frontTexture) {
        _frontTexture->Draw(0, 0);
    }
    device.PopMatrix();
    device.PushMatrix();
    // The effects are placed at the back picture's horizontal centre on the rest position and do
    // not follow the slide.
    device.Translate(static_cast<float>(_position.x + Half(_backTexture, true)), static_cast<float>(_position.y));
    _effects.Draw();
    device.PopMatrix();
}

std::string MedicComfort::QueryMessage(const std::string& message)
{
    if (message == "get fish point") {
        return FishPointAnswer(_fishPoint);
    }
    // Any other message asserts and gets an empty answer.
    Assert(false);
    return std::string();
}
