#pragma once

#include "Utilites/RandomizedValue.h"
#include "Utilites/SplinePath.h"
#include "Utilites/UsingPointer.h"
#include "controls/Control.h"
#include "controls/MessageReceiver.h"
#include "render/Texture.h"

#include <vector>

// Bubbles of the load and main screens: each rises, sways less and less,
// grows and fades over its life and then starts again from its origin. They
// stand still until the message "run".
//
// XML: the child "messageReceiver" (name), the child "textures" with
// "texture" elements ("id"), the child "bubbles" with "bubble" elements:
// "x", "y" (required), "varX", "varY", and the randomized values
// "amplitude"/"varAmplitude", "time"/"varTime" (life in seconds),
// "speed"/"varSpeed" (units a second upwards), "size"/"varSize" (each
// variation 0 when missing).
class BubblesLoadScreen : public MouseTransparentControl, public MessageReceiver {
public:
    class Bubble {
    public:
        // The texture index is drawn below textureCount (0 without
        // textures); the alpha curves are the control's.
        Bubble(const WeakPointer<XmlElement>& xe, int textureCount, const SplinePath<float>& firstLifeAlpha,
            const SplinePath<float>& laterLifeAlpha);

        void Update(float dt);

        float GetX() const { return _x; }
        float GetY() const { return _y; }
        float GetSize() const { return _currentSize; }
        float GetAlpha() const { return _alpha; }
        float GetAge() const { return _age; }
        float GetLife() const { return _life.GetValue(); }
        int GetTextureIndex() const { return _textureIndex; }
        bool IsFirstLife() const { return _isFirstLife; }

    private:
        struct Origin {
            float x;
            float y;
            float rangeX;
            float rangeY;
            float rolledX;
            float rolledY;
            void Roll();
        };

        void Respawn();
        void SetSizeCurve(float first, float second, float third);

        int _textureCount;
        int _textureIndex;
        Origin _origin;
        float _x;
        float _y;
        RandomizedValue _amplitude;
        float _phase;
        RandomizedValue _life;
        RandomizedValue _speed;
        RandomizedValue _size;
        float _currentSize;
        SplinePath<float> _sizeCurve;
        float _age;
        float _alpha;
        const SplinePath<float>* _firstLifeAlpha;
        const SplinePath<float>* _laterLifeAlpha;
        bool _isFirstLife;
    };

    BubblesLoadScreen(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;

    bool IsRunning() const { return _running != 0; }
    const std::vector<Bubble>& GetBubbles() const { return _bubbles; }

private:
    int _running;
    std::vector<UsingPointer<Render::Texture>> _textures;
    std::vector<Bubble> _bubbles;
    SplinePath<float> _firstLifeAlpha;
    SplinePath<float> _laterLifeAlpha;
};
