#pragma once

#include "Utilites/Point.h"
#include "Utilites/UsingPointer.h"
#include "controls/Control.h"
#include "render/Texture.h"
#include "widgets/DirectArrow.h"

#include <string>
#include <vector>

// Small animated pictures and texts that point, blink, glint or invite a
// click. They ignore the mouse.

// The bouncing arrow of the hint panels, its point at the control's screen
// position. XML on the element: "textureId", and "angle" (degrees) or else
// "direction" ("left", "right", "up" or "down").
class ArrowControl : public MouseTransparentControl {
public:
    ArrowControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    const DirectArrow& GetArrow() const { return *_arrow; }

private:
    HardPointer<DirectArrow> _arrow;
};

// A picture whose alpha swings from "minAlpha" up to "maxAlpha" and back
// once a "period". XML: "texture" ("textureId"), "blinking" ("period",
// "minAlpha", "maxAlpha"). A period not above 0 is reported and taken as
// 1 s.
class BlinkingTextureControl : public MouseTransparentControl {
public:
    BlinkingTextureControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    float GetAlpha() const;
    float GetPhase() const { return _phase; }

private:
    UsingPointer<Render::Texture> _texture;
    float _phase;
    float _period;
    float _minAlpha;
    float _maxAlpha;
};

// A glint sweeping across a picture cut into countW columns and countH
// rows, drawn additively at "position" taken as screen coordinates. One
// alpha per column edge rises and falls once as the sweep passes; the sweep
// starts again after a pause. XML: "texture" ("textureId", "timescale",
// "countH", "countW"), "position" ("x", "y"). A column count below 1 is
// reported and taken as 1; a count above 64 is reported and cut to 64.
class BlicControl : public MouseTransparentControl {
public:
    struct Edge {
        float phase;
        float startPhase;
        float alpha;
    };

    BlicControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    const std::vector<Edge>& GetEdges() const { return _edges; }

private:
    void DrawCell(int row, int column, float width, float height);

    UsingPointer<Render::Texture> _texture;
    Point _position;
    float _timeScale;
    int _countH;
    int _countW;
    std::vector<Edge> _edges;
};

// A text line (the string "resourceName") in "fontName" that fades in
// within half a second, then swells and glows in a pulse.
class ClickToStartControl : public MouseTransparentControl {
public:
    ClickToStartControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    float GetFade() const { return _fade; }

private:
    float _time;
    float _fade;
    std::string _text;
    std::string _fontName;
};
