#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"
#include "Utilites/SFileReader.h"
#include "Utilites/Vec3.h"
#include "aquarium/CausticLight.h"
#include "aquarium/ZOrderBackground.h"
#include "aquarium/ZOrderComforts.h"
#include "controls/Control.h"
#include "controls/MessageReceiver.h"
#include "controls/MousePosRememberer.h"
#include "controls/ParticleEffect.h"
#include "controls/ZOrderClientControl.h"
#include "storage/PermanentVariable.h"
#include "storage/PlayerChangeListener.h"
#include "widgets/DelayedMessageList.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class Progress;

// One aquarium on screen (the tank screen, the screensaver): the manager of
// everything that lives in the tank shown. It owns the tank's clients (fish,
// plants, bottom items: every registered ZOrderClientControl), the scenery
// layers, the seven comforts, the caustic light and short-lived particle
// effects; it draws the scene back to front with the clients sorted by
// depth every frame, and keeps its content in the player's xml variable
// "<tank> <receiver name>", written at every commit and player change and
// when the tank is left, read back at construction and every reload. Its
// update also gives the tank a life of its own: schools from 15 s on, a
// wish for the fish nearest the front every "NEXT_WISH_TIME" seconds and a
// line of the action script "all_fishes.s" every "NEXT_ACTION_TIME" seconds
// (both from "ini.xml", 5 s without it).
//
// The element "ZOrderControl": "messageReceiver", the swimming volume
// "minZ", "minY" (at least 20), "maxY", "minX", "maxX", the range
// "invisibleMinX" .. "invisibleMaxX" outside which fish change depth
// freely, the optional child "safe" ("minX", "maxX": the bounds while the
// tank holds at most five fish), the child "caustica" (CausticLight),
// "useStorage" (default true) and, without storage, "defaultLayout" whose
// children are the content.
class ZOrderControl : public Control,
                      public MousePosRememberer,
                      public MessageReceiver,
                      public PlayerChangeListener,
                      public ZOrderBackground,
                      public ZOrderComforts,
                      public SFileReader {
public:
    ZOrderControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~ZOrderControl() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    virtual bool IsTank();
    // The swimming area's side bounds: the safe ones while there are
    // "safe" bounds and at most five fish were made since the last reload.
    virtual float GetMaxX();
    virtual float GetMinX();
    virtual float GetMinZ();
    // The floor of the swimming area (bottom), or the middle of its height.
    float GetSwimY(bool bottom) const;
    float GetMinY() const { return _minY; }
    // The middle of the swimming area's width, as of the last update.
    float GetCentreX() const { return _centreX; }
    float GetMaxY() const { return _maxY; }
    const std::vector<int>& GetInvisibleRange() const { return _invisibleRange; }

    // A client that has left the tank (a sold fish at the end of its way
    // out) goes at the end of this frame's client update, after the walk
    // over the clients; a client asked for twice goes once. Clearing and
    // reloading the tank drop the requests.
    void RemoveFish(const WeakPointer<ZOrderClientControl>& fish);
    // (x, 0, depth) of every water plant, in client order.
    void RebuildPlantPoints();
    const std::vector<Vec3>& GetPlantPoints() const { return _plantPoints; }

    // The fish that was last told to act on its own (a plant's love): none
    // other starts such an act while it is set.
    WeakPointer<ZOrderClientControl> GetCommandedFish() const { return _commandedFish; }
    void SetCommandedFish(const WeakPointer<ZOrderClientControl>& fish) { _commandedFish = fish; }
    // Clears the commanded fish when it is this one (or has gone).
    void ForgetCommandedFish(const ZOrderClientControl* fish)
    {
        if (_commandedFish != NULL && (!_commandedFish.IsAlive() || _commandedFish.Get() == fish)) {
            _commandedFish = WeakPointer<ZOrderClientControl>();
        }
    }
    bool HasCommandedFish() const { return _commandedFish.IsAlive(); }

    const std::vector<HardPointer<ZOrderClientControl>>& GetClients() const { return _clients; }
    // The plant the mouse carries (a purchase being placed or a plant being
    // dragged), unless the shop shows it as an icon or offers it for sale;
    // empty otherwise.
    WeakPointer<ZOrderClientControl> GetCarriedPlant() const;
    // The control that draws the carried plant above the screen's others
    // (CarriedPlantControl): while it lives, the tank leaves that plant out.
    void SetCarriedPlantLayer(const WeakPointer<Control>& layer) { _carriedPlantLayer = layer; }
    const std::map<std::string, std::vector<HardPointer<ZOrderClientControl>>>& GetFishMap() const
    {
        return _fishMap;
    }
    int GetFishCount() const { return _fishCount; }
    const std::string& GetStateVariableName() const { return _stateVariableName; }
    const CausticLight& GetCaustics() const { return _caustics; }
    // The particle effects shown over the tank.
    EffectList& GetEffects() { return _effects._effects; }
    // The light's two phases: the lit look rising over the dark one, then
    // the dark layers fading out. Empty while no fade runs.
    WeakPointer<Progress> GetLightFadeIn() const { return _lightFadeIn; }
    WeakPointer<Progress> GetDarkFadeOut() const { return _darkFadeOut; }

    // The content: saved into the player's variable (unless "useStorage" is
    // false), and read back from it.
    void BeforePlayerChange() override;
    void AfterPlayerChange() override;

    // The commands of the shop, the tutorial and the scripts, matched in a
    // fixed order (the first match wins); every other text goes to the base
    // (reported).
    void AcceptMessage(const std::string& message) override;
    // "iconTextureId": the icon of the item being placed or dragged, which
    // is then over the shop panel; "" without one.
    std::string QueryMessage(const std::string& message) override;

    // Whether the client is a water plant (or another bottom item the player
    // places and drags).
    static bool IsWaterPlant(ZOrderClientControl& client);

    // Sees every command the tank gives a client, before the client does
    // (tests watch the tank's life with it); an empty one removes it.
    using CommandObserver = std::function<void(ZOrderClientControl& client, const std::string& command)>;
    static void SetCommandObserver(CommandObserver observer);

private:
    void ReadSettings(const WeakPointer<XmlElement>& xe);
    void ReadTuning();

    // Content.
    HardPointer<XmlElement> MakeState(bool reverse);
    void Reload(const std::string& tankName, bool dropPlants);
    void LoadClient(const WeakPointer<XmlElement>& xe, bool dropPlants);
    void ClearClients();
    // The item the mouse holds is let go of without a purchase: nothing is
    // held, over the shop or offered for sale, and no purchase stays open.
    void ForgetHeldItem();

    // The commands, one each; the argument is the text after the command's
    // head ("" for whole-text commands).
    void Clear(const std::string&);
    void ExitFromShop(const std::string&);
    void WriteToLog(const std::string&);
    void BasketOut(const std::string&);
    void ClearReminder(const std::string&);
    void CommandFish(const std::string& command);
    void StartEffectOnWaterPlant(const std::string&);
    void AddClient(const std::string& name);
    void SellFish(const std::string& name);
    void RemoveChosen(const std::string&);
    void RestoreChosen(const std::string&);
    void ShowHearts(const std::string& point);
    void Recount(const std::string& variable);
    void AcceptShopCommand(const std::string& command);
    void ChangeAquarium(const std::string&);
    void SaveContent(const std::string&);
    void LoadContent(const std::string&);
    void LoadScreensaverContent(const std::string&);
    void ScareFish(const std::string& place);
    void GetPill(const std::string&);
    // Steps of the commands.
    HardPointer<ZOrderClientControl> BuildClient(const std::string& name, bool& isPlant);
    void TakeNewPlant(const HardPointer<ZOrderClientControl>& plant);
    // The held item leaves the tank, or goes back to its place.
    void LetGoOfChosen(bool remove);
    // The position of the active client in the list; the end when it is
    // not there (reported).
    std::vector<HardPointer<ZOrderClientControl>>::iterator FindActiveClient();

    // The mouse.
    bool HoverOrMirror(const WeakPointer<MouseMoveEvent>& event);
    HardPointer<ZOrderClientControl> ClientUnderMouse();
    bool PickUpPlant();
    void StartWrongBubbles();
    void PlaceActive();
    bool PutDownActive();
    void DropActive();
    void PlaceBought();
    void CancelPurchase();
    void OfferForSale();
    void RemindShopMover(float delay);
    void QueueHelpOut(float moverDelay, float targetDelay);
    void AcceptDeveloperKey(int keyCode);
    void ZeroEquipment();

    // The frame.
    void UpdateLight(float dt);
    void UpdateClients(float dt);
    void RemovePendingFish();
    void DrawBackground();
    void SortClients();
    void DrawClients();

    // The tank's life.
    bool SendCommand(const WeakPointer<ZOrderClientControl>& client, const std::string& command);
    void StartPlantDrag();
    void MoveShopAway();
    void UpdateSchools(float dt);
    void TryCreateSchools();
    void UpdateWish(float dt);
    void UpdateAction(float dt);
    void RunAction(const std::string& action);
    void FeedNearestFish();
    void CureNearestFish();
    void StartFearEffect();
    void PlayFollowGame(const std::string& command, bool reverse);
    HardPointer<ZOrderClientControl> NearestFish(bool mustBeGroupReady);

    float _medicTimer;
    std::map<std::string, std::vector<HardPointer<ZOrderClientControl>>> _fishMap;
    std::vector<Vec3> _plantPoints;
    std::vector<int> _invisibleRange;
    WeakPointer<ZOrderClientControl> _fearPlant;
    WeakPointer<ZOrderClientControl> _commandedFish;
    bool _isActiveHiddenForSale;
    // Delayed messages that bring the shop panel back.
    DelayedMessageList _shopReminders;
    // The delayed "Commit" of a log request.
    DelayedMessageList _logMessages;
    bool _useStorage;
    float _minZ;
    float _minX;
    float _maxX;
    float _maxY;
    float _minY;
    std::vector<HardPointer<ZOrderClientControl>> _clients;
    std::string _stateVariableName;
    WeakPointer<XmlElement> _defaultLayout;
    WeakPointer<ZOrderClientControl> _activeControl;
    float _actionTimer;
    float _actionInterval;
    float _wishTimer;
    float _wishInterval;
    HardPointer<PermanentVariableOrDef<Local, bool>> _fishWishVisible;
    HardPointer<XmlElement> _shopState;
    CausticLight _caustics;
    HardPointer<Progress> _lightFadeIn;
    HardPointer<Progress> _darkFadeOut;
    HardPointer<PermanentVariableOrDef<Local, int>> _tutorialMessagesVariable;
    // Delayed mouse-help and sell-hint messages.
    DelayedMessageList _helpMessages;
    HardPointer<PermanentVariableOrDef<Local, bool>> _inItemBuy;
    // The last press landed on a water plant, which is being dragged.
    bool _isDraggingPlant;
    // The mouse position of the press that started a plant drag.
    Point _pressPosition;
    ParticleEffectCollection _effects;
    // The shop panel was sent away during the current drag.
    bool _shopMovedOut;
    int _fishCount;
    bool _isActiveOverShop;
    bool _hasSafeBounds;
    float _safeMinX;
    float _safeMaxX;
    float _schoolTimer;
    float _centreX;
    // Clients asked to leave, removed after the client walk.
    std::vector<WeakPointer<ZOrderClientControl>> _fishToRemove;
    // Content elements this version cannot build, written back as read.
    std::vector<HardPointer<XmlElement>> _unbuiltContent;
    WeakPointer<Control> _carriedPlantLayer;
};
