#pragma once

#include "aquarium/LightRay.h"
#include "controls/Control.h"
#include "controls/MousePosRememberer.h"
#include "render/Texture.h"

#include <memory>
#include <vector>

// A rotating sunburst: a fan of thin rays around the control's position
// that shows for a while after random pauses. Child "texture" ("textureId"),
// optional "size" ("width", "height"; the picture's size by default) and
// optional "rays" ("number" 4, "visible_time" 2.5, "no_visible_time_min" 5.5,
// "no_visible_time_max" 20.5; without the child 44 rays shown for 2 s).
// Nothing is drawn while hidden.
class LightRaysControl : public MouseTransparentControl, public MousePosRememberer {
public:
    LightRaysControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    bool IsShown() const { return _visible; }
    int GetRayCount() const { return static_cast<int>(_rays.size()); }

private:
    struct Ray {
        float startAngle;
        float periods[10];
    };
    void ReadRays(const WeakPointer<XmlElement>& rays);

    UsingPointer<Render::Texture> _texture;
    int _width;
    int _height;
    float _visibleTime;
    float _minHiddenTime;
    float _maxHiddenTime;
    bool _visible;
    float _phaseTimer;
    float _angle;
    std::vector<Ray> _rays;
};

// Sun rays falling into the scene from a point above the screen, made and
// aged by the rules of a tank's sunlight, without sparkles. Child "rays"
// ("minAngle", "maxAngle", "minX", "maxX", "minY") and the children "usual"
// and "upgraded" ("maxCount", "maxY") of the element.
class LightRaysGameBackGround : public MouseTransparentControl {
public:
    LightRaysGameBackGround(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    const LightRayField& GetRays() const { return *_rays; }

private:
    std::unique_ptr<LightRayField> _rays;
};
