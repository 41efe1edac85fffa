#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/ParamSpline.h"
#include "Utilites/UsingPointer.h"
#include "controls/Control.h"
#include "controls/EffectBase.h"
#include "controls/FlarePosition.h"
#include "controls/MessageReceiver.h"
#include "controls/ParticleEffect.h"
#include "gamefield/DelayTextSet.h"
#include "render/Texture.h"
#include "storage/PermanentVariable.h"
#include "widgets/DelayedMessageList.h"

#include <map>
#include <string>

// The result screen of a won level, built from the template the field asks
// the statistics dialog for. Its background appears; once that is over and
// the field has booked the level and sent "continue", a timed sequence runs
// by messages the screen sends itself: the tiles money flies into the table,
// the score money counts up while the panel's score runs down and flies in,
// the time money counts up along the field's timer bar (drained meanwhile
// by "Set timer" messages to the field) and flies in, the total spins in,
// bubbles rise and a prompt asks for a click. A click before the prompt
// fast-forwards the sequence; a click after it sends "StatButtonOk" to the
// field. The table's labels are timed lines from the "delayText" element;
// without cups its cup rows go, in relaxed mode its time rows.
class RifGameFieldStatistic : public MouseTransparentControl, public MessageReceiver {
public:
    RifGameFieldStatistic(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~RifGameFieldStatistic() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;

    bool IsWaitingForContinue() const { return _isWaitingForContinue; }
    bool IsFastForwardAllowed() const { return _isFastForwardAllowed; }
    const DelayTextSet& GetLines() const { return _lines; }
    const EffectCollection& GetEffects() const { return _effects; }
    const std::string& GetTotalText() const { return _totalText; }

    // Every effect of the screen is drawn in this layer.
    static constexpr int EFFECT_LAYER_ID = 1;
    // The time-money flight's track along the field's timer bar.
    static const FPoint TIMER_TOP;
    static const FPoint TIMER_BOTTOM;

private:
    using Step = void (RifGameFieldStatistic::*)();
    static const std::map<std::string, Step>& Steps();

    void ReadMain(const WeakPointer<XmlElement>& main);
    void ReadParams(const WeakPointer<XmlElement>& params);
    float Param(const std::string& name) const;
    void Queue(const std::string& message, float delay);
    void FastForward();
    void Replay();

    void UpdateTimerPhase(float dt);
    void UpdateScorePhase(float dt);
    void MoveTrail(float share);

    // The sequence, one step per message.
    void Continue();
    void RemoveCupRows();
    void ReplaceMoneyLines();
    void PlaceTileCounts();
    void PlaceTileIcon(int line, const std::string& count, const std::string& textureId, Point& offset);
    void StartTilesMoney();
    void StartScoreMoney();
    void ContinueScoreMoney();
    void StartTimerMoney();
    void ContinueTimerMoney();
    void StartLevelMoney();
    void StartTotalEffect();
    void FirstClick();

    std::string MoneyText(int amount) const;
    int ScoreMoney() const;
    int TimeMoney() const;
    FPoint TotalPoint() const;
    void FlyInto(const std::string& text, float baseScale, const FPoint& from, float rowY, float life, float hold);
    void HideLine(int line);

    DelayTextSet _lines;
    UsingPointer<Render::Texture> _background;
    int _anchorX = 0;
    int _anchorY = 0;
    ParamSpline _alphaCurve;
    ParamSpline _yOffsetCurve;
    ParamSpline _sizeCurve;
    HardPointer<FlarePosition> _appearTimer;
    HardPointer<FlarePosition> _pauseTimer;
    float _pause = 0.0f;
    float _break = 0.0f;
    bool _isFastForwardAllowed = true;
    bool _hasGoldenTiles = false;
    EffectList _particles;
    EffectCollection _effects;
    DelayedMessageList _delayedMessages;
    ParticleEffect* _trail = nullptr;
    bool _isTrailStarted = false;
    bool _isWaitingForContinue = true;
    std::string _moneyPrefix;
    std::string _moneySuffix;
    HardPointer<PermanentVariable<Local, int>> _timeCount;
    HardPointer<PermanentVariable<Local, int>> _levelScoreBonus;
    HardPointer<PermanentVariable<Local, std::string>> _levelScore;
    HardPointer<FlarePosition> _timerPhase;
    HardPointer<FlarePosition> _scorePhase;
    std::string _totalText;
    std::string _tilesText;
    std::map<std::string, float> _params;
    bool _isSkipping = false;
};
