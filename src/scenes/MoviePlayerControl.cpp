/*
 * Plays a scene inside a UI control. Construction reads an optional clip file. ReadMovie resets
 * the player, builds one object per child of "objects" and runs the scene's script, and the play
 * and stop messages start and rewind playback. Each update moves the elapsed time toward the
 * duration, turns it into a normalised time and hands that to every object, first to its script
 * function when the script ran, then to its own update. Drawing translates to the control's
 * position, paints a blue backing unless the clip is transparent, and clips the objects to the
 * scene rectangle.
 */
#include "scenes/MoviePlayerControl.h"

#include "Utilites/Assert.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "scenes/MoviePlayerObjects.h"
#include "scenes/MovieScript.h"
#include "scenes/SceneXml.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

namespace {

// The music under a voiced scene, and how long past the scene it stays low.
const float VOICED_MUSIC_LEVEL = 0.3f;
const float VOICED_MUSIC_TAIL = 0.25f;
// Opaque blue, painted over the whole logical screen behind a scene that is not transparent.
const Color BACKING_BLUE(0, 0, 255, 255);

} // namespace

MoviePlayerControl::MoviePlayerControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , MessageReceiver(xe)
    , _playing(false)
    , _duration(0.0f)
    , _elapsed(0.0f)
    , _time(0.0f)
    , _sceneX(0)
    , _sceneY(0)
    , _sceneWidth(0)
    , _sceneHeight(0)
    , _script(new MovieScript(*this))
    , _scriptNotReady(true)
    , _hasScript(false)
    , _repeat(false)
    , _transparent(false)
{
    if (WeakPointer<XmlElement> clip = xe->GetChildElement("clip"); clip != NULL) {
        ReadClip(clip);
    }
}

MoviePlayerControl::~MoviePlayerControl()
{
    // The objects go before the script state they may be bound in.
    _objects.clear();
    _script.reset();
    // Music ducking started by a voiced scene ends when the player is destroyed, even if the
    // ducking time has not run out.
    Sound::GetSoundSystem().EndMusicDucking();
}

void MoviePlayerControl::ReadClip(const WeakPointer<XmlElement>& clip)
{
    // The flags are read before the file check, so a clip without a file still sets them.
    _repeat = clip->GetBoolAttributeOr("repeat", false);
    _transparent = clip->GetBoolAttributeOr("transparent", false);
    const std::string file = clip->GetAttributeValue("file");
    if (file.empty()) {
        return;
    }
    WeakPointer<XmlElement> root;
    HardPointer<XmlDocumentRead> document = ReadSceneXml(file, root);
    if (!Verify(root != NULL && root->GetName() == "movie")) {
        return;
    }
    // Locale placeholders in the scene are filled in before its objects are read.
    TemplateLib::SubstituteLocale(root);
    ReadMovie(root, file);
}

void MoviePlayerControl::ResetMovie()
{
    // ReadMovie starts from here, so reading a second scene replaces the first one's objects and
    // script state.
    _elapsed = 0.0f;
    _playing = false;
    _time = 0.0f;
    _objects.clear();
    _scriptNotReady = true;
    _hasScript = false;
}

void MoviePlayerControl::ReadMovie(const WeakPointer<XmlElement>& movie, const std::string& source)
{
    ResetMovie();
    _duration = movie->GetFloatAttribute("duration");
    _sceneX = movie->GetIntAttribute("x");
    _sceneY = movie->GetIntAttribute("y");
    _sceneWidth = movie->GetIntAttribute("width");
    _sceneHeight = movie->GetIntAttribute("height");
    const int frameCount = movie->GetIntAttribute("frameCount");
    WeakPointer<XmlElement> objects = movie->GetChildElement("objects");
    // A scene needs at least two frames; with fewer frames, or without an objects element, the
    // problem is reported and the scene is left with no objects, though its script still runs.
    if (Verify(objects != NULL) && Verify(frameCount > 1)) {
        for (WeakPointer<XmlElement> object = objects->GetFirstChildElement(); object != NULL;
             object = object->GetNextElement()) {
            HardPointer<MoviePlayerObject> created = CreateObject(object, frameCount);
            if (created != NULL) {
                _objects.push_back(created);
            }
        }
    }
    if (movie->HasAttribute("bindedLua")) {
        RunScript(movie->GetAttributeValue("bindedLua"), source);
    }
    Update(0.0f);
    if (movie->GetBoolAttributeOr("isSound", false)) {
        // Worked example: a voiced scene of 4 seconds lowers the music to 0.3 for 4.25 seconds.
        Sound::GetSoundSystem().DuckMusic(_duration + VOICED_MUSIC_TAIL, VOICED_MUSIC_LEVEL);
    }
}

HardPointer<MoviePlayerObject> MoviePlayerControl::CreateObject(const WeakPointer<XmlElement>& object, int frameCount)
{
    const std::string kind = object->GetName();
    if (kind == "picture") {
        return HardPointer<MoviePlayerObject>(new MoviePlayerPicture(object, frameCount));
    }
    if (kind == "effect") {
        return HardPointer<MoviePlayerObject>(new MoviePlayerEffect(object, frameCount));
    }
    if (kind == "animation") {
        return HardPointer<MoviePlayerObject>(new MoviePlayerAnimation(object, frameCount));
    }
    if (kind == "text") {
        return HardPointer<MoviePlayerObject>(new MoviePlayerText(object, frameCount));
    }
    // Unknown object kinds are reported and add nothing to the scene.
    Assert(false);
    object->VisitAll();
    return HardPointer<MoviePlayerObject>();
}

void MoviePlayerControl::RunScript(const std::string& text, const std::string& source)
{
    if (text.empty()) {
        return;
    }
    // _hasScript is set even when the script fails; _scriptNotReady then stays true, which keeps
    // object functions from being called.
    _hasScript = true;
    if (_script->RunSceneScript(text, source)) {
        _scriptNotReady = false;
    }
}

void MoviePlayerControl::AcceptMessage(const std::string& message)
{
    if (message == "play") {
        // play only sets the flag, so time goes on from where it was, which is 0 after a stop.
        _playing = true;
    } else if (message == "stop") {
        Stop();
    } else {
        // Any other message goes to the base receiver.
        MessageReceiver::AcceptMessage(message);
    }
}

void MoviePlayerControl::Stop()
{
    _playing = false;
    _elapsed = 0.0f;
    _time = 0.0f;
    for (const HardPointer<MoviePlayerObject>& object : _objects) {
        object->GetInterpolator().ResetTime();
        Update(0.0f);
    }
}

void MoviePlayerControl::Advance(float dt)
{
    // The end is seen one update late: with duration 2, elapsed 1.9 and dt 0.2, elapsed is clamped
    // to exactly 2 and time 1 is played; the next update finds them equal and either restarts at
    // 0, dropping its dt, or stops.
    if (_elapsed == _duration) {
        if (_repeat) {
            _playing = true;
            _elapsed = 0.0f;
            _time = 0.0f;
        } else {
            Stop();
            return;
        }
    } else {
        _elapsed = std::min(_duration, _elapsed + dt);
        _time = _duration > 0.0f ? _elapsed / _duration : 0.0f;
    }
}

void MoviePlayerControl::Update(float dt) { UpdateScene(dt); }

void MoviePlayerControl::UpdateScene(float dt)
{
    if (!_playing) {
        return;
    }
    Advance(dt);
    // If Advance stopped the scene, the objects are not updated this frame.
    if (!_playing) {
        return;
    }
    // A script function may not change the list, but copying the pointers
    // keeps the walk safe whatever the objects do.
    const std::vector<HardPointer<MoviePlayerObject>> objects = _objects;
    for (const HardPointer<MoviePlayerObject>& object : objects) {
        // Script functions run only when a script was given and ran, and before the object's own
        // update, so the offsets they set apply in this frame.
        if (_hasScript && !_scriptNotReady) {
            object->CallLuaFunction(*_script, _time);
        }
        object->UpdateAt(_time, dt);
    }
}

void MoviePlayerControl::Draw() { DrawScene(); }

void MoviePlayerControl::DrawScene()
{
    if (!_playing) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    const Point position = GetScreenPos();
    device.PushMatrix();
    device.Translate(static_cast<float>(position.x), static_cast<float>(position.y), 0.0f);
    // The backing covers the whole logical screen from the control's position, beneath the scene's
    // clip.
    if (!_transparent) {
        device.UnbindTexture();
        device.PushColor(BACKING_BLUE);
        device.DrawRect(0, 0, Render::LOGICAL_SCREEN_WIDTH, Render::LOGICAL_SCREEN_HEIGHT);
        device.PopColor();
        device.RebindCurrentTexture();
    }
    // A scene without a positive width and height is reported and draws no objects.
    const bool clipped = _sceneWidth > 0 && _sceneHeight > 0;
    if (Verify(clipped)) {
        device.PushClipRect(Rect(_sceneX, _sceneY, _sceneWidth, _sceneHeight), Render::ClipEdges::All());
        for (const HardPointer<MoviePlayerObject>& object : _objects) {
            object->DrawObject();
        }
        device.PopClipRect();
    }
    device.PopMatrix();
}
