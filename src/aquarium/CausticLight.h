#pragma once

#include "Utilites/CyclicFloat.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/UsingPointer.h"
#include "render/Animation.h"
#include "render/TextureMesh.h"

#include <cstdint>

class XmlElement;

// The flowing light that sunlight throws into water, twice: a curtain
// hanging from the top of the screen and a glow on the floor. Each is a mesh
// of the caustic animation's frames that cross-fades from one frame to the
// next at its own rate while its texture scrolls slowly; the texture repeats
// (the frames are wrap-addressed pictures).
//
// The element's children: "animation" ("animationId"), "causticBottom"
// ("widthBottom", "height", "light" 0..255) and "causticTop" ("offset",
// "widthTop", "widthBottom", "height", "light"), all required: without one
// (named) the light goes without that part, and without the element at all
// there is none.
class CausticLight {
public:
    // The glow repeats its texture three times across and bottomRepeat times
    // upwards, and scrolls once in bottomScrollTime seconds.
    CausticLight(const WeakPointer<XmlElement>& xe, float bottomScrollTime, float bottomRepeat);
    CausticLight(const CausticLight&) = delete;
    CausticLight& operator=(const CausticLight&) = delete;

    static constexpr float BOTTOM_FRAME_TIME = 0.15f;
    static constexpr float TOP_FRAME_TIME = 0.225f;

    void Update(float dt);
    // The curtain, then the floor glow, added to what is drawn; the render
    // state is left as it was found.
    void Draw();

    struct Layer {
        Layer(float frameTime, float scrollTime) : frameTime(frameTime), elapsed(0.0f), frame(0), scroll(scrollTime)
        {
        }

        float frameTime;
        float elapsed;
        int frame;
        CyclicFloat scroll;
        HardPointer<Render::TextureMesh> mesh;
        std::uint8_t light;
        // The two nodes that carry the light.
        int litNodes[2][2];
    };

    const Layer& GetTop() const { return _top; }
    const Layer& GetBottom() const { return _bottom; }

private:
    void BuildBottom(const WeakPointer<XmlElement>& xe, float bottomRepeat);
    void BuildTop(const WeakPointer<XmlElement>& xe);
    void Advance(Layer& layer, float dt);
    // scrollSign: the curtain scrolls down the texture, the glow up.
    void DrawLayer(Layer& layer, float scrollSign);
    void DrawPass(Layer& layer, int frame, std::uint8_t alpha);

    Layer _bottom;
    Layer _top;
    UsingPointer<Render::Animation> _animation;
    int _frameCount;
};
