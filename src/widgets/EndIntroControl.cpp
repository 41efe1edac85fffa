/*
 * Draws a full-screen child scene that, once running, is shrunk and moved along a path by an eased
 * effect and framed by a nine-cell border. Messages drive it: "run" turns on updating and drawing,
 * and "play effect" creates the flare counter. GetEffectProgress turns the counter into an eased
 * 0..1 value. Draw feeds that value to the path and scale changers, draws a black rectangle and
 * the child under the scale, then lays out the border and draws it unscaled around the shrunk
 * picture. Update sends the close message on the update where the counter finishes.
 */
#include "widgets/EndIntroControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Color.h"
#include "Utilites/Math.h"
#include "Utilites/Timer.h"
#include "controls/CheckTexts.h"
#include "controls/MessageServer.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include <cmath>

namespace {

const char* const BORDER_TEXTURE = "border";

// Members are built before the constructor body can test xe, so this helper gives the path and
// scale changers an empty element when there is none.
WeakPointer<XmlElement> RequiredChild(const WeakPointer<XmlElement>& xe, const char* name)
{
    return xe == NULL ? WeakPointer<XmlElement>() : xe->GetRequiredChildElement(name);
}

} // namespace

EndIntroControl::EndIntroControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : SingleChildControl(parent, xe)
    , MessageReceiver(xe)
    , _isRunning(false)
    , _effectTime(0.0f)
    , _path(RequiredChild(xe, "path"))
    , _scale(RequiredChild(xe, "scale"))
{
    if (xe == NULL) {
        return;
    }
    _effectTime = xe->GetFloatAttribute("effectTime");
    WeakPointer<XmlElement> onClose = xe->GetRequiredChildElement("onClose");
    if (onClose != NULL) {
        _onCloseReceiver = onClose->GetAttributeValue("receiver");
        _onCloseMessage = onClose->GetAttributeValue("message");
    }
    UsingPointer<Render::Texture> border = ResourceManager::GetTexture(BORDER_TEXTURE);
    if (border) {
        _border = HardPointer<Render::TextureMesh>(new Render::TextureMesh(border.Get(), 3, 3, 1.0f, 1.0f));
    }
    WeakPointer<XmlElement> child = xe->GetRequiredChildElement("child");
    WeakPointer<XmlElement> scene = child == NULL ? WeakPointer<XmlElement>() : child->GetFirstChildElement();
    if (child != NULL && VerifyAs(scene != NULL, "scene != NULL")) {
        // Building a scene may take long: the game's clock waits meanwhile.
        TimePauser pauser;
        CreateChild(scene);
    }
}

// Both pointers are released in the body, before the remaining members and the base classes are
// destroyed.
EndIntroControl::~EndIntroControl()
{
    _counter = nullptr;
    _border = nullptr;
}

void EndIntroControl::AcceptMessage(const std::string& message)
{
    if (message == "run") {
        _isRunning = true;
    } else if (message == "play effect") {
        // A second start is a fault of the caller; the running effect goes
        // on as it was.
        if (Verify(_counter == NULL)) {
            // The counter can be created before "run"; it only starts advancing once Update sees
            // the control running.
            _counter = HardPointer<FlarePosition>(new FlarePosition(_effectTime, true, 0.0f, 0.0f, 0.0f));
        }
    } else {
        Assert(false);
    }
}

void EndIntroControl::Update(float dt)
{
    if (!_isRunning) {
        return;
    }
    if (_counter != NULL && !_counter->IsDone()) {
        _counter->Update(dt);
        // Checked again after the advance, so the close message goes out only on the one update
        // where the counter turns done; later updates skip the whole block.
        if (_counter->IsDone()) {
            MessageServer::SendMessage(_onCloseReceiver, _onCloseMessage);
        }
    }
    SingleChildControl::Update(dt);
}

float EndIntroControl::GetEffectProgress() const
{
    if (_counter == NULL) {
        return 0.0f;
    }
    if (_counter->IsDone()) {
        return 1.0f;
    }
    if (!_counter->IsFlaring() || _effectTime <= 0.0f) {
        return 0.0f;
    }
    // The flare's value is 0 until its first advance, where its progress
    // would already answer 1: the picture does not jump to its end for the
    // frame between the start and the next update.
    return 1.0f - std::cos(_counter->GetFlareValue() * Math::HALF_PI);
}

// Keeps the right and bottom border cells at their size while the frame follows the scaled
// picture. Columns and rows 2 and 3 go to the scaled edge minus their distance from the mesh's
// last point, read through GetPoint, which this code never writes. With scale 0.5 and logical
// width W, a vertex 20 units left of the last column lands at W/2 - 20. Columns and rows 0 and 1
// stay where they are.
void EndIntroControl::LayOutBorder(float scale)
{
    const float width = scale * Render::LOGICAL_SCREEN_WIDTH;
    const float height = scale * Render::LOGICAL_SCREEN_HEIGHT;
    Render::TextureMesh& mesh = *_border;
    for (int i = 2; i <= 3; ++i) {
        for (int j = 0; j <= 3; ++j) {
            mesh.GetVertex(i, j).x = width - (mesh.GetPoint(3, j).x - mesh.GetPoint(i, j).x);
            mesh.GetVertex(j, i).y = height - (mesh.GetPoint(j, 3).y - mesh.GetPoint(j, i).y);
        }
    }
}

void EndIntroControl::Draw()
{
    if (!_isRunning) {
        return;
    }
    const float t = GetEffectProgress();
    const FPoint centre = _path.GetPointOrZero(t);
    const float scale = _scale.GetScale(t);
    Render::device.PushMatrix();
    Render::device.Translate(centre.x, centre.y);
    // The inner matrix scales about the picture's centre: after the scale, shifting back by half
    // the logical screen puts that centre on the path point.
    Render::device.PushMatrix();
    Render::device.Scale(scale);
    Render::device.Translate(-Render::LOGICAL_SCREEN_WIDTH / 2.0f, -Render::LOGICAL_SCREEN_HEIGHT / 2.0f);
    // A black screen behind the scene, which need not cover it all.
    Render::device.UnbindTexture();
    Render::device.PushColor(Color(0, 0, 0, 255));
    Render::device.DrawRect(0, 0, Render::LOGICAL_SCREEN_WIDTH, Render::LOGICAL_SCREEN_HEIGHT);
    Render::device.PopColor();
    Render::device.RebindCurrentTexture();
    SingleChildControl::Draw();
    // Popped before the border so the frame is not scaled; its top-left corner is placed by hand
    // at the scaled picture's corner.
    Render::device.PopMatrix();
    if (_border != NULL) {
        LayOutBorder(scale);
        _border->DrawAt(-Render::LOGICAL_SCREEN_WIDTH / 2.0f * scale, -Render::LOGICAL_SCREEN_HEIGHT / 2.0f * scale);
    }
    Render::device.PopMatrix();
}
