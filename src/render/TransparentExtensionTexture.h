#pragma once

#include "render/ForwardingTexture.h"

class XmlElement;

namespace Render {

// A base texture placed at an offset inside a larger, fully transparent
// frame, so that a tightly cropped picture behaves, for layout and hit
// testing, like the uncropped one. The base is owned. Only the natural-size
// draws are supported; the others are reported and draw nothing.
class TransparentExtensionTexture : public ForwardingTexture {
public:
    // The inner rectangle places the base; the whole one, at (0, 0), is the
    // frame.
    TransparentExtensionTexture(HardPointer<Texture> base, const Rect& innerRect, const Rect& wholeRect);
    // "x", "y", "wholeWidth", "wholeHeight", "innerWidth", "innerHeight" and
    // the child element "texture" the base is built from.
    explicit TransparentExtensionTexture(WeakPointer<XmlElement> element);

    Rect GetRectangle() const override;
    Rect GetInnerRect() const override;

    void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float tx1, float ty1, float tx2,
        float ty2, float tx3, float ty3) override;
    void DrawColoredQuad(float x1, float y1, const Color& c1, float x2, float y2, const Color& c2, float x3, float y3,
        const Color& c3, float x4, float y4, const Color& c4, float xStart, float xEnd, float yStart,
        float yEnd) override;
    void DrawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float xStart,
        float xEnd, float yStart, float yEnd) override;
    void DrawRect(float x1, float x2, float y1, float y2, float xStart, float xEnd, float yStart,
        float yEnd) override;
    void DrawRect(const Rect& rect, float xStart, float xEnd, float yStart, float yEnd) override;
    void Draw(float x, float y) override;
    void Draw(int x, int y) override;
    void DrawSilhouette(const Rect& rect, float xStart, float xEnd, float yStart, float yEnd) override;
    void DrawSilhouette(int x, int y) override;

    bool IsPointOpaque(const Point& p) const override;
    bool IsTransparentAt(const Point& p) const override;

private:
    void CheckSizes();

    int _x = 0;
    int _y = 0;
    int _wholeWidth = 0;
    int _wholeHeight = 0;
    int _innerWidth = 0;
    int _innerHeight = 0;
};

} // namespace Render
