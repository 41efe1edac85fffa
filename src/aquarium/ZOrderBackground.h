#pragma once

#include "Utilites/Color.h"
#include "Utilites/CyclicFloat.h"
#include "Utilites/ObjectSmartPointer.h"
#include "controls/Sprites.h"

#include <map>
#include <string>
#include <vector>

class XmlElement;
class ZOrderBackground;

// Builds one scenery sprite from its element; a setting the element lacks
// comes from the fallback element (the layer's latest "def_layer_params",
// before any the layer's first child), where it is required.
using BackgroundSpriteCreator = HardPointer<BaseSprite> (*)(const WeakPointer<XmlElement>& xe,
    const WeakPointer<XmlElement>& fallback, ZOrderBackground& background);

// The scenery behind a tank's clients: layers of sprites built from the
// template "<tank type> Background", in which ".tankId." stands for the
// tank's id. The root's "fogColor" is the tank's fog colour; each child is a
// layer. A layer named "layerIfLight" shows its sprites while the tank's
// light is on and those inside its "else" elements while it is off, and
// cross-fades from the dark look to the lit one while the light comes on.
// "def_layer_params" elements hold settings for the sprites after them in
// their layer (their children are sprites of the layer too).
class ZOrderBackground {
public:
    ZOrderBackground();
    virtual ~ZOrderBackground();
    ZOrderBackground(const ZOrderBackground&) = delete;
    ZOrderBackground& operator=(const ZOrderBackground&) = delete;

    // The layers of the tank; a missing template (reported by the library)
    // leaves none.
    void LoadBackground(const std::string& tankName);

    // The sprites shown advance; hidden ones stand still.
    void UpdateBackground(float dt);
    void DrawPlain();
    // The dark sprites of light-dependent layers at the dark weight, the lit
    // ones over them at the light weight; both weights 0 .. 1.
    void DrawFading(float alphaDark, float alphaLight);

    bool IsLightOn() const { return _isLightOn; }
    void SetLightOn(bool isOn) { _isLightOn = isOn; }
    const Color& GetFogColor() const { return _fogColor; }
    CyclicFloat& GetShadowPhaseA() { return _shadowPhaseA; }
    CyclicFloat& GetShadowPhaseB() { return _shadowPhaseB; }

    struct Layer {
        bool isLightDependent = false;
        std::vector<HardPointer<BaseSprite>> mainSprites;
        std::vector<HardPointer<BaseSprite>> darkSprites;
    };
    const std::vector<Layer>& GetLayers() const { return _layers; }

    // The sprite kinds by element name; more kinds join with their issues.
    static void RegisterSpriteKind(const std::string& name, BackgroundSpriteCreator creator);

private:
    struct LayerWalk;
    Layer BuildLayer(const WeakPointer<XmlElement>& layerXml);
    void WalkElements(LayerWalk& walk, const WeakPointer<XmlElement>& first,
        std::vector<HardPointer<BaseSprite>>& target);
    void AddSprite(LayerWalk& walk, const WeakPointer<XmlElement>& xe, std::vector<HardPointer<BaseSprite>>& target);
    static std::map<std::string, BackgroundSpriteCreator>& SpriteKinds();

    std::vector<Layer> _layers;
    CyclicFloat _shadowPhaseA;
    CyclicFloat _shadowPhaseB;
    bool _isLightOn;
    Color _fogColor;
};

// The kinds the control framework has: "sprite", "EffectPlayer",
// "rotation", "bubbles" and "walk_contrajur". Called once at start-up.
void RegisterBackgroundSprites();
// The tank's own scenery kinds: glow and dust, swaying meshes, the ghost,
// snow and walking shadow, and the pictures a player's variable shows.
void RegisterScenerySprites();
