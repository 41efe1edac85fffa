#include "render/Texture.h"

#include "Utilites/Assert.h"

namespace Render {

Rect Texture::GetInnerRect() const
{
    Assert(false);
    return Rect(0, 0, 0, 0);
}

} // namespace Render
