/*
 * Draws a container's children scaled about the container's own screen position and maps mouse
 * positions back through the inverse scale. Three kinds set the factors: one from a single
 * attribute, one from an attribute per direction, and one that glides toward named factors picked
 * by messages. Every factor passes a check that takes 1 for anything not above 0.
 */
#include "widgets/ZoomControls.h"

#include "Utilites/Assert.h"
#include "Utilites/FPoint.h"
#include "Utilites/String.h"
#include "controls/InputEvents.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

#include <algorithm>

namespace {

// A factor read from the UI file; one not above 0 is reported and counts
// as 1, so that nothing divides by it.
float CheckedFactor(float zoom)
{
    if (!Verify(zoom > 0.0f)) {
        return 1.0f;
    }
    return zoom;
}

} // namespace

CommonZoomControl::CommonZoomControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, xe), _xZoom(1.0f), _yZoom(1.0f)
{
}

void CommonZoomControl::SetZoom(float xZoom, float yZoom)
{
    _xZoom = Verify(xZoom > 0) ? xZoom : 1.0f;
    _yZoom = Verify(yZoom > 0) ? yZoom : 1.0f;
}

void CommonZoomControl::Draw()
{
    // Scaling and then translating maps a child point p to s + z·(p − s): with z 2 and s.x 100, a
    // child at x 150 is drawn at 200, and the container's own corner stays where it is.
    const Point s = GetScreenPos();
    // The push and pop keep the scale away from the siblings drawn after this container.
    Render::device.PushMatrix();
    Render::device.Scale3(_xZoom, _yZoom, 1.0f);
    Render::device.Translate((1.0f / _xZoom - 1.0f) * static_cast<float>(s.x),
                             (1.0f / _yZoom - 1.0f) * static_cast<float>(s.y), 0.0f);
    FixedChildrenListControl::Draw();
    Render::device.PopMatrix();
}

void CommonZoomControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    const FPoint s(GetScreenPos().x, GetScreenPos().y);
    const FPoint m = event->GetFloatMousePos();
    // This is the inverse of Draw's mapping: with z 2 and s.x 100, a mouse at x 200 reaches the
    // children as 150, the point drawn there. The position is popped after the children, so the
    // caller sees the real one again.
    event->PushMousePos(s + (m - s).Scale(1.0f / _xZoom, 1.0f / _yZoom));
    FixedChildrenListControl::OnMouseMove(event);
    event->PopMousePos();
}

ZoomControl::ZoomControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : CommonZoomControl(parent, xe)
{
    // Without an element both factors stay at 1.
    if (xe == NULL) {
        return;
    }
    const float zoom = CheckedFactor(xe->GetFloatAttribute("zoom"));
    SetZoom(zoom, zoom);
}

XYZoomControl::XYZoomControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : CommonZoomControl(parent, xe)
{
    if (xe == NULL) {
        return;
    }
    SetZoom(CheckedFactor(xe->GetFloatAttribute("xZoom")), CheckedFactor(xe->GetFloatAttribute("yZoom")));
}

ZoomChangeControl::ZoomChangeControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : CommonZoomControl(parent, xe), MessageReceiver(xe), _speed(0.0f), _currentZoom(1.0f), _destinationZoom(1.0f)
{
    if (xe == NULL) {
        return;
    }
    _currentZoom = CheckedFactor(xe->GetFloatAttribute("zoom"));
    _destinationZoom = _currentZoom;
    _speed = xe->GetFloatAttribute("speed");
    // A speed that is not above 0 would glide away from the target, down to
    // factors of 0 and below: the factor stays where it is instead.
    if (!Verify(_speed > 0.0f)) {
        _speed = 0.0f;
    }
    ReadNamedZooms(xe->GetRequiredChildElement("namedZooms"));
    SetZoom(_currentZoom, _currentZoom);
}

void ZoomChangeControl::ReadNamedZooms(const WeakPointer<XmlElement>& namedZooms)
{
    if (namedZooms == NULL) {
        return;
    }
    // The list must have at least one child, each named "zoom", and no name may appear twice;
    // breaking any of these is reported.
    WeakPointer<XmlElement> oneZoomXml = namedZooms->GetFirstChildElement();
    Assert(oneZoomXml != NULL);
    for (; oneZoomXml != NULL; oneZoomXml = oneZoomXml->GetNextElement()) {
        Assert(oneZoomXml->GetName() == "zoom");
        const std::string name = oneZoomXml->GetAttributeValue("name");
        Assert(_zooms.find(name) == _zooms.end());
        _zooms[name] = CheckedFactor(oneZoomXml->GetFloatAttribute("value"));
    }
}

void ZoomChangeControl::Update(float dt)
{
    // A step back in time would glide the wrong way: the glide waits.
    if (Verify(dt > 0.0f)) {
        Glide(dt);
    }
    CommonZoomControl::Update(dt);
}

void ZoomChangeControl::Glide(float dt)
{
    if (_destinationZoom > _currentZoom) {
        // The min and max clamp the last step onto the target, so the factors end up exactly equal
        // and the else branch's check holds. At speed 0.5 and dt 0.1, a glide from 1 to 2 moves
        // 0.05 per update and reaches 2 after 20 updates.
        _currentZoom = std::min(_currentZoom + dt * _speed, _destinationZoom);
        SetZoom(_currentZoom, _currentZoom);
    } else if (_destinationZoom < _currentZoom) {
        _currentZoom = std::max(_currentZoom - dt * _speed, _destinationZoom);
        SetZoom(_currentZoom, _currentZoom);
    } else {
        Assert(_currentZoom == _destinationZoom);
    }
}

void ZoomChangeControl::AcceptMessage(const std::string& message)
{
    std::string destinationName = message;
    // Messages without the prefix go to the base receiver; for "change zoom to far", the rest of
    // the message, "far", is the key that is looked up.
    if (!String::RemoveHead(destinationName, "change zoom to ")) {
        MessageReceiver::AcceptMessage(message);
        return;
    }
    std::map<std::string, float>::const_iterator zoom = _zooms.find(destinationName);
    if (Verify(zoom != _zooms.end())) {
        _destinationZoom = zoom->second;
    }
}
