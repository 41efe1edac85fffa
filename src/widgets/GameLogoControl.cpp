/*
 * Builds the logo from XML: bubbles with letters, title pictures and particle effects. It then
 * runs in one of three modes. In MODE_LOAD_SCREEN a FlarePosition timer gives the intro's
 * progress; GetIntroTime staggers that progress per bubble and title, and DrawIntro draws with it
 * until the timer is done or an "idle" message arrives. Both switch to MODE_IDLE, where bubbles
 * and titles animate and are drawn whole. In MODE_STILL, Update does nothing, so the settled
 * bubbles and titles stay frozen.
 */
#include "widgets/GameLogoControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "controls/SoundSystem.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "widgets/InsideLetter.h"
#include "xml/XmlElement.h"

#include <cmath>

namespace {

const char* const LOAD_SCREEN_STATE = "load screen";
const char* const JINGLE = "brimora_sound";
// Once a run: the first logo effect is not started again by a later logo.
const char* const EFFECT_SHOWN = "temp:ShowLogoEffect";
// How far a bubble rises into place in its intro, in its own scaled units.
const float RISE = 200.0f;
// A settled bubble: its animation run on by so long at once.
const float SETTLE_TIME = 100.0f;

} // namespace

// The titles.

GameTitle::GameTitle(const WeakPointer<XmlElement>& xe)
    : _state(STATE_WAITING)
    , _texture(ResourceManager::GetTexture(xe->GetAttributeValue("textureId")))
    , _x(xe->GetIntAttribute("x"))
    , _y(xe->GetIntAttribute("y"))
    , _amplituda(xe->GetFloatAttribute("amplituda"))
    , _angle(xe->GetFloatAttribute("angle"))
    , _timeScale(xe->GetFloatAttribute("timeScale"))
    , _timeScale1(xe->GetFloatAttribute("timeScale1"))
    , _timeToWait(xe->GetFloatAttribute("timeToWait"))
    , _phase(0.0f)
    , _progress(0.0f)
    , _drawnOnce(false)
{
}

void GameTitle::Update(float dt)
{
    // The sway phase advances in every state, so a title is already mid-sway when it appears.
    _phase += _timeScale * dt;
    if (_state == STATE_WAITING) {
        _timeToWait -= dt;
        if (_timeToWait < 0.0f) {
            _state = STATE_APPEARING;
        }
    } else if (_state == STATE_APPEARING) {
        // Example: timeScale1 2 makes the title appear over half a second once its wait has run
        // out.
        _progress += dt * _timeScale1;
        if (_progress > 1.0f) {
            _progress = 1.0f;
            _state = STATE_SHOWN;
        }
    }
}

void GameTitle::Draw(float t)
{
    // A waiting title is drawn only on the first call. That call decides whether a title first
    // seen at t = 1 is shown at once.
    if (_state == STATE_WAITING && _drawnOnce) {
        return;
    }
    if (t == 1.0f && !_drawnOnce) {
        _progress = 1.0f;
        _state = STATE_SHOWN;
    }
    _drawnOnce = true;
    if (!_texture) {
        return;
    }
    const float scale = 0.5f + 0.5f * t > 1.0f ? 1.0f : 0.5f + 0.5f * _progress;
    const Rect size = _texture->GetRectangle();
    Render::device.PushAlpha(Math::min(_progress, 1.0f));
    Render::device.PushMatrix();
    // The transforms apply in this order: move to (x,y), scale, rotate by the sway, then shift
    // back by half the texture. This keeps the picture's centre on (x,y) while it grows and
    // rotates. The vertical bob of cos(phase) * amplituda is added when the texture is drawn.
    Render::device.Translate(static_cast<float>(_x), static_cast<float>(_y));
    Render::device.Scale(scale);
    Render::device.Rotate(Vec3(0.0f, 0.0f, 1.0f), std::sin(_phase) * _angle);
    Render::device.Translate(-size.width / 2.0f, -size.height / 2.0f);
    _texture->Draw(0.0f, std::cos(_phase) * _amplituda);
    Render::device.PopMatrix();
    Render::device.PopAlpha();
}

// The logo.

GameLogoControl::GameLogoControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), MessageReceiver(xe), _mode(MODE_STILL), _delta(0.0f)
{
    if (xe == NULL) {
        return;
    }
    if (xe->GetStringAttributeOr("state", "") == LOAD_SCREEN_STATE) {
        _mode = MODE_LOAD_SCREEN;
    }
    // delta and showTime stay 0 when "options" comes back null.
    WeakPointer<XmlElement> options = xe->GetRequiredChildElement("options");
    float showTime = 0.0f;
    if (options != NULL) {
        _delta = options->GetFloatAttribute("delta");
        showTime = options->GetFloatAttribute("showTime");
    }
    // Only "bubble" and "gametitle" children become parts here. "options" and "effects" were read
    // separately, and other names are skipped.
    for (WeakPointer<XmlElement> child = xe->FindFirstChildElement(); child != NULL; child = child->FindNextElement()) {
        if (child->PeekName() == "bubble") {
            ReadBubble(child);
        } else if (child->PeekName() == "gametitle") {
            _titles.emplace_back(child);
        }
    }
    if (_mode == MODE_LOAD_SCREEN) {
        StartEffects(xe->FindChildElement("effects"));
        Sound::GetSoundSystem().PlaySample(JINGLE, Sound::SoundSystemImpl::DEFAULT_PAN, false);
        // The timer's GetFlareValue is the intro progress and IsDone ends the intro. It is only
        // created for the load screen, and it is what tells the intro is running.
        _timer = HardPointer<FlarePosition>(new FlarePosition(showTime, true, 0.0f, 0.0f, 0.0f));
        return;
    }
    // Outside the load screen each bubble is run on by 100 seconds, so it starts settled rather
    // than mid-animation.
    for (HardPointer<Bubble>& bubble : _bubbles) {
        bubble->Update(SETTLE_TIME);
    }
}

GameLogoControl::~GameLogoControl()
{
    _bubbles.clear();
    _timer = nullptr;
}

void GameLogoControl::ReadBubble(const WeakPointer<XmlElement>& bubbleXml)
{
    const float radius = bubbleXml->GetFloatAttribute("radius");
    HardPointer<Bubble> bubble(new Bubble(bubbleXml->GetIntAttribute("x"), bubbleXml->GetIntAttribute("y"),
                                          Bubble::ReadTexture(bubbleXml, "up"), radius,
                                          Bubble::ReadTexture(bubbleXml, "bottom")));
    const std::string letter = bubbleXml->GetStringAttributeOr("letter", "");
    if (!letter.empty()) {
        // The letter's offset is from the bubble's centre; the bubble draws
        // its carried sprite from its lower left corner.
        const int x = bubble->GetHalfWidth() + bubbleXml->GetIntAttribute("letterX");
        const int y = bubble->GetHalfHeight() + bubbleXml->GetIntAttribute("letterY");
        HardPointer<InsideLetter> inside(new InsideLetter(x, y, radius, letter));
        // A letter with no pictures found is dropped, and the bubble stays empty.
        if (inside->HasPictures()) {
            bubble->SetInner(inside);
        }
    }
    _bubbles.push_back(bubble);
}

void GameLogoControl::StartEffects(const WeakPointer<XmlElement>& effects)
{
    if (effects == NULL) {
        return;
    }
    for (WeakPointer<XmlElement> effect = effects->GetFirstChildElement(); effect != NULL;
         effect = effect->GetNextElement()) {
        const std::string name = effect->GetAttributeValue("name");
        // Once one effect has started, the stored flag makes every later effect in this list and
        // in later logos skip. "null" entries never start and do not set the flag.
        if (name == "null" || PermanentStorage::GetLocalBoolOrDef(EFFECT_SHOWN, false)) {
            continue;
        }
        EffectList& list = effect->GetBoolAttributeOr("background", false) ? _backgroundEffects : _foregroundEffects;
        ParticleEffect* started = list.AddEffect(name);
        started->_x = effect->GetFloatAttribute("x");
        started->_y = effect->GetFloatAttribute("y");
        started->Restart();
        PermanentStorage::SetLocalBool(EFFECT_SHOWN, true);
    }
}

void GameLogoControl::AcceptMessage(const std::string& message)
{
    // "idle" drops the timer, which cuts any running intro short. Every other message goes to the
    // base receiver.
    if (message == "idle") {
        _mode = MODE_IDLE;
        _timer = nullptr;
        return;
    }
    MessageReceiver::AcceptMessage(message);
}

void GameLogoControl::Update(float dt)
{
    if (_mode == MODE_STILL) {
        return;
    }
    for (HardPointer<Bubble>& bubble : _bubbles) {
        bubble->Update(dt);
    }
    for (GameTitle& title : _titles) {
        title.Update(dt);
    }
    // When the timer finishes, the mode switches to idle and the timer is released, so
    // GetIntroProgress returns 1 from then on.
    if (_mode == MODE_LOAD_SCREEN && _timer != NULL) {
        _timer->Update(dt);
        if (_timer->IsDone()) {
            _mode = MODE_IDLE;
            _timer = nullptr;
        }
    }
}

float GameLogoControl::GetIntroProgress() const
{
    return _mode == MODE_LOAD_SCREEN && _timer != NULL ? _timer->GetFlareValue() : 1.0f;
}

float GameLogoControl::GetIntroTime(int index, float progress) const
{
    const float n = static_cast<float>(_bubbles.size());
    // Example: 5 bubbles, delta 0.1, progress 0.5 give 0.75 - 0.1 i: bubble 0 is at 0.75 and
    // bubble 4 at 0.35. At progress 1 the last index n-1 gets 1 + delta, so with delta of at least
    // 0 every bubble has reached 1. Titles are numbered the same way, from 0.
    return progress * (1.0f + n * _delta) - static_cast<float>(index) * _delta;
}

void GameLogoControl::DrawLetterBubble(Bubble& bubble, float t)
{
    t = Math::min(Math::max(t, 0.0f), 1.0f);
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(bubble.GetX()), static_cast<float>(bubble.GetY()));
    Render::device.Scale(0.5f + 0.5f * t);
    Render::device.PushAlpha(t);
    // t = 0 gives 200 * (cos(-1) - 1), about -92 units, and t = 1 gives 0. The bubble also grows
    // from half size and fades in as it rises.
    Render::device.Translate(0.0f, RISE * (std::cos(t - 1.0f) - 1.0f));
    bubble.DrawCentred();
    Render::device.PopAlpha();
    Render::device.PopMatrix();
}

void GameLogoControl::DrawIntro()
{
    const float progress = GetIntroProgress();
    for (std::size_t i = 0; i < _bubbles.size(); ++i) {
        DrawLetterBubble(*_bubbles[i], GetIntroTime(static_cast<int>(i), progress));
    }
    for (std::size_t j = 0; j < _titles.size(); ++j) {
        _titles[j].Draw(GetIntroTime(static_cast<int>(j), progress));
    }
}

void GameLogoControl::DrawComplete()
{
    for (HardPointer<Bubble>& bubble : _bubbles) {
        bubble->Draw();
    }
    for (GameTitle& title : _titles) {
        title.Draw(1.0f);
    }
}

void GameLogoControl::Draw()
{
    _backgroundEffects.Draw();
    const bool introRuns = _mode == MODE_LOAD_SCREEN && _timer != NULL;
    // In load-screen mode without a timer the logo is skipped, but both effect layers are still
    // drawn.
    if (introRuns || _mode != MODE_LOAD_SCREEN) {
        const Point at = GetScreenPos();
        Render::device.PushMatrix();
        Render::device.Translate(static_cast<float>(at.x), static_cast<float>(at.y));
        if (introRuns) {
            DrawIntro();
        } else {
            DrawComplete();
        }
        Render::device.PopMatrix();
    }
    _foregroundEffects.Draw();
}
