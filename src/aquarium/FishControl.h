#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"
#include "Utilites/SFileReader.h"
#include "Utilites/SplinePath.h"
#include "Utilites/UsingPointer.h"
#include "aquarium/FishStates.h"
#include "aquarium/FishWay.h"
#include "aquarium/LandingNet.h"
#include "aquarium/TankPoint.h"
#include "controls/EffectBase.h"
#include "controls/MousePosRememberer.h"
#include "controls/ParticleEffect.h"
#include "controls/ZOrderClientControl.h"
#include "render/Texture.h"

#include <string>
#include <vector>

class FishSlave;
class FishWishes;
class FlarePosition;
class ZOrderControl;

// One fish of a tank, built from a "FishControl" element of the tank's
// content: a new fish (no "state" child) drops in with bubbles, a restored
// one goes on where it was saved. Its kind description is the template
// "<name>ControlTemplate" ("fishInfo", "animations"). It swims its way,
// lives by a small behaviour machine driven by the commands of "fish.s",
// of the tank and of its own reactions, shows wishes, forms groups with
// fish of its kind, leads a school of three followers when its kind has
// "school" 1, and is scooped out by a landing net when sold.
class FishControl : public ZOrderClientControl,
                    public MousePosRememberer,
                    public FishStates,
                    public FishWay,
                    public SFileReader {
public:
    enum MouseAction { NO_ACTION = 0, RUN_AWAY = 1, RUN_AWAY_ON_CLICK = 2, LOVE = 3, LOOK = 4 };
    // The meeting x of a love approach while there is no meeting point.
    static constexpr float NO_MEETING = -1000000.0f;
    // How long a jump accelerates; the jump clock starts past it.
    static constexpr float JUMP_TIME = 0.05f;

    FishControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~FishControl() override;

    // The control registry's creator: a kind without a usable description
    // (no template, no "fishInfo" or "animations") is reported and builds
    // nothing, so the tank keeps the element as it was.
    static HardPointer<Control> Create(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    // Whether the kind's template can describe a fish; reports why not.
    static bool IsUsableKind(const std::string& name);

    // Tank client.
    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;
    HardPointer<XmlElement> SaveState() override;
    std::string GetControlTemplateName() override;
    float GetDepth() override;
    float GetX() override;
    float GetY() override;
    float GetWidth() override;
    float GetHeight() override;
    void AddVolumeObjects(std::vector<HardPointer<VolumeObject>>& objects) override;
    bool StartPathMove(const std::vector<FishWayStep>& steps, int index, const std::string& groupName) override;
    bool IsUnderMouse() override;
    bool HandleCommand(const std::string& command) override;
    void SetTargetObject(const WeakPointer<ZOrderClientControl>& target) override;

    // A new destination now, the current action dropped.
    void InterruptAction();
    // Leaves the group path (its end, "ungroup").
    void EndPathMove();
    // Sold: the landing net comes for the fish (and its school).
    void Sell();

    // The action commands of "fish.s", of the tank and of the fish itself;
    // true only when a swim started, a hiding place was found or a medicine
    // was accepted.
    bool ExecuteAction(const std::string& command);
    // Forms a group of fish of this kind on a shared path around this fish.
    bool TryCreateGroup();

    // The way's questions.
    float ToTankY(float screenY) override;
    bool IsDepthChangeFree() override;
    bool IsFreeSwimming() override;

    const std::string& GetName() const { return _name; }
    int GetMouseAction() const { return _mouseAction; }
    const std::vector<HardPointer<FishSlave>>& GetFollowers() const { return _followers; }
    WeakPointer<FishWishes> GetWish() const;
    WeakPointer<FlarePosition> GetActionTimer() const;
    int GetPillPhase() const { return _pillPhase; }
    bool HasLovePartner() const { return _lovePartner.IsAlive(); }
    // The mouth and emotion points, relative to the centre of the frame.
    FPoint GetMouthPoint() const { return FPoint(static_cast<float>(_mouthX), static_cast<float>(_mouthY)); }
    FPoint GetEmotionPoint() const { return FPoint(static_cast<float>(_emotionX), static_cast<float>(_emotionY)); }
    // The mouth where it is drawn, in screen units, at the fish's depth.
    TankPoint GetMouthOnScreen() const;
    const EffectList& GetLoveEffects() const { return _loveEffects; }

private:
    // A pill's glow fades in and out over this many seconds.
    static constexpr float PILL_FADE_TIME = 0.5f;
    // The bubbles a fish blows, and their speed.
    static constexpr int PUF_BUBBLES = 30;
    static constexpr float PUF_SPEED = 100.0f;

    // The fish's place, not the script reader's line.
    using FishTrajectory::_position;

    // Construction.
    void ReadDescription(const WeakPointer<XmlElement>& description);
    void RestoreState(const WeakPointer<XmlElement>& state);
    void PlaceNewFish();
    void CreateFollowers(const WeakPointer<XmlElement>& description);
    void RestartSwimBurst();

    // Actions.
    bool StartSwim(const std::string& range);
    bool StartStudy(const std::string& range);
    bool StartAround(const std::string& range);
    bool StartHide(const std::string& range);
    bool StartEat(const std::string& range, const std::string& receiver);
    bool StartMedic(const std::string& range);
    void StartCursorLove();
    void StartSell();
    void StartTestBubbles();
    void StudyAt(const TankPoint& point, float distance, float angle, float time);
    void GoAround();
    void SetActionTimer(float seconds, bool repeating = false);
    void NextScriptAction();
    void OnWayEnded();
    TankPoint PointerAtDepth(const Point& mouse) const;
    static void StopEffects(EffectList& effects);

    // Update steps.
    void UpdateTimers(float dt);
    void UpdateLove(float dt);
    void Kiss(const HardPointer<FishControl>& partner);
    void UpdateTargets();
    void StartGroupPath();
    void UpdateBreath(float dt);
    void FollowMouthWithBubbles();
    void UpdateSwimBurst(float dt);
    void UpdateMouse(float dt);

    // Commands and groups.
    bool RunAway(const std::string& argument);
    bool ShowWish(const std::string& kind);
    bool OrderTo(const std::string& argument);
    void LeaveGroup();
    std::vector<FishWayStep> MakeGroupPath();

    // Drawing.
    void DrawFogged();
    void DrawEmotions();
    void DrawSale(float progress, float& screenY);
    FPoint CatchSchool(float progress, float& screenY, const FPoint& leader);
    Color GetPillTint() const;

    std::string _name;
    std::string _tankType;
    float _accTime;
    float _maxPause;
    float _minPause;
    int _minAction;
    int _emotionX;
    int _emotionY;
    int _mouthX;
    int _mouthY;
    int _mouseAction;
    float _school;
    float _race;
    float _curiosity;
    bool _study;
    bool _jump;
    UsingPointer<Render::Texture> _shadow;

    HardPointer<FlarePosition> _actionTimer;
    HardPointer<FlarePosition> _swimBurstTimer;
    HardPointer<FlarePosition> _arrivalTimer;
    HardPointer<FlarePosition> _pillTimer;
    int _pillPhase;

    WeakPointer<FishControl> _lovePartner;
    float _loveTimeout;
    float _meetingX;
    float _meetingY;
    int _meetingZ;

    HardPointer<FishWishes> _wish;
    float _wishDelay;

    EffectList _loveEffects;
    EffectList _bubbleEffects;
    EffectCollection _effects;

    std::vector<HardPointer<FishSlave>> _followers;
    std::vector<FishWayStep> _pathMoves;
    int _groupPathPoints;

    SplinePath<FPoint> _salePath;
    LandingNet _landingNet;

    float _breathTimer;
    float _lookTimer;
    Point _lastMouse;
    float _lifeTime;
    float _jumpClock;
    float _dropHeight;
    bool _isObject;
    float _studyStartSpeed;
    float _studyStartDist;
    float _studyAngle;
    FPoint _lastEmotionPoint;
};
