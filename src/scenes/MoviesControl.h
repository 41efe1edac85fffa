#pragma once

#include "scenes/MoviePlayerControl.h"

#include <string>
#include <vector>

class MovieTextControl;

// Plays the game's story clips: a scene file or a scene list ("scenes" of
// "scene" "path"s), one scene after the other, each faded in and out through
// black inside a letterbox, with the title, the subtitles of the current
// scene and a skip button. When the scenes are over or skipped it posts its
// message to its receiver.
//
// From a UI file: "bindedControl" ("name", "message": the end notice) and
// "skipThisChild", whose first child is the skip button. Messages: "title "
// + id, "play " + file, "play_storage " + variable, "set reciver " + name,
// "set message " + text, "stop" (fades the scene out; a list goes on with its
// next scene), "skip" (ends the list) and "don't show title".
class MoviesControl : public MoviePlayerControl {
public:
    static constexpr float FADE_TIME = 0.2f;

    MoviesControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~MoviesControl() override;

    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;
    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;

    int GetSceneIndex() const { return _sceneIndex; }
    float GetFade() const { return _fade; }
    MovieTextControl* GetSubtitles() const;

protected:
    // Fades the scene out; what comes next is decided when the fade ends.
    void Stop() override;

private:
    void UpdateChildren(float dt);
    void LoadMovie(const std::string& file);
    bool PlayScene(int index);
    bool PlayNextScene();
    void LoadSceneTexts();
    void PlayStorage(const std::string& name);
    void Skip();
    void DrawLetterbox();
    void DrawTitle();

    float _fadeTime;
    std::string _titleId;
    std::string _titleText;
    int _sceneIndex;
    std::vector<std::string> _scenes;
    bool _fadingIn;
    bool _fadingOut;
    float _fade;
    std::string _receiver;
    std::string _message;
    HardPointer<Control> _skipControl;
    HardPointer<Control> _subtitles;
    bool _advancePending;
    std::string _requestedFile;
    float _totalTime;
    bool _showTitleTwice;
};
