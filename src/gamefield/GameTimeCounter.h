#pragma once

#include "Utilites/Color.h"
#include "Utilites/UsingPointer.h"
#include "controls/Control.h"
#include "controls/ParticleEffect.h"
#include "render/Texture.h"

#include <vector>

namespace Render {
class TextureMesh;
}

// The level timer: layers of pictures that show the share of the level time
// left (the progress, 1 at the start, 0 when the time is up). A bar layer is
// cut from the top as the time runs down; a marker layer travels along its
// points, taking their colours on the way, and during the last "hide share"
// of the time it stays on its last point, shrinks and fades out. While the
// shine is on, a pulsing glow follows the marker layers that allow it and a
// sound ticks once per period. Bubbles ("TimerBubbles", at the control's
// origin) rise inside the bar for as long as the timer lives, cut off with
// it; the global particle observer advances them.
//
// The game field owns one, built from its child "GameTimeCounter", and sets
// its progress and shine; a UI file may hold one too.
class GameTimeCounter : public MouseTransparentControl {
public:
    GameTimeCounter(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~GameTimeCounter() override;

    void Draw() override;
    void Update(float dt) override;

    // 0 .. 1; a value outside is a failed check and is brought into range.
    void SetProgress(float progress);
    float GetProgress() const { return _progress; }

    bool IsShining() const { return _isShining; }
    void SetShining(bool shining) { _isShining = shining; }
    float GetShinePhase() const { return _shinePhase; }
    void SetShinePhase(float phase) { _shinePhase = phase; }
    float GetShinePeriod() const { return _shinePeriod; }
    // Off, with the next tick a quarter period after the shine is switched
    // on again.
    void SwitchShineOff();

    float GetHideShare() const { return _hideShare; }

    // The bar never shrinks below this height while it fades out.
    static constexpr int MIN_BAR_HEIGHT = 7;

private:
    struct PathPoint {
        int x;
        int y;
        Color color;
    };
    struct Layer {
        UsingPointer<Render::Texture> texture;
        int x = 0;
        int y = 0;
        int count = 1;
        int stepX = 0;
        int stepY = 0;
        bool isBar = false;
        std::vector<PathPoint> points;
        bool canShine = false;
    };

    void ReadLayer(const WeakPointer<XmlElement>& layerXml);
    void DrawBar(Layer& layer, int x, int y);
    void DrawMarker(Layer& layer);
    void DrawMarkerOnPath(Layer& layer);
    void DrawHidingMarker(Layer& layer);
    void DrawShine();
    void MoveShineTo(int markerY);

    std::vector<Layer> _layers;
    float _hideShare;
    float _progress = 0.0f;
    float _minScale;
    EffectList _particleEffects;
    float _shinePhase = 0.75f;
    HardPointer<Render::TextureMesh> _shineMesh;
    float _shinePeriod = 1.0f;
    bool _isShining = false;
};
