#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/SplinePath.h"
#include "Utilites/UsingPointer.h"
#include "render/Texture.h"

class XmlElement;

// One picture of a device that follows the tank's light: a dark-only
// ("texture_dark"), lit-only ("texture_light") or always-shown ("texture",
// "rotate3D") picture at "x", "y", faded in with the device's turn-on level.
// An "additive" picture flickers, up to "maxAddAlpha".
class DarkOrLightTexture : public Interface {
public:
    enum Mode { DARK = 0, LIGHT = 1, ALWAYS = 2 };

    explicit DarkOrLightTexture(const WeakPointer<XmlElement>& xe);

    // With the weights of the dark and the lit look; at the origin instead
    // of the picture's place when asked.
    virtual void Draw(float dark, float light, bool atOrigin);
    virtual void Update(float dt);
    // The turn-on level 0..1.
    void SetLightLevel(float t);

    int GetMode() const { return _mode; }
    float GetAlpha() const { return _alpha; }
    // The alpha the picture is drawn with (0: not drawn).
    float GetDrawAlpha(float dark, float light) const;

protected:
    const FPoint& GetPosition() const { return _position; }

private:
    UsingPointer<Render::Texture> _texture;
    int _mode;
    SplinePath<FPoint> _positionTrack;
    SplinePath<float> _alphaTrack;
    FPoint _position;
    float _alpha;
    bool _isAdditive;
    float _maxAddAlpha;
    float _time;
};

// A filter's picture that turns about its pivot ("pivotX", "pivotY") at
// "speed" turns per second, seen tilted by "angleX" and "angleY" degrees.
class DarkOrLightRotate3D : public DarkOrLightTexture {
public:
    explicit DarkOrLightRotate3D(const WeakPointer<XmlElement>& xe);

    void Draw(float dark, float light, bool atOrigin) override;
    void Update(float dt) override;

    float GetPhase() const { return _phase; }

private:
    int _pivotX;
    int _pivotY;
    float _speed;
    float _angleX;
    float _angleY;
    float _phase;
};
