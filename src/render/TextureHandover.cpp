/*
 * Counts how deeply handovers are open and, while any is, collects each texture whose last use a
 * handover takes over, at most once per texture. The outermost end releases them all.
 */
#include "render/TextureHandover.h"

#include "Utilites/Assert.h"
#include "render/Texture.h"

#include <algorithm>

namespace Render {

int TextureHandover::_depth = 0;
std::vector<Texture*> TextureHandover::_held;

TextureHandover::TextureHandover() { ++_depth; }

TextureHandover::~TextureHandover()
{
    if (--_depth > 0) {
        return;
    }
    // Emptying _held before the releases means that a release which calls Hold or Forget meets a
    // closed handover and an empty list, never the vector being walked.
    std::vector<Texture*> held;
    held.swap(_held);
    for (Texture* texture : held) {
        // A failed check is already in the log; a destructor must not pass
        // it on.
        try {
            texture->RemoveReference();
        } catch (const AssertionFailedException&) {
        }
    }
}

bool TextureHandover::Hold(Texture& texture)
{
    if (_depth == 0 || std::find(_held.begin(), _held.end(), &texture) != _held.end()) {
        return false;
    }
    _held.push_back(&texture);
    return true;
}

bool TextureHandover::Forget(Texture& texture)
{
    const auto held = std::find(_held.begin(), _held.end(), &texture);
    if (held == _held.end()) {
        return false;
    }
    _held.erase(held);
    return true;
}

} // namespace Render
