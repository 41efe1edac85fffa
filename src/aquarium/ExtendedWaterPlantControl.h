#pragma once

#include "Utilites/Point.h"
#include "Utilites/UsingPointer.h"
#include "aquarium/BottomControl.h"
#include "controls/ParticleEffect.h"
#include "storage/PermanentVariable.h"

#include <memory>
#include <string>
#include <vector>

class WaterPlantLayer;

// A water plant or decoration of a tank: a stack of picture layers drawn
// over each other on the sand (swaying meshes, turning parts, glints, parts
// that fade in and out, invisible hit shapes and the fish effect). A plant
// with a "disallowed" child belongs to the player: it can be dragged,
// mirrored, placed and sold, and is saved with the tank; one without it is
// scenery, fixed in place, deaf to the mouse and never saved.
//
// A quick click on a placeable plant (or the tank's "start fear effect")
// sends fish to it: to its fear point when it has a "fear" zone, else
// straight to the plant. Its fish effect ("startEffect") plays when a fish
// touches it; "actionTime" seconds later the fish near it run away.
//
// Element (besides those of BottomControl): "canBeMirrored", "mirror"
// (bools, default false), the layer lists "layers" and "mirrored" (drawn
// instead while mirrored), "disallowed" ("centerX", "centerY": where the
// refusal sign shows while the plant is held over a place it may not stand),
// "fear" ("x", "y", "angle", "arc": where frightened fish go and the way
// they face), "createInDragging" (made under the mouse, held, not yet paid
// for) and "simple" (start the fish effect at once).
class ExtendedWaterPlantControl : public BottomControl {
public:
    // The fade cycle of a layer that appears now and then: hidden, fading
    // in, visible, fading out. The hidden and visible times vary by up to
    // "variety" from one cycle to the next.
    class Visible : public Interface {
    public:
        // Required attributes "visible", "hide", "change" and "variety".
        explicit Visible(const WeakPointer<XmlElement>& xe);
        Visible(float visible, float hide, float change, float variety);

        void Update(float dt);
        // 0 hidden, rising to 1 over the fade in, 1 visible, falling to 0.
        float GetAlpha() const;
        float GetCountdown() const { return _countdown; }
        float GetVisibleTime() const { return _visibleTime; }
        float GetHideTime() const { return _hideTime; }

    private:
        void StartCycle();

        float _visible;
        float _hide;
        float _change;
        float _variety;
        float _visibleTime;
        float _hideTime;
        float _countdown;
    };

    // How long the plant refuses another effect start.
    static constexpr float EFFECT_COOLDOWN = 0.5f;
    // The longest drag that still counts as a click.
    static constexpr float CLICK_TIME = 0.1f;

    ExtendedWaterPlantControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~ExtendedWaterPlantControl() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    // "InsertWaterPlantControl" with "item", the resting place "x", "y" and
    // "mirror" "true" when mirrored. Nothing for a fixed plant or for a
    // bought item the player is still placing. A plant the player holds (or
    // dropped on the shop, which has not answered yet) is saved where it
    // rests, so that a commit during the drag keeps it.
    HardPointer<XmlElement> SaveState() override;
    std::string GetControlTemplateName() override;
    float GetX() override;
    float GetY() override;
    // The largest right edge and top of the layers in use, scaled.
    float GetWidth() override;
    float GetHeight() override;
    bool IsUnderMouse() override;
    // "mirror", "start fear effect", "startEffect", "is effect?" and the
    // drag commands of BottomControl.
    bool HandleCommand(const std::string& command) override;
    bool IsOpaqueAt(int x, int y) override;

    bool IsMirrored() const { return _isMirrored; }
    bool IsFixed() const { return _isFixed; }
    bool IsBeingPlaced() const { return _isBeingPlaced; }
    bool HasFear() const { return _hasFear; }
    float GetCooldown() const { return _cooldown; }
    float GetDragTime() const { return _dragTime; }
    const std::string& GetFishEffectName() const { return _fishEffectName; }
    const EffectList& GetFishEffects() const { return _fishEffects; }
    // The layers drawn now: the mirrored ones while mirrored, if any.
    const std::vector<std::unique_ptr<WaterPlantLayer>>& GetLayersInUse() const;

private:
    using Layers = std::vector<std::unique_ptr<WaterPlantLayer>>;

    // Construction.
    void ReadLayers(const WeakPointer<XmlElement>& list, Layers& layers);
    void ReadFear(const WeakPointer<XmlElement>& fear);
    void PlaceUnderMouse();
    int GetUnscaledWidth() const;

    // Commands.
    bool Mirror();
    bool StartFearEffect();
    bool StartEffectCommand();
    bool StartFishEffect();
    void SendFearOrder();
    void SendPleaseOrder();
    void SendToTank(const std::string& message);
    bool IsClick();

    // Update and drawing.
    void UpdateAction(float dt);
    void DrawDeveloperBand(float width);
    void DrawRefusal(const Point& footCorner, float scale);

    Layers _layers;
    Layers _mirroredLayers;
    bool _isMirrored;
    bool _canBeMirrored;
    bool _isFixed;
    // Made as a purchase under the mouse; not the player's until dropped.
    bool _isBeingPlaced;
    Point _disallowedCenter;
    bool _hasFear;
    Point _fearPoint;
    float _fearAngle;
    float _fearArc;
    std::string _fishEffectName;
    Point _fishEffectPos;
    EffectList _fishEffects;
    float _actionTime;
    float _actionCountdown;
    float _cooldown;
    bool _fearSent;
    float _dragTime;
    UsingPointer<Render::Texture> _refusalTexture;
    HardPointer<PermanentVariableOrDef<Global, bool>> _developerView;
};

// A plant of the player's tank as it was saved: "item" names the shop item,
// whose template "<item>ControlTemplate" describes the plant; it stands at
// "x", "y" (its resting place) and "mirror" tells whether it is mirrored.
class InsertWaterPlantControl : public ExtendedWaterPlantControl {
public:
    // The control registry's creator: an element without "item", with an
    // item whose template is no water plant, or with a place far outside
    // any tank is reported and builds nothing, so that the tank keeps the
    // element as it was read.
    static HardPointer<Control> Create(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    // The plant element: the item's template with the place and mirror of
    // the saved element.
    InsertWaterPlantControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& plant);
};
