#pragma once

#include "Utilites/Point.h"
#include "controls/Control.h"
#include "controls/MessageReceiver.h"

#include <string>

// Gives the player at most one short tip each time its screen is built. The
// tip is chosen when the control is built: a special tip from the player's
// state (a lagging indicator of the current tank, the first bronze cup, the
// first lightning, the first lost level, a silver cup on tank 1 while tank 2
// has none) or the next numbered tip "Order_msg" + n while the game script's
// `LuaTutorialMessage` allows it. After a pause the tip panel is made from
// the template "ShopTipsTemplate" in the run-time list "ShopTipsScreen" and
// told "show" under its name "ShopTips". The control draws nothing and takes
// no mouse input.
//
// A tip is wanted only when the screen asks for one: the player's show-tips
// flag is true, no tutorial message is up ("temp:inTutorial"), the player is
// past the second level ("LevelNumber" above 2) and the show-next flag is
// true. Every construction clears the show-next flag, so a tip comes once
// per occasion. The choice and its marks ("NCurrentTip", "Spam Time", the
// "tip..." flags, "firstLigthning") stay even when the tip never shows.
//
// While the player's "Show shop tips" option is false, and between "Pause"
// and "Continue", the pause before the show stands still.
//
// XML: "messageReceiver", "options" with "varShowTips" and "varShowNext"
// (the names of the two flags), and, read only when a tip is wanted,
// "pauseBeforeShow" (seconds), "textWidth" (pixels the text is cut to),
// "visibleTime" (seconds, default 0) and "x", "y" (the panel's place,
// default 0).
class ShowTipsControl : public MouseTransparentControl, public MessageReceiver {
public:
    // Spacing of the lag tips in seconds of play ("Player in game time").
    static constexpr float LAG_TIP_SPACING = 600.0f;

    ShowTipsControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override {}
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;

    // The special tip the player's state asks for, "" for none. Choosing a
    // tip marks it as given.
    static std::string ChooseTip();
    // Whether a lags behind both others: below half of each.
    static bool IsLagging(float a, float b, float c);

    // The tip chosen at construction ("" for none) and the seconds left
    // before it shows (not above 0: it never will).
    const std::string& GetTipId() const { return _tipId; }
    float GetCountdown() const { return _countdown; }

private:
    bool IsTipWanted() const;
    void ReadShowSettings(const XmlElement& options);
    // The numbered tip of that number, when the script allows one and its
    // text exists.
    void ChooseNumberedTip(int number);
    void Show();

    std::string _showTipsName;
    std::string _showNextName;
    float _countdown;
    Point _position;
    float _visibleTime;
    int _textWidth;
    std::string _tipId;
    bool _isPaused;
};
