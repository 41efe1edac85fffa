#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"
#include "Utilites/UsingPointer.h"
#include "render/Texture.h"

#include <string>

class XmlElement;
namespace Render {
class RectangleTexture;
}

// A picture with a place, read from an element: "x" and "y" (0 when absent)
// and the required "textureId".
struct PlacedTexture {
    explicit PlacedTexture(const WeakPointer<XmlElement>& xe);

    Point position;
    UsingPointer<Render::Texture> texture;
};

// The resource manager's old-style texture of the name: "#" + id for a
// registered one, else a picture file read at once (owned by the caller).
Render::RectangleTexture* GetRectangleTexture(const std::string& name);
