/*
 * RegisterScenerySprites binds each scenery kind name, as written in layer data, to a maker. Each
 * maker takes the sprite's element, the fallback element and the background. It reads its settings
 * through SpriteSettings and returns the new sprite as a HardPointer to BaseSprite. Only "shadow"
 * uses the background, to share its two phase clocks. Makers that find no usable data return an
 * empty pointer.
 */
#include "aquarium/GlowSprites.h"
#include "aquarium/MeshSprites.h"
#include "aquarium/SpriteSettings.h"
#include "aquarium/VariableSprites.h"
#include "aquarium/WanderingSprites.h"
#include "aquarium/ZOrderBackground.h"
#include "Utilites/Assert.h"
#include "xml/XmlElement.h"

// The tank's scenery kinds as the background layers build them. Settings
// come from the element or the layer's fallback element; "SnowLight" and
// "WalkingShadow" read their whole element.

namespace {

using Element = WeakPointer<XmlElement>;
using SpriteSettings::Float;
using SpriteSettings::Int;
using SpriteSettings::Text;

// The default attribute is "textureId"; the wire and mask pictures pass other names.
UsingPointer<Render::Texture> Picture(const Element& fallback, const Element& xe, const char* name = "textureId")
{
    return SpriteSettings::Texture(fallback, name, xe);
}

// Forwards the arguments to Kind's constructor and wraps the new sprite in a base-type
// HardPointer, so every maker returns one type.
template <class Kind, class... Arguments>
HardPointer<BaseSprite> Make(Arguments&&... arguments)
{
    return HardPointer<BaseSprite>(new Kind(std::forward<Arguments>(arguments)...));
}

HardPointer<BaseSprite> MakeEyes(const Element& xe, const Element& fallback, ZOrderBackground&)
{
    return Make<HelloweenEyes>(Picture(fallback, xe));
}

HardPointer<BaseSprite> MakeUnderWaterLight(const Element& xe, const Element& fallback, ZOrderBackground&)
{
    // Attribute names are case-sensitive and differ between kinds: "timeScale" here, but
    // "timescale" for MovingThing and DustInLight.
    float maxAlpha = Float(fallback, "maxAlpha", xe);
    float minAlpha = Float(fallback, "minAlpha", xe);
    float timeScale = Float(fallback, "timeScale", xe);
    return Make<UnderWaterLight>(Picture(fallback, xe), timeScale, minAlpha, maxAlpha);
}

HardPointer<BaseSprite> MakeSmallLamp(const Element& xe, const Element& fallback, ZOrderBackground&)
{
    return Make<CristmasSmallLamp>(Picture(fallback, xe));
}

HardPointer<BaseSprite> MakeMovingThing(const Element& xe, const Element& fallback, ZOrderBackground&)
{
    float timeScale = Float(fallback, "timescale", xe);
    // The pivot is passed to MovingThing as x, then y.
    int pivotY = Int(fallback, "trPointY", xe);
    int pivotX = Int(fallback, "trPointX", xe);
    return Make<MovingThing>(Picture(fallback, xe), pivotX, pivotY, timeScale);
}

HardPointer<BaseSprite> MakeDust(const Element& xe, const Element& fallback, ZOrderBackground&)
{
    float maxY = Float(fallback, "maxY", xe);
    float minY = Float(fallback, "minY", xe);
    float maxX = Float(fallback, "maxX", xe);
    float minX = Float(fallback, "minX", xe);
    int count = Int(fallback, "count", xe);
    float timeScale = Float(fallback, "timescale", xe);
    // DustInLight takes the limits as min/max pairs, x first.
    return Make<DustInLight>(Picture(fallback, xe), timeScale, count, minX, maxX, minY, maxY);
}

HardPointer<BaseSprite> MakeShadow(const Element& xe, const Element& fallback, ZOrderBackground& background)
{
    float shift = Float(fallback, "shift", xe);
    // All shadows of one background get the same two clocks, phase A as the slow one and phase B
    // as the fast one, so they drift in step.
    return Make<Shadow>(Picture(fallback, xe), background.GetShadowPhaseA(), background.GetShadowPhaseB(), shift);
}

// One maker serves every kind built from a picture and a "shift": "waterplant", "tentenaki" and
// "parus".
template <class Kind>
HardPointer<BaseSprite> MakeShifted(const Element& xe, const Element& fallback, ZOrderBackground&)
{
    float shift = Float(fallback, "shift", xe);
    return Make<Kind>(Picture(fallback, xe), shift);
}

HardPointer<BaseSprite> MakeBridge(const Element& xe, const Element& fallback, ZOrderBackground&)
{
    int colls = Int(fallback, "colls", xe);
    int rows = Int(fallback, "rows", xe);
    float timeScale = Float(fallback, "timeScale", xe);
    float maxShift = Float(fallback, "maxShift", xe);
    // Bridge takes rows before colls.
    return Make<Bridge>(Picture(fallback, xe), maxShift, timeScale, rows, colls);
}

HardPointer<BaseSprite> MakeMeshLamps(const Element& xe, const Element& fallback, ZOrderBackground&)
{
    float ty = Float(fallback, "ty", xe);
    float tx = Float(fallback, "tx", xe);
    float timeScale = Float(fallback, "timeScale", xe);
    // The wire picture comes from "meshId"; "textureId" gives the lamp.
    UsingPointer<Render::Texture> wire = Picture(fallback, xe, "meshId");
    return Make<ChristmasMeshLamps>(Picture(fallback, xe), wire, timeScale, tx, ty);
}

HardPointer<BaseSprite> MakeContrajur(const Element& xe, const Element& fallback, ZOrderBackground&)
{
    int cols = Int(fallback, "cols", xe);
    return Make<Contrajur>(Picture(fallback, xe), cols);
}

HardPointer<BaseSprite> MakeGhost(const Element& xe, const Element& fallback, ZOrderBackground&)
{
    return Make<Prizrak>(Picture(fallback, xe));
}

// Whether the element's child holds a point; one without is reported.
bool HasPoint(const Element& xe, const char* child, const char* kind)
{
    Element list = xe->FindChildElement(child);
    // One "point" child is enough, and only the element's own child is checked, not the
    // fallback's.
    if (list == NULL || list->FindChildElement("point") == NULL) {
        ReportError(std::string(kind) + " without a \"" + child + "\"/\"point\": skipped");
        return false;
    }
    return true;
}

HardPointer<BaseSprite> MakeSnowLight(const Element& xe, const Element&, ZOrderBackground&)
{
    // Without a point, nothing is built and the empty pointer is returned.
    return HasPoint(xe, "points", "SnowLight") ? Make<SnowLight>(xe) : HardPointer<BaseSprite>();
}

HardPointer<BaseSprite> MakeWalkingShadow(const Element& xe, const Element&, ZOrderBackground&)
{
    return HasPoint(xe, "spline", "WalkingShadow") ? Make<WalkingShadow>(xe) : HardPointer<BaseSprite>();
}

HardPointer<BaseSprite> MakeSpriteVariable(const Element& xe, const Element& fallback, ZOrderBackground&)
{
    std::string name = Text(fallback, "name", xe);
    return Make<SpriteVariable>(Picture(fallback, xe), name);
}

HardPointer<BaseSprite> MakeRolShow(const Element& xe, const Element& fallback, ZOrderBackground&)
{
    std::string name = Text(fallback, "name", xe);
    // The mask comes from "maskId", the shown picture from "textureId".
    UsingPointer<Render::Texture> mask = Picture(fallback, xe, "maskId");
    return Make<SpriteRolShowVariable>(Picture(fallback, xe), mask, name);
}

} // namespace

// Names are matched as written, mixed case included. The template maker appears three times with
// different kinds.
void RegisterScenerySprites()
{
    ZOrderBackground::RegisterSpriteKind("HelloweenEyes", MakeEyes);
    ZOrderBackground::RegisterSpriteKind("UnderWaterLight", MakeUnderWaterLight);
    ZOrderBackground::RegisterSpriteKind("CristmasSmallLamp", MakeSmallLamp);
    ZOrderBackground::RegisterSpriteKind("MovingThing", MakeMovingThing);
    ZOrderBackground::RegisterSpriteKind("DustInLight", MakeDust);
    ZOrderBackground::RegisterSpriteKind("shadow", MakeShadow);
    ZOrderBackground::RegisterSpriteKind("waterplant", MakeShifted<Waterplant>);
    ZOrderBackground::RegisterSpriteKind("tentenaki", MakeShifted<Tentenaki>);
    ZOrderBackground::RegisterSpriteKind("parus", MakeShifted<Parus>);
    ZOrderBackground::RegisterSpriteKind("Bridge", MakeBridge);
    ZOrderBackground::RegisterSpriteKind("contrajur", MakeContrajur);
    ZOrderBackground::RegisterSpriteKind("ChristmasMeshLamps", MakeMeshLamps);
    ZOrderBackground::RegisterSpriteKind("Prizrak", MakeGhost);
    ZOrderBackground::RegisterSpriteKind("SnowLight", MakeSnowLight);
    ZOrderBackground::RegisterSpriteKind("WalkingShadow", MakeWalkingShadow);
    ZOrderBackground::RegisterSpriteKind("spriteVariable", MakeSpriteVariable);
    ZOrderBackground::RegisterSpriteKind("SpriteRolShowVariable", MakeRolShow);
}
