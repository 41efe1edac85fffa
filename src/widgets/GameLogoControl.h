#pragma once

#include "Utilites/UsingPointer.h"
#include "controls/Control.h"
#include "controls/FlarePosition.h"
#include "controls/MessageReceiver.h"
#include "controls/ParticleEffect.h"
#include "render/Texture.h"
#include "widgets/Bubble.h"

#include <string>
#include <vector>

// A title picture of the logo ("gametitle": "textureId", "x", "y",
// "amplituda", "angle", "timeScale", "timeScale1", "timeToWait", all
// required): it waits, then grows and fades in, and sways for ever, its
// centre on its place.
class GameTitle {
public:
    enum State { STATE_WAITING = 1, STATE_SHOWN = 2, STATE_APPEARING = 3 };

    explicit GameTitle(const WeakPointer<XmlElement>& xe);

    // The sway's phase runs at "timeScale"; once the wait is over the title
    // appears at "timeScale1" a second.
    void Update(float dt);
    // t: the logo's progress for this title; from 1 on it stands at full
    // size, and a title first drawn at 1 is shown at once.
    void Draw(float t);

    int GetState() const { return _state; }
    float GetProgress() const { return _progress; }
    float GetPhase() const { return _phase; }

private:
    int _state;
    UsingPointer<Render::Texture> _texture;
    int _x;
    int _y;
    float _amplituda;
    float _angle;
    float _timeScale;
    float _timeScale1;
    float _timeToWait;
    float _phase;
    float _progress;
    bool _drawnOnce;
};

// The game's logo: a row of bubbles, each holding a letter, and title
// pictures, with particle effects behind or in front. On the load screen
// ("state" "load screen") it plays its intro once: the bubbles rise into
// place one after another over "showTime" seconds ("delta" is the stagger
// between two bubbles as a share of the intro), the titles fade and grow in
// and the jingle "brimora_sound" plays; the first of its "effects" starts
// too, once in a run. Elsewhere it stands complete and still. After the
// intro, or on "idle", bubbles wobble and titles sway.
//
// XML: "state", "messageReceiver", "effects" ("effect": "name", "x", "y",
// "background"), "options" ("delta", "showTime"), "bubble" children
// ("bottom", "up", "letter": picture ids separated by ';', "letterX",
// "letterY": the letter's offset from the bubble's centre, "radius", "x",
// "y") and "gametitle" children.
class GameLogoControl : public MouseTransparentControl, public MessageReceiver {
public:
    enum Mode { MODE_STILL = 0, MODE_LOAD_SCREEN = 1, MODE_IDLE = 2 };

    GameLogoControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~GameLogoControl() override;

    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;

    int GetMode() const { return _mode; }
    // The intro's progress 0..1; 1 without an intro running.
    float GetIntroProgress() const;
    // What bubble or title i is drawn at in the intro: p (1 + n delta) - i
    // delta, n the bubble count.
    float GetIntroTime(int index, float progress) const;
    const std::vector<HardPointer<Bubble>>& GetBubbles() const { return _bubbles; }
    const std::vector<GameTitle>& GetTitles() const { return _titles; }
    const EffectList& GetBackgroundEffects() const { return _backgroundEffects; }
    const EffectList& GetForegroundEffects() const { return _foregroundEffects; }

private:
    void ReadBubble(const WeakPointer<XmlElement>& bubbleXml);
    void StartEffects(const WeakPointer<XmlElement>& effects);
    void DrawLetterBubble(Bubble& bubble, float t);
    void DrawIntro();
    void DrawComplete();

    int _mode;
    HardPointer<FlarePosition> _timer;
    float _delta;
    std::vector<HardPointer<Bubble>> _bubbles;
    std::vector<GameTitle> _titles;
    EffectList _backgroundEffects;
    EffectList _foregroundEffects;
};
