#pragma once

#include "Utilites/Color.h"
#include "Utilites/ObjectSmartPointer.h"
#include "controls/Control.h"
#include "controls/FrameControllers.h"
#include "controls/ParticleEffect.h"

#include <memory>
#include <string>
#include <vector>

namespace Render {
class RectangleTexture;
}

// An object of a layer that a script moves, scales, turns and hides every
// frame. Scripts see the fields as properties (x, y, scale, angle, rotX,
// rotY, isVisible, color) and call Do with a command.
class LayerObject : public Interface {
public:
    explicit LayerObject(const std::string& name) : _name(name) {}

    virtual void Draw() {}
    virtual void Update(float) {}
    virtual void Do(const std::string&) {}

    const std::string& GetName() const { return _name; }

    std::string _name;
    // Position inside the layer; for a picture, where its centre is.
    float _x = 0.0f;
    float _y = 0.0f;
    float _scale = 1.0f;
    float _angle = 0.0f; // degrees
    // The pivot of the turn, from the picture's centre in picture pixels.
    float _rotX = 0.0f;
    float _rotY = 0.0f;
    bool _isVisible = true;
    // For the scripts; drawing does not use it.
    Color _color;
};

// A picture: "#" + a resource id, or an image file. It stands with its
// lower-left corner at the layer's origin until a script moves it.
// Commands: "WrapH" and "WrapV" mirror it from then on.
class LoTexture : public LayerObject {
public:
    LoTexture(const std::string& name, const std::string& texture);
    ~LoTexture() override;

    void Draw() override;
    void Do(const std::string& command) override;

    bool IsFlippedH() const { return _flipH; }
    bool IsFlippedV() const { return _flipV; }

private:
    Render::RectangleTexture* _texture;
    // A texture read from a file for this object alone.
    std::unique_ptr<Render::RectangleTexture> _ownTexture;
    bool _flipH = false;
    bool _flipV = false;
};

// A private copy of a library particle effect, advanced while the object is
// visible and drawn at its position. Command: "Reset" starts it over there.
class LoEffect : public LayerObject {
public:
    LoEffect(const std::string& name, const std::string& effect);

    void Draw() override;
    void Update(float dt) override;
    void Do(const std::string& command) override;

    const ParticleEffect& GetEffect() const { return _effect; }

private:
    ParticleEffect _effect;
};

class AnimLayer : public Interface {
public:
    explicit AnimLayer(const std::string& name) : _name(name) {}

    // The object of that name, or null.
    LayerObject* getObject(const std::string& name) const;

    const std::string& GetName() const { return _name; }

    bool _isVisible = true;
    std::string _name;
    std::vector<HardPointer<LayerObject>> _objects;
    float _x = 0.0f;
    float _y = 0.0f;
    float _scale = 1.0f;
};

class LayerSet : public Interface {
public:
    explicit LayerSet(const std::string& name) : _name(name) {}

    // The layer of that name, or null.
    AnimLayer* getLayer(const std::string& name) const;

    const std::string& GetName() const { return _name; }

    std::string _name;
    std::vector<HardPointer<AnimLayer>> _layers;
};

// Runs a layer set each frame in the controller phase: every object's
// Update, then the script's "AnimationDo"(dt). It is finished once its
// control (and with it the set) is gone.
class LayeredAnimationPlayer : public Core::FrameController {
public:
    // Calls the script's "AnimationReset".
    explicit LayeredAnimationPlayer(const WeakPointer<LayerSet>& layers);

    void Update(float dt) override;
    bool IsFinished() override { return !_layers.IsAlive(); }

private:
    WeakPointer<LayerSet> _layers;
};

// A cut-out animation driven by a script: the layer set of "mults.xml" (the
// root's first "LayerSet", its "Layer"s with their "Texture" and "Effect"
// objects), published to the scripts as the global table named after the
// set, animated by "mult.lua" through "AnimationInit" and "AnimationDo", and
// drawn clipped to 300 x 250 units. It always stands at (70, 520).
// Destroying it ends its player and sets the table to nil.
class LayeredAnimation : public MouseTransparentControl {
public:
    LayeredAnimation(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~LayeredAnimation() override;

    void Draw() override;
    // Nothing: the player runs the set.
    void Update(float dt) override;

    const HardPointer<LayerSet>& GetLayers() const { return _layers; }

private:
    void ReadLayers();

    HardPointer<LayerSet> _layers;
};
