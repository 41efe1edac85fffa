#pragma once

#include <vector>

namespace Render {

class Texture;

// While a handover is open, a reference-counting texture whose last user lets
// go stays in video memory, its use held by the handover; the handover's end
// lets go of what no one took up meanwhile. A screen replaced by the next one
// goes before the next one is built, so without it every picture both show
// would be unloaded and read from its file again. Handovers nest: the
// outermost end lets go. Main thread only.
class TextureHandover {
public:
    TextureHandover();
    ~TextureHandover();
    TextureHandover(const TextureHandover&) = delete;
    TextureHandover& operator=(const TextureHandover&) = delete;

    // For a texture whose last user is letting go: true when an open
    // handover takes that use over (the texture stays loaded).
    static bool Hold(Texture& texture);
    // For a texture that goes: true when a handover held its use, which
    // passes back to the texture to end.
    static bool Forget(Texture& texture);

private:
    static int _depth;
    static std::vector<Texture*> _held;
};

} // namespace Render
