#pragma once

#include "Utilites/Color.h"
#include "Utilites/Object.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"
#include "Utilites/Rect.h"

#include <map>
#include <set>
#include <string>

namespace Render {

// The picture every screen element draws through. Users that draw a texture
// over time hold it through a UsingPointer, whose AddReference and
// RemoveReference decide, for the counting implementations, when the picture
// occupies video memory.
//
// Conventions shared by every implementation:
// - texture coordinates come as xStart, xEnd, yStart, yEnd; 0 .. 1 is the
//   picture's own extent (whatever the device texture's size), v = 0 is its
//   bottom edge;
// - four-corner operations take their corners in strip order: (xStart,
//   yStart), (xEnd, yStart), (xStart, yEnd), (xEnd, yEnd);
// - unless an operation takes colours, the render device's current colour
//   tints the draw;
// - a drawing operation binds, draws and unbinds before it returns; only the
//   batch operations leave the picture bound until EndBatch;
// - hit tests take picture pixels, (0, 0) being the bottom-left pixel; a
//   point outside GetRectangle is neither opaque nor transparent.
class Texture : public Interface {
public:
    virtual void AddReference() = 0;
    virtual void RemoveReference() = 0;
    // Makes the picture drawable / gives the device texture back.
    virtual void Load() = 0;
    virtual void Unload() = 0;

    // (0, 0, width, height) of the picture as this texture presents it.
    virtual Rect GetRectangle() const = 0;
    // The part of the rectangle with visible content; only textures that
    // frame another one know it, the others report the question.
    virtual Rect GetInnerRect() const;

    virtual void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float tx1, float ty1,
        float tx2, float ty2, float tx3, float ty3) = 0;
    virtual void DrawColoredQuad(float x1, float y1, const Color& c1, float x2, float y2, const Color& c2, float x3,
        float y3, const Color& c3, float x4, float y4, const Color& c4, float xStart, float xEnd, float yStart,
        float yEnd) = 0;
    virtual void DrawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
        float xStart, float xEnd, float yStart, float yEnd) = 0;
    // Corners (x1, y1), (x2, y1), (x1, y2), (x2, y2).
    virtual void DrawRect(float x1, float x2, float y1, float y2, float xStart, float xEnd, float yStart,
        float yEnd) = 0;
    virtual void DrawRect(const Rect& rect, float xStart, float xEnd, float yStart, float yEnd) = 0;
    // The whole picture at its natural size with its corner at (x, y).
    virtual void Draw(float x, float y) = 0;
    virtual void Draw(int x, int y) = 0;
    // Colour from the current colour alone; the picture gives only alpha.
    virtual void DrawSilhouette(const Rect& rect, float xStart, float xEnd, float yStart, float yEnd) = 0;
    virtual void DrawSilhouette(int x, int y) = 0;

    // Binds the picture and its states for primitives drawn straight through
    // the render device, until EndBatch.
    virtual void BeginBatch() = 0;
    virtual void BeginSilhouetteBatch() = 0;
    virtual void EndBatch() = 0;

    virtual bool IsPointOpaque(const Point& p) const = 0;
    virtual bool IsTransparentAt(const Point& p) const = 0;
    // True while the last load could not give the picture its pixels (the
    // failure was reported then): it draws nothing and no hit test finds
    // anything in it, whatever size it reports.
    virtual bool HasFailedToLoad() const;

    // Texture groups: named sets of textures that scripts load and release
    // together. Each loaded group holds one reference on each of its members,
    // so a member stays in video memory while any of its groups is loaded or
    // anyone else uses it. A group exists while it has members; all of them
    // must exist before it is loaded, and a member must have left every
    // loaded group's count (the group unloaded) before it is destroyed.
    void AddToGroup(const std::string& groupName);
    void RemoveFromGroup(const std::string& groupName);
    static void LoadGroup(const std::string& groupName);
    static void UnloadGroup(const std::string& groupName);
    static bool IsGroupLoaded(const std::string& groupName);
    static std::set<std::string> GetLoadedGroups();

private:
    static std::map<std::string, std::set<WeakPointer<Texture>>> _groupMembers;
    static std::set<std::string> _loadedGroups;
};

} // namespace Render
