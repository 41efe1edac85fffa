#pragma once

#include "Utilites/CircularSway.h"
#include "Utilites/Math.h"
#include "Utilites/UsingPointer.h"
#include "controls/Sprites.h"
#include "render/Texture.h"
#include "render/TextureMesh.h"

#include <string>

class XmlElement;

// A soap bubble that wobbles: its picture lies on a 2 x 2 mesh whose left
// and middle node columns circle their rest places, the left ones against
// the middle ones, so the film seems to breathe. It may carry a sprite (a
// letter, a control) drawn between its bottom picture and its top picture,
// in the bubble's frame: the origin at the picture's lower left corner.
class Bubble : public Interface {
public:
    // The speeds of a bubble's sways, in radians a second; what sways with
    // a bubble (the letter in it, the bubble's drift) takes the same.
    static constexpr float MIN_SWAY_SPEED = Math::PI / 6.0f;
    static constexpr float MAX_SWAY_SPEED = Math::PI / 2.0f;

    // The texture that the element's attribute names: none when the
    // attribute is missing or empty, for a bubble without that picture.
    static UsingPointer<Render::Texture> ReadTexture(const WeakPointer<XmlElement>& xe, const std::string& attribute);

    // The picture of the mesh and the bubble's size are the up texture's,
    // else the bottom texture's; a bubble with neither is reported and
    // draws nothing. The four sways start in step, circling radius units
    // at pi/6 .. pi/2 radians a second.
    Bubble(int x, int y, const UsingPointer<Render::Texture>& upTexture, float radius,
           const UsingPointer<Render::Texture>& bottomTexture);
    // Releases the carried sprite first.
    ~Bubble() override;

    // The sways turn by dt (not at all in a step above 0.1 s) and move the
    // nodes; the carried sprite is updated after them.
    void Update(float dt);
    // The bubble with its centre on its position.
    void Draw();
    // The bubble with its centre on the current origin: the bottom picture,
    // the carried sprite, the top picture.
    void DrawCentred();

    void SetInner(const HardPointer<BaseSprite>& inner) { _inner = inner; }
    WeakPointer<BaseSprite> GetInner() const { return _inner; }

    int GetX() const { return _x; }
    int GetY() const { return _y; }
    int GetHalfWidth() const { return _halfWidth; }
    int GetHalfHeight() const { return _halfHeight; }
    WeakPointer<Render::TextureMesh> GetMesh() const { return _mesh; }
    const CircularSway& GetSway(int i, int j) const { return _sways[i][j]; }

private:
    void DrawMesh(const UsingPointer<Render::Texture>& texture);

    int _x;
    int _y;
    int _halfWidth;
    int _halfHeight;
    UsingPointer<Render::Texture> _upTexture;
    UsingPointer<Render::Texture> _bottomTexture;
    HardPointer<Render::TextureMesh> _mesh;
    CircularSway _sways[2][2];
    HardPointer<BaseSprite> _inner;
};
