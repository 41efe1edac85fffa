#pragma once

#include "controls/Control.h"
#include "storage/PlayerChangeListener.h"

// The active player's play time: the seconds for which the screen that holds
// it is updated are added to the player's float "Player in game time" before
// every save of the player (a commit, a change of player, the timer's own
// end), and counted afresh after it, so each second is added once.
class TimerControl : public MouseTransparentControl, public PlayerChangeListener {
public:
    TimerControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~TimerControl() override;

    void Draw() override {}
    void Update(float dt) override;
    void BeforePlayerChange() override;
    void AfterPlayerChange() override;

    // Seconds counted since the last save.
    float GetTime() const { return _time; }

private:
    float _time;
};
