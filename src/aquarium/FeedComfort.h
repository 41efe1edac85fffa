#pragma once

#include "Utilites/CyclicFloat.h"
#include "Utilites/FPoint.h"
#include "Utilites/Point.h"
#include "Utilites/SplinePath.h"
#include "Utilites/UsingPointer.h"
#include "aquarium/BaseComfort.h"
#include "controls/MessageReceiver.h"
#include "controls/ParticleEffect.h"
#include "render/Texture.h"
#include "render/TextureMesh.h"

#include <memory>

class Kroshki;

// The feeder of a tank: a food box hanging on a rope (a pendulum about its
// pivot) or on chains. Bought while shown, it slides down from above its
// place pouring food, bounces on arrival and then keeps swinging (rope) or
// swaying (chains); crumbs move inside it. Fish that want to eat ask it for
// their target with the query "get fish point" (answered "x,y" from its
// child "fishPos").
//
// Settings: "textures" ("backId", "frontId", "ropeUp", and "ropeId" with
// "physModel" ("xCenter", "yCenter", "ropeUp", "ropeWidth", "ropeOnTop",
// "maxAngle") for a rope or "chainsId" with "ropeOnTop" for chains),
// "position", "kroshki" ("shift", "textureId", "x", "y"), "effects"
// ("staticEffect" or "name", "x", "y"). Without rope or chains (reported)
// the box alone is drawn.
class FeedComfort : public BaseComfort, public MessageReceiver {
public:
    FeedComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId);
    ~FeedComfort() override;

    void Start() override;
    void Update(float dt) override;
    void Draw();

    std::string QueryMessage(const std::string& message) override;

    const Point& GetCurrentPos() const { return _currentPos; }
    const FPoint& GetHangPoint() const { return _hangPoint; }
    bool IsSettled() const { return _isSettled; }
    bool IsBouncing() const { return _isBouncing; }
    bool IsChainMode() const { return _isChainMode; }
    float GetSwingAmplitude() const { return _swingAmplitude; }
    // The rope's swing angle now, degrees (0 on chains).
    float GetSwingAngle() const;

private:
    void ReadLook(const WeakPointer<XmlElement>& xe);
    void ReadHanging(const WeakPointer<XmlElement>& xe, const WeakPointer<XmlElement>& textures);
    void BuildRope();
    void BuildCrumbs();
    void SetSwingTrack(float amplitude);
    void SetBobTrack(float amplitude);
    void StopPouring();
    void PlaceRopeNodes(float factor);
    void UpdateRope(float dt);
    void SwingSettled();
    void UpdateChains(float dt);
    void SwayChains(float dt);
    void MoveRow(int row, const FPoint& left, const FPoint& right);
    void DrawRope(const FPoint& at);
    void DrawBox(float angle);

    Point _fishPoint;
    std::unique_ptr<Render::TextureMesh> _ropeMesh;
    UsingPointer<Render::Texture> _ropeTexture;
    UsingPointer<Render::Texture> _backTexture;
    UsingPointer<Render::Texture> _frontTexture;
    std::unique_ptr<Kroshki> _crumbs;
    UsingPointer<Render::Texture> _crumbsTexture;
    float _crumbsShift;
    Point _crumbsPos;
    EffectList _effects;
    std::string _effectName;
    Point _effectPos;
    Point _homePos;
    Point _currentPos;
    FPoint _hangPoint;
    FPoint _pivot;
    float _ropeUp;
    float _ropeWidth;
    float _y;
    SplinePath<float> _bobTrack;
    SplinePath<float> _chainBounceTrack;
    SplinePath<float> _ropeBounceTrack;
    SplinePath<float> _swingTrack;
    float _swingAmplitude;
    CyclicFloat _swingCycle;
    float _bounceProgress;
    float _bobCountdown;
    bool _isSettled;
    bool _isBouncing;
    bool _isChainMode;
    bool _ropeOnTop;
    bool _effectsStopped;
};

// "x,y" of a point, both decimal, no blanks: the answer to "get fish point".
std::string FishPointAnswer(const Point& point);
