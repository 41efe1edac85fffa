#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/UsingPointer.h"
#include "render/Animation.h"
#include "render/Texture.h"

#include <vector>

class XmlElement;

// The kinds of frame animations that resources files describe in their
// "Animations" section, each built from its element by CreateAnimationFromXml
// and kept by the resource manager under the element's "id". Frames that an
// animation owns are textures of the texture factory; they are in use (and so
// in video memory) only while the animation is.

// Frames start .. start + count - 1 of another animation ("base", "start",
// "count"). The base is held only while this animation is in use.
class SubsetAnimation : public Render::Animation {
public:
    explicit SubsetAnimation(WeakPointer<XmlElement> element);

    void BeginUse() override;
    void EndUse() override;
    UsingPointer<Render::Texture> GetFrame(int index) override;
    int GetFrameCount() override;

private:
    WeakPointer<Render::Animation> _base;
    UsingPointer<Render::Animation> _using;
    int _start = 0;
    int _count = 0;
};

// Frames the animation owns, held in use in order while it is in use.
class OwningAnimation : public Render::Animation {
public:
    // More frames than this are refused: each is a texture of its own.
    static const int MAX_FRAMES = 10000;

    void BeginUse() override;
    void EndUse() override;
    UsingPointer<Render::Texture> GetFrame(int index) override;
    int GetFrameCount() override;

protected:
    std::vector<HardPointer<Render::Texture>> _frames;
    std::vector<UsingPointer<Render::Texture>> _using;
};

// One texture per frame: frame i is the child element "texture" with
// "[frameId]" replaced by the number start + i x step, padded with zeros to
// the width of the longest number ("start", "step", "count").
class TextureSetAnimation : public OwningAnimation {
public:
    explicit TextureSetAnimation(WeakPointer<XmlElement> element);
};

// Frames cut from one picture (the child "texture") in cells of "frameWidth"
// x "frameHeight", row by row from the top, "count" of them.
class OneTextureAnimation : public OwningAnimation {
public:
    explicit OneTextureAnimation(WeakPointer<XmlElement> element);

private:
    HardPointer<Render::Texture> _whole;
};

// Frames packed tightly on one picture (the child "texture"); the frame
// table is the XML file beside the picture, of the same name with ".xml":
// its root gives "count", "frameWidth" and "frameHeight" (every frame's
// size), and one "frame" per frame the packed rectangle ("x", "y" from the
// top of the picture, "width", "height") and its place in the frame
// ("innerX", "innerY" from the top of the frame).
class PackedOneTextureAnimation : public OwningAnimation {
public:
    explicit PackedOneTextureAnimation(WeakPointer<XmlElement> element);

private:
    void ReadFrames(WeakPointer<XmlElement> table);

    HardPointer<Render::Texture> _whole;
};

// The frame ranges of other animations joined in order: one or more "part"
// children with "base", "start" and "count". The parts' textures are held
// while this animation is in use; the base animations only while it begins.
class CutJoinAnimation : public Render::Animation {
public:
    explicit CutJoinAnimation(WeakPointer<XmlElement> element);

    void BeginUse() override;
    void EndUse() override;
    UsingPointer<Render::Texture> GetFrame(int index) override;
    int GetFrameCount() override;

private:
    struct Part {
        WeakPointer<Render::Animation> base;
        int start;
        int count;
    };
    std::vector<Part> _parts;
    std::vector<UsingPointer<Render::Texture>> _using;
};

// The animation of the kind the element's name gives ("SubsetAnimation",
// "TextureSetAnimation", "OneTextureAnimation", "PackedOneTextureAnimation",
// "CutJoinAnimation"); empty for any other name.
HardPointer<Render::Animation> CreateAnimationFromXml(WeakPointer<XmlElement> element);

// The resources files' "Animations" section: every child becomes an
// animation of the resource manager under its "id"; a repeated id is
// reported. The load screen gets a turn after each.
void ReadAnimationsSection(WeakPointer<XmlElement> section);
