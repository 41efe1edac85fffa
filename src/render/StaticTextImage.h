#pragma once

#include "Utilites/UsingPointer.h"
#include "render/StaticTextSpanOrLink.h"
#include "render/TextFormat.h"
#include "render/Texture.h"

#include <string>

namespace Render {

// A picture among the runs of a line: the whole texture named by the run's
// text (a texture id of the resource manager, "animation_frame:" ids
// included), with its lower-left corner on the line's lower edge. The
// texture stays in use while the run exists. Of the attributes only "dy"
// (pixels upwards) is read; the others are ignored.
class StaticTextImage : public StaticTextSpanOrLink {
public:
    StaticTextImage(const std::string& textureId, const std::string& attributes,
        const HardPointer<TextFormat>& format);

    void MouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void MouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void MouseMove(Point& point, const WeakPointer<MouseMoveEvent>& event, bool& inside) override;
    void Prepare(int& x) override;
    void Draw(Point& point) override;
    void AppendOutline(std::vector<FPoint>& points, Point& point) override;

    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }

private:
    HardPointer<TextFormat> _format;
    UsingPointer<Texture> _texture;
    int _width;
    int _height;
};

} // namespace Render
