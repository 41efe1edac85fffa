/*
 * Builds a tank's background from the template named after the tank's type, one layer per
 * top-level child, and updates and draws those layers in order. Sprites are made by creators
 * registered per element name, so RegisterSpriteKind must run before LoadBackground. A
 * "layerIfLight" layer holds a lit set and, from its "else" children, a dark set. UpdateBackground
 * and DrawPlain use the set matching _isLightOn, while DrawFading draws both with the given
 * alphas.
 */
#include "aquarium/ZOrderBackground.h"

#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Math.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

namespace {

void UpdateSprites(std::vector<HardPointer<BaseSprite>>& sprites, float dt)
{
    for (const HardPointer<BaseSprite>& sprite : sprites) {
        sprite->Update(dt);
    }
}

void DrawSprites(std::vector<HardPointer<BaseSprite>>& sprites)
{
    for (const HardPointer<BaseSprite>& sprite : sprites) {
        sprite->Draw();
    }
}

// Each alpha push is popped after drawing, so the alpha does not reach the next layer.
void DrawSprites(std::vector<HardPointer<BaseSprite>>& sprites, float alpha)
{
    Render::device.PushAlpha(alpha);
    DrawSprites(sprites);
    Render::device.PopAlpha();
}

} // namespace

// The state of one layer's walk: the fallback element in force (never
// given back: a "def_layer_params" holds for the rest of its layer).
struct ZOrderBackground::LayerWalk {
    Layer layer;
    WeakPointer<XmlElement> fallback;
    bool isLayerIfLight;
};

// The fog color is opaque white until a background is loaded.
ZOrderBackground::ZOrderBackground()
    : _shadowPhaseA(7.0f), _shadowPhaseB(3.0f), _isLightOn(false), _fogColor(255, 255, 255, 255)
{
}

ZOrderBackground::~ZOrderBackground() = default;

std::map<std::string, BackgroundSpriteCreator>& ZOrderBackground::SpriteKinds()
{
    // The map is made on first use, so kinds can be registered from any static initializer
    // regardless of order.
    static std::map<std::string, BackgroundSpriteCreator> kinds;
    return kinds;
}

void ZOrderBackground::RegisterSpriteKind(const std::string& name, BackgroundSpriteCreator creator)
{
    // Registering a name again replaces its creator.
    SpriteKinds()[name] = creator;
}

void ZOrderBackground::LoadBackground(const std::string& tankName)
{
    // The layers are cleared first, so a tank without a template ends with no layers, while the
    // fog color from the previous background stays.
    _layers.clear();
    std::string tankType = PermanentStorage::GetLocalString(tankName + " Tank Type");
    const std::string name = tankType + " Background";
    HardPointer<XmlElement> background = TemplateLib::CopyTemplate(name, true);
    if (!TemplateLib::HasTemplate(name)) {
        // Reported by the library: a tank without scenery.
        return;
    }
    // The tank's name is set as the ".tankId." text parameter before any layer is built from the
    // copy.
    TemplateLib::SetTextParameter(background, ".tankId.", tankName);
    for (WeakPointer<XmlElement> layer = background->GetFirstChildElement(); layer != NULL;
         layer = layer->GetNextElement()) {
        _layers.push_back(BuildLayer(layer));
    }
    _fogColor = background->GetColorAttribute("fogColor");
}

ZOrderBackground::Layer ZOrderBackground::BuildLayer(const WeakPointer<XmlElement>& layerXml)
{
    LayerWalk walk;
    walk.isLayerIfLight = layerXml->RefName() == "layerIfLight";
    walk.layer.isLightDependent = walk.isLayerIfLight;
    WeakPointer<XmlElement> first = layerXml->GetFirstChildElement();
    // Until a "def_layer_params" appears, the layer's first child serves as the fallback passed to
    // creators.
    walk.fallback = first;
    WalkElements(walk, first, walk.layer.mainSprites);
    return std::move(walk.layer);
}

void ZOrderBackground::WalkElements(LayerWalk& walk, const WeakPointer<XmlElement>& first,
    std::vector<HardPointer<BaseSprite>>& target)
{
    for (WeakPointer<XmlElement> xe = first; xe != NULL; xe = xe->GetNextElement()) {
        const std::string& name = xe->RefName();
        if (name == "def_layer_params") {
            walk.fallback = xe;
            // A "def_layer_params" is not a sprite: its children are read into the same set as its
            // siblings.
            WalkElements(walk, xe->GetFirstChildElement(), target);
        } else if (name == "else") {
            // An "else" outside a light-dependent layer is reported and still
            // read as one.
            Assert(walk.isLayerIfLight);
            // Children of "else", including nested parameter blocks, go to the dark set.
            WalkElements(walk, xe->GetFirstChildElement(), walk.layer.darkSprites);
        } else {
            AddSprite(walk, xe, target);
        }
    }
}

void ZOrderBackground::AddSprite(LayerWalk& walk, const WeakPointer<XmlElement>& xe,
    std::vector<HardPointer<BaseSprite>>& target)
{
    std::map<std::string, BackgroundSpriteCreator>::const_iterator kind = SpriteKinds().find(xe->RefName());
    if (kind == SpriteKinds().end()) {
        HtmlLog::Instance().Write("Background sprite '" + xe->RefName() + "' is not known; skipped");
        Assert(false);
        return;
    }
    HardPointer<BaseSprite> sprite = kind->second(xe, walk.fallback, *this);
    // A creator that returns null drops the sprite without a log line here.
    if (sprite == NULL) {
        return;
    }
    // Every sprite gets the element's point as its position, even kinds that ignore it.
    Point at = xe->ReadPoint();
    sprite->SetPosition(at.x, at.y);
    target.push_back(sprite);
}

void ZOrderBackground::UpdateBackground(float dt)
{
    _shadowPhaseA.Add(Math::random(2.0f) * dt);
    _shadowPhaseB.Add(Math::random(2.0f) * dt);
    for (Layer& layer : _layers) {
        // Only the shown set moves, so the hidden set of a light-dependent layer stays frozen
        // until the light changes.
        UpdateSprites(!layer.isLightDependent || _isLightOn ? layer.mainSprites : layer.darkSprites, dt);
    }
}

void ZOrderBackground::DrawPlain()
{
    for (Layer& layer : _layers) {
        DrawSprites(!layer.isLightDependent || _isLightOn ? layer.mainSprites : layer.darkSprites);
    }
}

void ZOrderBackground::DrawFading(float alphaDark, float alphaLight)
{
    Assert(0 <= alphaDark && alphaDark <= 1);
    Assert(0 <= alphaLight && alphaLight <= 1);
    for (Layer& layer : _layers) {
        if (!layer.isLightDependent) {
            DrawSprites(layer.mainSprites);
            continue;
        }
        // The dark set is drawn beneath the lit one. Both are drawn here, although
        // UpdateBackground moves only one of them.
        DrawSprites(layer.darkSprites, alphaDark);
        DrawSprites(layer.mainSprites, alphaLight);
    }
}
