#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "scenes/ObjectInterpolator.h"

#include <cstddef>
#include <map>
#include <string>

class MovieScript;
class XmlElement;

// What a scene object's script function sees of it: offsets that the
// function sets on top of the tracks on every update, the object's id, and
// the voices it asks for (time in seconds -> voice track).
struct MoviePlayerLuaObject {
    float x = 0.0f;
    float y = 0.0f;
    float xZoom = 1.0f;
    float yZoom = 1.0f;
    float angle = 0.0f;
    std::string id;
    std::map<float, std::string> voiceSyncs;

    // A call's voices: enough for any scene, and few enough that a script
    // cannot fill the program's memory with them.
    static constexpr std::size_t VOICE_SYNC_LIMIT = 64;
    static constexpr std::size_t NAME_LIMIT = 256;

    // Back to the start values, before each call.
    void Reset(const std::string& objectId);
    // An entry of the same time is replaced. False, and nothing added, for a
    // name longer than NAME_LIMIT or a new time beyond VOICE_SYNC_LIMIT.
    bool AddVoiceSync(float time, const std::string& name);
    const std::string& GetId() const { return id; }
};

// One object of a scene: its tracks and triggers (the interpolator), its
// visibility, and the script function that may move it further. Kinds draw
// their own content at the origin; DrawObject puts it in place.
class MoviePlayerObject : public Interface {
public:
    ~MoviePlayerObject() override;

    // "show" and "hide" for every kind; other commands go to the kind.
    bool ApplyTrigger(Trigger* trigger);
    // The interpolator's time first (triggers fire), then the kind's update.
    void UpdateAt(float time, float dt);
    void DrawObject();
    // The object's script function with its view and the scene's time; a
    // failing function is never called again and shows the error bar.
    void CallLuaFunction(MovieScript& script, float time);

    ObjectInterpolator& GetInterpolator() { return *_interpolator; }
    bool IsVisible() const { return _visible; }
    bool HasLuaError() const { return _luaError; }
    const std::string& GetId() const { return _id; }
    const MoviePlayerLuaObject& GetLuaView() const { return _luaObject; }

    virtual void Draw() = 0;
    virtual void Update(float dt) = 0;
    virtual bool ExecuteCommand(Trigger* trigger) = 0;
    virtual void SetVoiceSyncs(const std::map<float, std::string>& syncs) = 0;

protected:
    // Reads "id" and "luaFunction".
    explicit MoviePlayerObject(const WeakPointer<XmlElement>& object);

    HardPointer<ObjectInterpolator> _interpolator;

private:
    void DrawLuaErrorBar();

    bool _visible;
    std::string _id;
    bool _luaError;
    std::string _luaFunction;
    MoviePlayerLuaObject _luaObject;
};

// Pictures and texts: nothing moves inside them.
class MoviePlayerStaticObject : public MoviePlayerObject {
public:
    void Update(float) override {}
    bool ExecuteCommand(Trigger*) override { return false; }
    void SetVoiceSyncs(const std::map<float, std::string>&) override {}

protected:
    using MoviePlayerObject::MoviePlayerObject;
};

// Animations and effects: they run by themselves and can be started and
// stopped by triggers.
class MoviePlayerDynamicObject : public MoviePlayerObject {
public:
    void Update(float dt) override { Advance(dt); }
    bool ExecuteCommand(Trigger* trigger) override;
    void SetVoiceSyncs(const std::map<float, std::string>&) override {}

    virtual void Advance(float dt) = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool ExecuteOtherCommand(Trigger*) { return false; }

protected:
    using MoviePlayerObject::MoviePlayerObject;
};
