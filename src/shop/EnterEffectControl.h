#pragma once

#include "controls/Changers.h"
#include "controls/FlarePosition.h"
#include "controls/SingleChildControl.h"
#include "render/OldTexture.h"
#include "render/TextureMesh.h"

#include <memory>

// The way into a tank: the screen that was showing stays frozen behind, the
// tank's picture covers the live scene and moves and shrinks along a path and
// a scale curve while it fades, framed by a stretched border; an empty-tank
// layer fades in at the path's start. When the effect time has passed,
// "End enter effect" goes once to the game script and only the scene is
// drawn. Mouse input reaches the scene throughout.
//
// XML: "effectTime"; "path" (children with "x", "y"), "scale" (children with
// "value"), "child" (the scene), "emptyTank" (one control).
class EnterEffectControl : public SingleChildControl {
public:
    EnterEffectControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~EnterEffectControl() override;

    void Draw() override;
    void Update(float dt) override;

    bool IsDone() const { return _timer.IsDone(); }
    // 0 .. 1 over the effect time.
    float GetProgress() const;
    // The tank picture's alpha at the eased progress t.
    static float PictureAlpha(float t);

private:
    void LoadPicture();
    void DrawTankPicture(float t);
    void DrawBorder(float s);

    float _effectTime;
    FlarePosition _timer;
    std::unique_ptr<PathMover> _path;
    std::unique_ptr<ScaleChanger> _scale;
    Render::RectangleTexture _picture;
    std::unique_ptr<Render::RectangleTexture> _screenshot;
    HardPointer<Control> _emptyTank;
    HardPointer<Render::TextureMesh> _border;
};
