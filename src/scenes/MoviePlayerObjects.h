#pragma once

#include "Utilites/UsingPointer.h"
#include "controls/AnimationService.h"
#include "controls/ParticleEffect.h"
#include "render/Animation.h"
#include "render/Texture.h"
#include "scenes/MoviePlayerObject.h"

#include <memory>

namespace Render {
class RectangleTexture;
}
class VoiceSyncPlayer;

// A still picture ("resId": a texture id) drawn whole at the origin.
class MoviePlayerPicture : public MoviePlayerStaticObject {
public:
    MoviePlayerPicture(const WeakPointer<XmlElement>& object, int frameCount);
    void Draw() override;

private:
    UsingPointer<Render::Texture> _texture;
};

// A scene text ("resId") rendered once into a texture for its "width" and
// "align" ("left", "right" or "center").
class MoviePlayerText : public MoviePlayerStaticObject {
public:
    MoviePlayerText(const WeakPointer<XmlElement>& object, int frameCount);
    ~MoviePlayerText() override;
    void Draw() override;

    const Render::RectangleTexture* GetTexture() const { return _texture.get(); }

private:
    std::unique_ptr<Render::RectangleTexture> _texture;
};

// A frame animation ("resId") stepped at the "fps" track's rate, looped
// forward or ping-pong, optionally flipped and scaled. With "syncVoice" it is
// a talking face instead: its voice player starts the voices its script asks
// for and shows the mouth frame of the voice's loudness.
class MoviePlayerAnimation : public MoviePlayerDynamicObject {
public:
    MoviePlayerAnimation(const WeakPointer<XmlElement>& object, int frameCount);
    ~MoviePlayerAnimation() override;

    void Draw() override;
    void Advance(float dt) override;
    void Start() override;
    void Stop() override;
    void SetVoiceSyncs(const std::map<float, std::string>& syncs) override;

    VoiceSyncPlayer* GetVoicePlayer() const { return _voicePlayer.get(); }
    VariableSpeedAnimationService* GetFramePlayer() const { return _framePlayer.get(); }
    // Tests give the voice player a spectrum of their own.
    void SetVoicePlayer(std::unique_ptr<VoiceSyncPlayer> player);

private:
    AnimationInterpolator& Tracks() { return static_cast<AnimationInterpolator&>(*_interpolator); }

    UsingPointer<Render::Animation> _animation;
    std::unique_ptr<VariableSpeedAnimationService> _framePlayer;
    std::unique_ptr<VoiceSyncPlayer> _voicePlayer;
    bool _pingpong;
    bool _syncVoice;
    bool _flip;
    float _scale;
};

// A particle effect ("resId" of the effect library) whose emitter follows
// the "emitterPosX" and "emitterPosY" tracks in scene space.
class MoviePlayerEffect : public MoviePlayerDynamicObject {
public:
    MoviePlayerEffect(const WeakPointer<XmlElement>& object, int frameCount);

    void Draw() override;
    void Advance(float dt) override;
    void Start() override;
    void Stop() override;

    const ParticleEffect& GetEffect() const { return _effect; }

private:
    EffectInterpolator& Tracks() { return static_cast<EffectInterpolator&>(*_interpolator); }

    ParticleEffect _effect;
};
