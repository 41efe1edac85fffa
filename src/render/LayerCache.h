#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <cstdint>
#include <functional>

namespace Render {

class RenderTarget;

// The bottom layers of a screen that seldom change, drawn into a render
// target of the back buffer's size; each frame the picture is copied to the
// frame whole, one pixel for one, and what moves is drawn over it. The
// driver then fills the layers' pixels only when they change.
//
// Every frame the layers are drawn for the device's signature alone
// (nothing reaches the driver). When it differs from the picture's, the
// picture is drawn anew: at once, or, for layers whose slow change need not
// be followed frame by frame, once the refresh time has passed since the
// last drawing. The picture replaces whatever the frame held: the layers are
// the first thing the frame draws. Drawn into another render target (a
// picture of the screen made by its owner), the layers are drawn as they
// are.
class LayerCache {
public:
    explicit LayerCache(float refreshSeconds = 0.0f);
    ~LayerCache();
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    void Update(float dt) { _sinceDrawn += dt; }
    void Draw(const std::function<void()>& drawLayers);

    // How often the picture has been drawn.
    int GetDrawings() const { return _drawings; }

private:
    bool HasPicture() const;
    bool DrawPicture(const std::function<void()>& drawLayers);

    HardPointer<RenderTarget> _target;
    std::uint64_t _signature = 0;
    float _refreshSeconds;
    float _sinceDrawn = 0.0f;
    int _drawings = 0;
    // A target the device could not make is not asked for every frame.
    bool _refused = false;
};

} // namespace Render
