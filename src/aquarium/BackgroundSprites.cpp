/*
 * Connects the background layers' scenery kinds to their builders. RegisterBackgroundSprites puts
 * five factories into ZOrderBackground's registry, each under its element name. Each factory reads
 * its settings through the SpriteSettings helpers, which look in the element first and then in the
 * layer's fallback element. A factory takes the element, the fallback and the layer being built,
 * and returns a new sprite held by a HardPointer.
 */
#include "aquarium/ZOrderBackground.h"

#include "aquarium/SpriteSettings.h"
#include "controls/BubbleColumns.h"
#include "controls/RotationSprites.h"
#include "controls/WalkContrajur.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

// The scenery kinds of the control framework as the background layers
// build them: each setting from the element or, when it lacks one, from the
// layer's fallback element; texture ids and effect names with their
// variable references expanded.

namespace SpriteSettings {

// Each helper only forwards to XmlElement or ResourceManager, so what happens when neither element
// has the attribute is decided there.
float Float(const WeakPointer<XmlElement>& fallback, const char* name, const WeakPointer<XmlElement>& xe)
{
    return XmlElement::GetFloatAttributeOrFallback(fallback, name, xe);
}

int Int(const WeakPointer<XmlElement>& fallback, const char* name, const WeakPointer<XmlElement>& xe)
{
    return XmlElement::GetIntAttributeOrFallback(fallback, name, xe);
}

std::string Text(const WeakPointer<XmlElement>& fallback, const char* name, const WeakPointer<XmlElement>& xe)
{
    return XmlElement::GetExpandedAttributeOrFallback(fallback, name, xe);
}

UsingPointer<Render::Texture> Texture(const WeakPointer<XmlElement>& fallback, const char* name,
    const WeakPointer<XmlElement>& xe)
{
    return ResourceManager::GetTextureByExpandedAttribute(fallback, name, xe);
}

} // namespace SpriteSettings

namespace {

using Fallback = WeakPointer<XmlElement>;
using SpriteSettings::Float;
using SpriteSettings::Int;
using SpriteSettings::Text;

// Every textured kind reads its picture from the same attribute, so an element without "textureId"
// takes the fallback's picture.
UsingPointer<Render::Texture> TextureSetting(const Fallback& fallback, const WeakPointer<XmlElement>& xe)
{
    return SpriteSettings::Texture(fallback, "textureId", xe);
}

HardPointer<BaseSprite> MakeSprite(const WeakPointer<XmlElement>& xe, const Fallback& fallback, ZOrderBackground&)
{
    return HardPointer<BaseSprite>(new Sprite(TextureSetting(fallback, xe)));
}

HardPointer<BaseSprite> MakeEffectPlayer(const WeakPointer<XmlElement>& xe, const Fallback& fallback,
    ZOrderBackground&)
{
    float timeScale = Float(fallback, "timeScale", xe);
    return HardPointer<BaseSprite>(new EffectPlayer(Text(fallback, "effect", xe), timeScale));
}

HardPointer<BaseSprite> MakeRotation(const WeakPointer<XmlElement>& xe, const Fallback& fallback, ZOrderBackground&)
{
    // Ten settings are looked up one by one, so an element may set some of them and take the rest
    // from the fallback.
    float accTimeMax = Float(fallback, "acc_time_max", xe);
    float accTimeMin = Float(fallback, "acc_time_min", xe);
    float accMax = Float(fallback, "acc_max", xe);
    float accMin = Float(fallback, "acc_min", xe);
    float stopTimeMax = Float(fallback, "stop_time_max", xe);
    float stopTimeMin = Float(fallback, "stop_time_min", xe);
    float speed = Float(fallback, "rotate_speed", xe);
    float angle = Float(fallback, "angle_value", xe);
    int centerY = Int(fallback, "center_y", xe);
    int centerX = Int(fallback, "center_x", xe);
    return HardPointer<BaseSprite>(new RotationSpontan(TextureSetting(fallback, xe), centerX, centerY, angle, speed,
        stopTimeMin, stopTimeMax, accMin, accMax, accTimeMin, accTimeMax));
}

// Bubbles gets both elements and reads its settings itself.
HardPointer<BaseSprite> MakeBubbles(const WeakPointer<XmlElement>& xe, const Fallback& fallback, ZOrderBackground&)
{
    return HardPointer<BaseSprite>(new Bubbles(xe, fallback));
}

// This kind reads only its own element; the fallback is not passed on.
HardPointer<BaseSprite> MakeWalkContrajur(const WeakPointer<XmlElement>& xe, const Fallback&, ZOrderBackground&)
{
    return HardPointer<BaseSprite>(new WalkContrajur(xe));
}

} // namespace

// Pairs each of the five names with its factory in ZOrderBackground's registry.
void RegisterBackgroundSprites()
{
    ZOrderBackground::RegisterSpriteKind("sprite", MakeSprite);
    ZOrderBackground::RegisterSpriteKind("EffectPlayer", MakeEffectPlayer);
    ZOrderBackground::RegisterSpriteKind("rotation", MakeRotation);
    ZOrderBackground::RegisterSpriteKind("bubbles", MakeBubbles);
    ZOrderBackground::RegisterSpriteKind("walk_contrajur", MakeWalkContrajur);
}
