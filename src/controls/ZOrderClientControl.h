#pragma once

#include "Utilites/Rect.h"
#include "controls/Control.h"

#include <map>
#include <string>
#include <vector>

class XmlElement;
// One step of a shared group path of fish (defined with the fish).
struct FishWayStep;

// The box a tank client reports as occupied; kind 4 is a box.
class VolumeObject : public Interface {
public:
    static constexpr int BOX = 4;

    // The coordinates are truncated toward zero; z is not kept.
    VolumeObject(float x, float y, float z, float width, float height);

    int GetKind() const { return _kind; }
    const Rect& GetRect() const { return _rect; }

private:
    int _kind;
    Rect _rect;
};

// The base of everything that lives in an aquarium tank (fish, followers,
// plants, bottom scenery). The tank manager orders its clients by depth,
// saves and restores them with the player's tank, collects the space they
// occupy and passes commands to them. Clients that draw with depth fog are
// darkened by their height in the tank.
class ZOrderClientControl : public Control {
public:
    ZOrderClientControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    virtual std::string GetIconTextureId();
    virtual std::string GetTankItemId();
    // The client's state for the stored tank; empty when there is nothing to
    // store (the tank then skips the client).
    virtual HardPointer<XmlElement> SaveState() = 0;
    // Reports "false": the operation makes no sense for this kind of client.
    virtual void UnsupportedOperation();
    // A client kind's template is named after the kind with this suffix.
    static const char* const TEMPLATE_SUFFIX;
    virtual std::string GetControlTemplateName();
    virtual float GetDepth() = 0;
    virtual float GetX() = 0;
    virtual float GetY() = 0;
    virtual float GetWidth() = 0;
    virtual float GetHeight() = 0;
    // Appends a box standing on the client's position, centred on it
    // horizontally.
    virtual void AddVolumeObjects(std::vector<HardPointer<VolumeObject>>& objects);
    // Joins a shared group path as member number index; false: refused.
    virtual bool StartPathMove(const std::vector<FishWayStep>& steps, int index, const std::string& groupName);
    virtual bool IsUnderMouse();
    virtual bool HandleCommand(const std::string& command) = 0;
    virtual void SetTargetObject(const WeakPointer<ZOrderClientControl>& target);

    // The fog amount for the client's current height: 0 while fog is off,
    // the fixed amount when one is set, else the fog table interpolated
    // between its heights (and held beyond its ends).
    float GetFogRate() const;
    // The fixed amount when one is set, else the fog table at the height y,
    // whether fog is on or not (fish read it at a height of their own).
    float GetFogRate(int y) const;
    void EnableFog(bool isEnabled) { _isFogEnabled = isEnabled; }
    // A value below 0 returns to the table.
    void SetFixedFogRate(float rate) { _fixedFogRate = rate; }

private:
    std::map<int, float> _fogRate;
    float _fixedFogRate;
    bool _isFogEnabled;
};
