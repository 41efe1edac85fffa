/*
 * Holds the state that every scene object shares: visibility, an id, an interpolator giving its
 * tracked position, centre, angle, zooms, colour and alpha, and an optional script function. On
 * each update the script function first fills a freshly reset script object with offsets and voice
 * syncs, then the interpolator's time is set and the object's own update runs. Drawing combines
 * the tracked transform with the script offsets and calls the object's own Draw. Triggers handle
 * show and hide here and pass any other command to the object; dynamic objects take start and
 * stop, then hand the rest to their own handler.
 */
#include "scenes/MoviePlayerObject.h"

#include "Utilites/Assert.h"
#include "render/RenderDevice.h"
#include "scenes/MovieScript.h"
#include "xml/XmlElement.h"

namespace {

// The error bar of an object whose script function failed, in the player's
// frame.
const int ERROR_BAR_X = 1;
const int ERROR_BAR_Y = 570;
const int ERROR_BAR_WIDTH = 400;
const int ERROR_BAR_HEIGHT = 29;
const int ERROR_TEXT_X = 50;
const char* const ERROR_FONT = "arial";

} // namespace

// Runs before every script call, so offsets from one frame never carry over into the next.
void MoviePlayerLuaObject::Reset(const std::string& objectId)
{
    x = 0.0f;
    y = 0.0f;
    xZoom = 1.0f;
    yZoom = 1.0f;
    angle = 0.0f;
    id = objectId;
    voiceSyncs.clear();
}

bool MoviePlayerLuaObject::AddVoiceSync(float time, const std::string& name)
{
    // Names longer than NAME_LIMIT are refused; once VOICE_SYNC_LIMIT times are held, only an
    // existing time can be overwritten.
    if (name.size() > NAME_LIMIT || (voiceSyncs.size() >= VOICE_SYNC_LIMIT && voiceSyncs.count(time) == 0)) {
        return false;
    }
    voiceSyncs[time] = name;
    return true;
}

MoviePlayerObject::MoviePlayerObject(const WeakPointer<XmlElement>& object)
    : _visible(true)
    , _id(object->GetAttributeValue("id"))
    , _luaError(false)
    , _luaFunction(object->GetStringAttributeOr("luaFunction", ""))
{
    // The object starts with neutral offsets, so an object without a function is drawn by its
    // track alone.
    _luaObject.Reset(_id);
}

MoviePlayerObject::~MoviePlayerObject() = default;

bool MoviePlayerObject::ApplyTrigger(Trigger* trigger)
{
    const std::string& command = trigger->GetCommand();
    if (command == "show") {
        _visible = true;
        return true;
    }
    if (command == "hide") {
        _visible = false;
        return true;
    }
    return ExecuteCommand(trigger);
}

void MoviePlayerObject::UpdateAt(float time, float dt)
{
    _interpolator->SetTime(time);
    Update(dt);
}

void MoviePlayerObject::CallLuaFunction(MovieScript& script, float time)
{
    if (_luaError || _luaFunction.empty()) {
        return;
    }
    _luaObject.Reset(_id);
    // After a failure the function is never called again for this object, and from then on the
    // object draws an error bar.
    if (!script.CallObjectFunction(_luaFunction, _luaObject, time)) {
        _luaError = true;
        return;
    }
    // Voice syncs are handed over only after a successful call.
    SetVoiceSyncs(_luaObject.voiceSyncs);
}

void MoviePlayerObject::DrawObject()
{
    if (!_visible) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    const ObjectInterpolator& track = *_interpolator;
    const FPoint position = track.GetPosition();
    const FPoint center = track.GetCenter();
    device.PushColor(track.GetColor());
    device.PushAlpha(track.GetAlpha());
    device.PushMatrix();
    // The object moves to the track position plus the script offset, rotates by the two angles
    // summed, scales by the product of the zooms, then shifts by minus the centre, so rotation and
    // scaling happen about the centre.
    device.Translate(_luaObject.x + position.x, _luaObject.y + position.y, 0.0f);
    device.Rotate(Vec3(0.0f, 0.0f, 1.0f), track.GetAngle() + _luaObject.angle);
    device.Scale3(track.GetXZoom() * _luaObject.xZoom, track.GetYZoom() * _luaObject.yZoom, 1.0f);
    device.Translate(-center.x, -center.y, 0.0f);
    Draw();
    device.PopMatrix();
    device.PopAlpha();
    device.PopColor();
    // The error bar is drawn after the object's transform is popped.
    if (_luaError) {
        DrawLuaErrorBar();
    }
}

void MoviePlayerObject::DrawLuaErrorBar()
{
    Render::RenderDevice& device = Render::device;
    device.UnbindTexture();
    device.PushColor(Color(0, 0, 0, 255));
    device.DrawRect(ERROR_BAR_X, ERROR_BAR_Y, ERROR_BAR_WIDTH, ERROR_BAR_HEIGHT);
    device.PopColor();
    device.RebindCurrentTexture();
    // The bar is drawn even when the font is missing; only the text needs the font.
    if (!device.DoesFontExist(ERROR_FONT)) {
        return;
    }
    device.SetCurrentFont(ERROR_FONT);
    device.DrawTextAt(ERROR_TEXT_X, ERROR_BAR_Y, "LUA ERROR. Id: " + _id, 1.0f, 0, false);
}

bool MoviePlayerDynamicObject::ExecuteCommand(Trigger* trigger)
{
    const std::string& command = trigger->GetCommand();
    if (command == "start") {
        Start();
        return true;
    }
    if (command == "stop") {
        Stop();
        return true;
    }
    // Commands other than start and stop go to the subclass's own handler.
    return ExecuteOtherCommand(trigger);
}
