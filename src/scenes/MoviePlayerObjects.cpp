/*
 * Builds and runs the four kinds of scene object read from a scene's XML: a still picture, a
 * rendered text, a frame animation and a particle effect. Each constructor checks the element's
 * name, loads its resource by "resId" and sets the base's _interpolator, which Tracks() later
 * casts back to the kind's own interpolator. Advance steps a dynamic kind's content, Start and
 * Stop begin and end its playing, and Draw paints the content at the origin. An animation either
 * steps frames with a frame player or, with "syncVoice", hands its stepping, drawing and voice
 * syncs to a voice player.
 */
#include "scenes/MoviePlayerObjects.h"

#include "Utilites/Assert.h"
#include "controls/EffectLibrary.h"
#include "render/OldTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "scenes/MovieEditorResMgr.h"
#include "scenes/VoiceSyncPlayer.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <cmath>

namespace {

// Play modes of the frame player.
const int LOOPED = 4;
const int PINGPONG_LOOPED = 6;

} // namespace

MoviePlayerPicture::MoviePlayerPicture(const WeakPointer<XmlElement>& object, int frameCount)
    : MoviePlayerStaticObject(object)
{
    Assert(object->GetName() == "picture");
    _texture = ResourceManager::GetTexture(object->GetAttributeValue("resId"));
    // Each kind sets _interpolator in its own constructor, since the interpolator is given this
    // object.
    _interpolator = HardPointer<ObjectInterpolator>(new PictureInterpolator(object, this, frameCount));
}

void MoviePlayerPicture::Draw()
{
    // A texture that could not be found draws nothing.
    if (_texture) {
        _texture->Draw(0, 0);
    }
}

MoviePlayerText::MoviePlayerText(const WeakPointer<XmlElement>& object, int frameCount)
    : MoviePlayerStaticObject(object)
{
    Assert(object->GetName() == "text");
    const std::string id = object->GetAttributeValue("resId");
    const int width = object->GetIntAttribute("width");
    const int align = Render::TextAlignByName(object->GetAttributeValue("align"));
    _interpolator = HardPointer<ObjectInterpolator>(new PictureInterpolator(object, this, frameCount));
    WeakPointer<MovieEditorTextResource> text = MovieEditorResMgr::GetText(id);
    // Without a text resource of that id the texture stays empty and Draw returns at once; the
    // text is rendered only here, so its width and alignment are fixed from this point on.
    if (text != NULL) {
        _texture = MovieTextRendering::RenderText(*text, width, align);
    }
}

MoviePlayerText::~MoviePlayerText() = default;

void MoviePlayerText::Draw()
{
    if (!_texture) {
        return;
    }
    Render::device.BindTexture(*_texture);
    _texture->DrawAt(0, 0);
}

MoviePlayerAnimation::MoviePlayerAnimation(const WeakPointer<XmlElement>& object, int frameCount)
    : MoviePlayerDynamicObject(object)
    , _pingpong(false)
    , _syncVoice(false)
    , _flip(false)
    , _scale(1.0f)
{
    Assert(object->GetName() == "animation");
    _pingpong = object->GetBoolAttribute("pingpong");
    _flip = object->GetBoolAttributeOr("flip", false);
    _scale = object->GetFloatAttributeOr("scale", 1.0f);
    _syncVoice = object->GetBoolAttributeOr("syncVoice", false);
    _interpolator = HardPointer<ObjectInterpolator>(new AnimationInterpolator(object, this, frameCount));
    _animation = ResourceManager::GetAnimation(object->GetAttributeValue("resId"));
    // A talking face gets no frame player: Advance, Draw and SetVoiceSyncs then go only to the
    // voice player, and Start and Stop do nothing.
    if (_syncVoice) {
        _voicePlayer.reset(new VoiceSyncPlayer(_animation));
        return;
    }
    // The frame player asserts a positive start speed; a scene that starts
    // still gets the smallest one instead.
    const float startSpeed = Tracks().GetStartFps();
    _framePlayer.reset(new VariableSpeedAnimationService(
        _animation ? _animation.Get() : WeakPointer<Render::Animation>(), startSpeed > 0.0f ? startSpeed : 1.0f));
    Assert(startSpeed > 0.0f);
    _framePlayer->SetPlayMode(_pingpong ? PINGPONG_LOOPED : LOOPED);
}

MoviePlayerAnimation::~MoviePlayerAnimation() = default;

void MoviePlayerAnimation::SetVoicePlayer(std::unique_ptr<VoiceSyncPlayer> player)
{
    // A player given to an animation without "syncVoice" is dropped.
    if (_syncVoice) {
        _voicePlayer = std::move(player);
    }
}

void MoviePlayerAnimation::Advance(float dt)
{
    // A zero or negative step leaves both players untouched.
    if (dt <= 0.0f) {
        return;
    }
    if (_voicePlayer) {
        _voicePlayer->Update(dt);
    } else if (_framePlayer) {
        // The frame player is given the "fps" track's current value on every step, so the rate can
        // change while the animation plays.
        _framePlayer->Update(dt, Tracks().GetFps());
    }
}

void MoviePlayerAnimation::Start()
{
    if (_framePlayer) {
        _framePlayer->SetPlaying(true);
    }
}

void MoviePlayerAnimation::Stop()
{
    if (_framePlayer) {
        _framePlayer->SetPlaying(false);
    }
}

void MoviePlayerAnimation::SetVoiceSyncs(const std::map<float, std::string>& syncs)
{
    if (_voicePlayer) {
        _voicePlayer->SetVoiceSyncs(syncs);
    }
}

void MoviePlayerAnimation::Draw()
{
    if (_voicePlayer) {
        _voicePlayer->Draw();
        return;
    }
    // An animation that did not load or has no frames draws nothing, so GetFrame is never asked
    // for a frame of an empty animation.
    if (!_framePlayer || !_animation || _animation->GetFrameCount() <= 0) {
        return;
    }
    UsingPointer<Render::Texture> frame = _animation->GetFrame(_framePlayer->GetCurrentFrame());
    if (!frame) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    device.PushMatrix();
    // Mirrored about x = 0, then shifted right by the frame's width: with scale 1 and width 100, a
    // pixel at x 10 lands at 100 - 10 = 90.
    if (_flip) {
        device.Translate(static_cast<float>(frame->GetRectangle().width), 0.0f, 0.0f);
        device.Scale3(-_scale, _scale, 1.0f);
    } else {
        device.Scale3(_scale, _scale, 1.0f);
    }
    frame->Draw(0, 0);
    device.PopMatrix();
}

MoviePlayerEffect::MoviePlayerEffect(const WeakPointer<XmlElement>& object, int frameCount)
    : MoviePlayerDynamicObject(object)
{
    Assert(object->GetName() == "effect");
    _effect = EffectLibrary::FindEffect(object->GetAttributeValue("resId"));
    _interpolator = HardPointer<ObjectInterpolator>(new EffectInterpolator(object, this, frameCount));
    // Advance(0) places the emitter at the tracks' start position before Restart, so the restarted
    // effect begins from there.
    Advance(0.0f);
    _effect.Restart();
}

void MoviePlayerEffect::Advance(float dt)
{
    _effect.Update(dt);
    // The emitter in the object's own frame, so that the drawing transform
    // puts it at the emitter tracks' scene position.
    EffectInterpolator& tracks = Tracks();
    const FPoint emitter = tracks.GetEmitterPosition();
    const FPoint position = tracks.GetPosition();
    const FPoint center = tracks.GetCenter();
    const float dx = emitter.x - position.x;
    const float dy = emitter.y - position.y;
    // Degrees to radians. The emitter's offset from the object's position is turned by minus the
    // angle, divided by the zoom and moved by the center, which undoes the drawing transform:
    // angle 0, x zoom 2, emitter 40 right of the position and center x 10 give _x = 40 / 2 + 10 =
    // 30.
    const float a = tracks.GetAngle() * 3.14159265f / 180.0f;
    _effect._x = (std::cos(a) * dx + std::sin(a) * dy) / tracks.GetXZoom() + center.x;
    _effect._y = (std::cos(a) * dy - std::sin(a) * dx) / tracks.GetYZoom() + center.y;
}

// Start restarts the effect from its beginning; Stop only stops emitting, and Advance and Draw
// keep running.
void MoviePlayerEffect::Start() { _effect.Restart(); }

void MoviePlayerEffect::Stop() { _effect.StopEmitting(); }

void MoviePlayerEffect::Draw() { _effect.Draw(); }
