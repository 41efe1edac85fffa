/*
 * Plays a movie, either one scene file or a list of scenes, behind a black veil whose opacity is
 * _fade, inside a letterbox with a title, subtitles and a skip button. Messages and the
 * constructor only set names and flags. Update acts on them in a fixed order each step: a pending
 * advance, else the fade in, else the fade out, else the scene's own update. A list keeps its
 * place in _sceneIndex, which also picks each scene's entries in the locale's timing file.
 */
#include "scenes/MoviesControl.h"

#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "Utilites/String.h"
#include "controls/ControlFactory.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "scenes/MovieTextControl.h"
#include "storage/PermanentStorage.h"
#include "storage/TextSettings.h"
#include "scenes/SceneXml.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

namespace {

const Color BLACK(0, 0, 0, 255);
const Color LETTERBOX_ORANGE(0xF5, 0xA4, 0x07, 255);
const char* const TITLE_FONT = "loading";
const int TITLE_X = 40;
// Y 560 lies within the upper bar's span, 555 to 600, so the title sits on the bar.
const int TITLE_Y = 560;

// The bars: the orange shows as a 2-unit line along each bar's inner edge.
const Rect LOWER_ORANGE(0, 0, 800, 112);
const Rect UPPER_ORANGE(0, 553, 800, 47);
const Rect LOWER_BAR(0, 0, 800, 110);
const Rect UPPER_BAR(0, 555, 800, 45);

} // namespace

// The fade starts at full black with _fadingIn set, so the first steps clear the screen unless an
// advance is pending.
MoviesControl::MoviesControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MoviePlayerControl(parent, xe)
    , _fadeTime(FADE_TIME)
    , _sceneIndex(-1)
    , _fadingIn(true)
    , _fadingOut(false)
    , _fade(1.0f)
    , _advancePending(false)
    , _totalTime(0.0f)
    , _showTitleTwice(true)
{
    // A missing child is reported and leaves the receiver, the message or the skip button empty.
    if (WeakPointer<XmlElement> binded = xe->GetChildElement("bindedControl"); Verify(binded != NULL)) {
        _receiver = binded->GetAttributeValue("name");
        _message = binded->GetAttributeValue("message");
    }
    WeakPointer<XmlElement> skip = xe->GetChildElement("skipThisChild");
    if (Verify(skip != NULL)) {
        if (WeakPointer<XmlElement> button = skip->GetFirstChildElement(); Verify(button != NULL)) {
            _skipControl = ControlFactory::CreateControl(WeakPointer<Control>(this), button);
        }
    }
}

MoviesControl::~MoviesControl()
{
    _subtitles = HardPointer<Control>();
    _skipControl = HardPointer<Control>();
}

MovieTextControl* MoviesControl::GetSubtitles() const
{
    return _subtitles != NULL ? dynamic_cast<MovieTextControl*>(_subtitles.Get()) : nullptr;
}

void MoviesControl::AcceptMessage(const std::string& message)
{
    // Prefixes are cut from a copy, exact commands compare the whole message, and anything else
    // goes to the base player. A title id is also what LoadSceneTexts matches against each entry's
    // "movieName".
    std::string argument = message;
    if (String::RemoveHead(argument, "title ")) {
        _titleId = argument;
        _titleText = ResourceManager::GetString(argument);
    } else if (String::RemoveHead(argument, "play_storage ")) {
        PlayStorage(argument);
    } else if (String::RemoveHead(argument, "play ")) {
        _requestedFile = argument;
        _advancePending = true;
    } else if (String::RemoveHead(argument, "set reciver ")) {
        _receiver = argument;
    } else if (String::RemoveHead(argument, "set message ")) {
        _message = argument;
    } else if (message == "stop") {
        Stop();
    } else if (message == "don't show title") {
        _showTitleTwice = false;
    } else if (message == "skip") {
        Skip();
    } else {
        MoviePlayerControl::AcceptMessage(message);
    }
}

void MoviesControl::Skip()
{
    // Setting -1 makes the end of the fade post the end notice instead of playing the next scene.
    // With "betaLog" set, the time since building is logged in whole seconds, so 12.6 is logged as
    // 13.
    _sceneIndex = -1;
    Sound::GetSoundSystem().StopAllSamples();
    _fadingOut = true;
    if (PermanentStorage::GetGlobalBoolOrDef("betaLog", false)) {
        HtmlLog::Instance().Write("Skip movies pressed at(sec) " + Int::ToString(Math::round(_totalTime)));
    }
}

void MoviesControl::PlayStorage(const std::string& name)
{
    WeakPointer<XmlElement> movie = PermanentStorage::GetGlobalXml(name);
    if (!Verify(movie != NULL)) {
        return;
    }
    ReadMovie(movie, name);
    _playing = true;
}

void MoviesControl::Stop() { _fadingOut = true; }

void MoviesControl::Update(float dt)
{
    _totalTime += dt;
    // The scene player lays a scene out with a step of no time when it
    // loads or stops one; the subtitles and the skip button (whose picture
    // may be fading under the mouse) take only steps that advance them.
    if (dt > 0.0f) {
        UpdateChildren(dt);
    }
    // A pending advance takes the whole step: a requested file, else the list's next scene with a
    // fresh fade in, else the end notice. Skip's -1 rules out the list branch.
    if (_advancePending) {
        _advancePending = false;
        if (!_requestedFile.empty()) {
            const std::string file = _requestedFile;
            _requestedFile.clear();
            LoadMovie(file);
        } else if (_sceneIndex >= 0 && PlayNextScene()) {
            _fadingIn = true;
        } else {
            MessageServer::SendMessage("post:" + _receiver, _message);
        }
    } else if (_fadingIn) {
        // With FADE_TIME 0.2 and steps of 1/60 s, each step takes about 0.083 off, so the scene
        // clears in 12 steps and does not advance meanwhile.
        _fade -= dt / _fadeTime;
        if (_fade <= 0.0f) {
            _fade = 0.0f;
            _fadingIn = false;
        }
    } else if (_fadingOut) {
        _fade += dt / _fadeTime;
        // At full black the subtitles go, the base player stops and an advance is queued, so the
        // next step decides what follows.
        if (_fade >= 1.0f) {
            _fade = 1.0f;
            _fadingOut = false;
            _subtitles = HardPointer<Control>();
            MoviePlayerControl::Stop();
            _advancePending = true;
        }
    } else {
        UpdateScene(dt);
    }
}

void MoviesControl::UpdateChildren(float dt)
{
    if (_subtitles != NULL) {
        _subtitles->Update(dt);
    }
    if (_skipControl != NULL) {
        _skipControl->Update(dt);
    }
}

void MoviesControl::LoadMovie(const std::string& file)
{
    WeakPointer<XmlElement> root;
    HardPointer<XmlDocumentRead> document = ReadSceneXml(file, root);
    if (!Verify(root != NULL)) {
        return;
    }
    _scenes.clear();
    const std::string kind = root->GetName();
    if (kind == "movie") {
        ReadMovie(root, file);
        _playing = true;
    } else if (kind == "scenes") {
        TemplateLib::SubstituteLocale(root);
        for (WeakPointer<XmlElement> scene = root->GetChildElement("scene"); scene != NULL;
             scene = scene->GetNextElement("scene")) {
            _scenes.push_back(scene->GetAttributeValue("path"));
        }
        if (!Verify(_scenes.size() > 0)) {
            return;
        }
        // Setting -1 lets PlayNextScene's increment start at the first scene, and PlayNextScene
        // also loads that scene's subtitles.
        _sceneIndex = -1;
        // A scene that cannot be read is skipped: the list goes on with the
        // next one, or ends.
        if (!PlayNextScene()) {
            // When no scene of the list can be read, the next step posts the end notice.
            _advancePending = true;
        }
        return;
    } else {
        Assert(false);
        // An unknown root is reported and read as seen before the document goes.
        root->VisitAll();
        return;
    }
    LoadSceneTexts();
}

bool MoviesControl::PlayScene(int index)
{
    if (!Verify(0 <= index && index < static_cast<int>(_scenes.size()))) {
        return false;
    }
    WeakPointer<XmlElement> root;
    HardPointer<XmlDocumentRead> document = ReadSceneXml(_scenes[index], root);
    if (!Verify(root != NULL) || !Verify(root->GetName() == "movie")) {
        if (root != NULL) {
            root->VisitAll();
        }
        return false;
    }
    ReadMovie(root, _scenes[index]);
    _playing = true;
    return true;
}

bool MoviesControl::PlayNextScene()
{
    // The index moves before each try and rests past the end when the list runs out. With three
    // scenes, 0 playing and 1 unreadable, scene 1 is logged and 2 plays; the next call leaves the
    // index at 3 and returns false.
    while (++_sceneIndex < static_cast<int>(_scenes.size())) {
        if (PlayScene(_sceneIndex)) {
            LoadSceneTexts();
            return true;
        }
        HtmlLog::Instance().WriteError("Scene '" + _scenes[_sceneIndex] + "' skipped: it cannot be played");
    }
    return false;
}

void MoviesControl::LoadSceneTexts()
{
    WeakPointer<XmlElement> textRoot;
    // One timing file per locale holds the subtitles of every movie and scene; without it the
    // scene has none.
    const std::string file = "local/" + GetCurrentLocale() + "/clips/textsTiming.xml";
    HardPointer<XmlDocumentRead> document = ReadSceneXml(file, textRoot);
    if (textRoot == NULL) {
        return;
    }
    if (!Verify(textRoot->GetName() == "sceneTextPack")) {
        textRoot->VisitAll();
        return;
    }
    for (WeakPointer<XmlElement> entry = textRoot->GetFirstChildElement(); entry != NULL;
         entry = entry->GetNextElement()) {
        if (entry->GetName() != "MovieTextControl") {
            continue;
        }
        // A single movie keeps the index it had, -1 at first, and finds entries with that
        // "sceneNum". When several entries match, the last one built stays.
        if (entry->GetAttributeValue("movieName") == _titleId && entry->GetIntAttribute("sceneNum") == _sceneIndex) {
            _subtitles = HardPointer<Control>(new MovieTextControl(WeakPointer<Control>(this), entry));
        } else {
            // Other scenes' entries are not for this one: read them as seen.
            entry->VisitAll();
        }
    }
}

void MoviesControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // Every event goes to the skip button, then to the subtitles, each whatever the other does.
    if (_skipControl != NULL) {
        _skipControl->OnMouseDown(event);
    }
    if (_subtitles != NULL) {
        _subtitles->OnMouseDown(event);
    }
}

void MoviesControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (_skipControl != NULL) {
        _skipControl->OnMouseUp(event);
    }
    if (_subtitles != NULL) {
        _subtitles->OnMouseUp(event);
    }
}

void MoviesControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    if (_skipControl != NULL) {
        _skipControl->OnMouseMove(event);
    }
    if (_subtitles != NULL) {
        _subtitles->OnMouseMove(event);
    }
}

void MoviesControl::Draw()
{
    Render::RenderDevice& device = Render::device;
    // Layers from the bottom up: the scene, the title if shown twice, the veil over the whole
    // screen, the letterbox, the subtitles, the skip button and the title again. The lower title
    // fades with the scene, while the upper one stays in view.
    DrawScene();
    if (_showTitleTwice) {
        DrawTitle();
    }
    const Point position = GetScreenPos();
    device.UnbindTexture();
    device.PushColor(BLACK);
    device.PushAlpha(_fade);
    device.DrawRect(position.x, position.y, Render::LOGICAL_SCREEN_WIDTH, Render::LOGICAL_SCREEN_HEIGHT);
    device.PopAlpha();
    device.PopColor();
    DrawLetterbox();
    device.RebindCurrentTexture();
    if (_subtitles != NULL) {
        _subtitles->Draw();
    }
    if (_skipControl != NULL) {
        _skipControl->Draw();
    }
    DrawTitle();
}

void MoviesControl::DrawLetterbox()
{
    Render::RenderDevice& device = Render::device;
    // The black bars cover all of the orange except 2-unit strips at 110..112 and 553..555; white
    // is set again afterwards.
    device.SetColor(LETTERBOX_ORANGE);
    device.DrawRect(LOWER_ORANGE);
    device.DrawRect(UPPER_ORANGE);
    device.SetColor(BLACK);
    device.DrawRect(LOWER_BAR);
    device.DrawRect(UPPER_BAR);
    device.SetColor(Color(255, 255, 255, 255));
}

void MoviesControl::DrawTitle()
{
    Render::RenderDevice& device = Render::device;
    if (_titleText.empty() || !device.DoesFontExist(TITLE_FONT)) {
        return;
    }
    device.SetCurrentFont(TITLE_FONT);
    device.DrawTextAt(TITLE_X, TITLE_Y, _titleText, 1.0f, 0, false);
}
