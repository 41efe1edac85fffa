#pragma once

#include "Utilites/Point.h"
#include "Utilites/UsingPointer.h"
#include "controls/Control.h"
#include "controls/EffectBase.h"
#include "controls/MessageReceiver.h"
#include "render/Texture.h"
#include "storage/PermanentVariable.h"

#include <string>
#include <vector>

// One counter of the game panel: the current value of a player variable in a
// font at a place, or a picture in place of a value that has run out.
struct GamePanelItem {
    std::string text;
    HardPointer<PermanentVariableOrDef<Local, int>> intVariable;
    HardPointer<PermanentVariableOrDef<Local, std::string>> textVariable;
    std::string font;
    Point position;
    // Kept for whoever adds effects at the item; the panel does not use it.
    Point effectOffset;
    UsingPointer<Render::Texture> texture;
    bool isActive = false;
};

// The counters of a level beside the board (level, score, money, the silver
// and golden cells left). The field tells it by message which items the
// level needs: "Silver only" or "Both" shows the items named by the index
// lists of the "modes" element ("0,1,4"); any other message hides them all.
// The texts follow their variables every frame; the panel takes no input.
class GamePanelControl : public MouseTransparentControl, public MessageReceiver {
public:
    GamePanelControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Update(float dt) override;
    void Draw() override;
    void AcceptMessage(const std::string& message) override;

    const std::vector<GamePanelItem>& GetItems() const { return _items; }
    EffectCollection& GetEffects() { return _effects; }

private:
    void ReadItem(const WeakPointer<XmlElement>& itemXml);
    // Shows the items of a list; an index that names no item is reported
    // and skipped.
    void ActivateItems(const std::string& list);
    void DrawItem(const GamePanelItem& item);

    std::vector<GamePanelItem> _items;
    std::string _silverOnlyItems;
    std::string _bothItems;
    EffectCollection _effects;
};
