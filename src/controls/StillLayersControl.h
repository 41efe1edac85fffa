#pragma once

#include "controls/FixedChildrenListControl.h"
#include "render/LayerCache.h"

// The bottom layers of a screen, its children, drawn through a layer cache:
// a picture of them is copied to each frame and drawn anew when they change;
// with "refresh" (seconds, default 0) at most that often, for layers whose
// slow change need not be followed frame by frame. The picture replaces
// what the frame held: the control is the last child of the screen's root,
// the first thing a frame draws.
class StillLayersControl : public FixedChildrenListControl {
public:
    StillLayersControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    const Render::LayerCache& GetCache() const { return _cache; }

private:
    Render::LayerCache _cache;
};
