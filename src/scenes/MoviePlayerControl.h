#pragma once

#include "controls/Control.h"
#include "controls/MessageReceiver.h"
#include "scenes/MoviePlayerObject.h"

#include <memory>
#include <string>
#include <vector>

class MovieScript;

// Plays one scene file ("movie"): its objects, moved by their tracks over
// the scene's normalised time, their triggers, and the scene's own script.
// From a UI file: an optional "clip" with "file" (the scene; "[locale]" is
// put in), "repeat" and "transparent". It waits for "play"; "stop" rewinds.
// A pass ends on the update after the one that reached the scene's end.
class MoviePlayerControl : public MouseTransparentControl, public MessageReceiver {
public:
    MoviePlayerControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~MoviePlayerControl() override;

    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;

    // Reads a "movie" element: its objects, its script and its sound flag.
    // The source (its file) names the scene in script reports.
    void ReadMovie(const WeakPointer<XmlElement>& movie, const std::string& source);
    void ResetMovie();
    void RunScript(const std::string& text, const std::string& source);
    // Seconds of one pass.
    float GetLength() const { return _duration; }

    bool IsPlaying() const { return _playing; }
    float GetTime() const { return _time; }
    float GetElapsed() const { return _elapsed; }
    const std::vector<HardPointer<MoviePlayerObject>>& GetObjects() const { return _objects; }
    bool IsScriptReady() const { return !_scriptNotReady; }
    MovieScript& GetScript() { return *_script; }

protected:
    // Rewinds: playing off, time 0, every object's time 0; visibility and
    // spent triggers stay.
    virtual void Stop();
    void Advance(float dt);
    // The scene and its objects, with the blue backing unless transparent.
    void DrawScene();
    // The plain player's update, for the scene list's own.
    void UpdateScene(float dt);

    bool _playing;

private:
    void ReadClip(const WeakPointer<XmlElement>& clip);
    HardPointer<MoviePlayerObject> CreateObject(const WeakPointer<XmlElement>& object, int frameCount);

    std::vector<HardPointer<MoviePlayerObject>> _objects;
    float _duration;
    float _elapsed;
    float _time;
    int _sceneX;
    int _sceneY;
    int _sceneWidth;
    int _sceneHeight;
    std::unique_ptr<MovieScript> _script;
    bool _scriptNotReady;
    bool _hasScript;
    bool _repeat;
    bool _transparent;
};
