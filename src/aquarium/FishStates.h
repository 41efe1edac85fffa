#pragma once

#include <vector>

// The behaviour state of a tank fish and the states put aside while it
// follows a group path. The numbers are stored with the fish ("stateId").
class FishStates {
public:
    enum State {
        SWIM = 0,           // free swimming between random destinations
        STUDY = 1,          // looks at a water plant from close by
        AROUND = 2,         // circles around a water plant
        CURSOR_LOOK = 3,    // waits while the player looks at it
        CURSOR_LOVE = 4,    // swims to the mouse pointer
        HIDE = 5,           // hides behind a water plant
        PATH = 6,           // follows a group path
        STUDY_BY_CLICK = 7, // studies a plant after a click
        TO_COMFORT = 8,     // swims to the feeder or the medic
        SOLD = 9,           // being scooped out after a sale
        BUY = 10,           // just bought, dropping in
    };

    FishStates() : _stateId(SWIM) {}
    virtual ~FishStates() = default;

    int GetStateId() const { return _stateId; }
    void SetStateId(int stateId) { _stateId = stateId; }

    // The current state is kept aside (joining a group path) ...
    void PushState() { _savedStates.push_back(_stateId); }
    // ... and comes back when the path ends; false when nothing was kept.
    bool PopState();
    bool HasSavedStates() const { return !_savedStates.empty(); }

private:
    int _stateId;
    std::vector<int> _savedStates;
};
