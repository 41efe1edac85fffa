#pragma once

#include "controls/FixedChildrenListControl.h"
#include "controls/MessageReceiver.h"

#include <map>
#include <string>

// A container that draws its children scaled about its own screen position
// and hands them the mouse through the inverse scale, so that a child that
// knows nothing of the scale still hits and drags where it is seen. Presses
// and releases carry no position and pass unchanged. The kinds below set
// the factors.
class CommonZoomControl : public FixedChildrenListControl {
public:
    CommonZoomControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;

    // Both factors must be above 0: one that is not is reported and taken
    // as 1, since the mouse is mapped through its inverse.
    void SetZoom(float xZoom, float yZoom);
    float GetXZoom() const { return _xZoom; }
    float GetYZoom() const { return _yZoom; }

private:
    float _xZoom;
    float _yZoom;
};

// One factor for both directions: the attribute "zoom".
class ZoomControl : public CommonZoomControl {
public:
    ZoomControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
};

// A factor per direction: the attributes "xZoom" and "yZoom".
class XYZoomControl : public CommonZoomControl {
public:
    XYZoomControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
};

// A factor that glides at "speed" (factor units per second) from "zoom" to
// the named factors of "namedZooms" (its "zoom" children, "name" and
// "value") on "change zoom to " + name; a new target during a glide only
// changes the target. An unknown name is reported and keeps the target.
class ZoomChangeControl : public CommonZoomControl, public MessageReceiver {
public:
    ZoomChangeControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;

    float GetCurrentZoom() const { return _currentZoom; }
    float GetDestinationZoom() const { return _destinationZoom; }

private:
    void ReadNamedZooms(const WeakPointer<XmlElement>& namedZooms);
    void Glide(float dt);

    std::map<std::string, float> _zooms;
    float _speed;
    float _currentZoom;
    float _destinationZoom;
};
