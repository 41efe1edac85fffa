#pragma once

#include "render/ForwardingTexture.h"

class XmlElement;

namespace Render {

// A rectangle of another texture (its base), so that many small pictures can
// live in one picture file. The rectangle is in base pixels, y counted from
// the base picture's bottom edge. Texture coordinates 0 .. 1 of this texture
// are mapped into the rectangle and handed to the base; over a base without
// pixels (a picture that could not be read) nothing is drawn. The base is
// only observed: it must outlive its partial textures' use.
class PartialTexture : public ForwardingTexture {
public:
    PartialTexture(WeakPointer<Texture> base, int x, int y, int width, int height);
    // "x", "y", "width", "height" and "base", the id of a texture the
    // resource manager already knows.
    explicit PartialTexture(WeakPointer<XmlElement> element);

    Rect GetRectangle() const override;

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
    // A rectangle of texture coordinates in the base's terms.
    struct Range {
        float xStart, xEnd, yStart, yEnd;
    };
    // The base's rectangle; false when it has no pixels (a picture that
    // could not be read), so that there is nothing to map into or draw.
    static bool GetBaseRect(const Texture& base, Rect& baseRect);
    // Checks that the rectangle runs forwards inside 0 .. 1 (a failure is
    // reported and the rectangle mapped all the same); false when the base
    // has no pixels.
    bool MapRange(const Texture& base, const Range& src, Range& mapped) const;
    float MapU(const Rect& baseRect, float u) const;
    float MapV(const Rect& baseRect, float v) const;
    void CheckSizes();
    // The base in use for a hit test at p, moved into base pixels; null when
    // the answer is false without asking it.
    Texture* HitTestBase(const Point& p, Point& inBase) const;

    int _x = 0;
    int _y = 0;
    int _width = 0;
    int _height = 0;
};

} // namespace Render
