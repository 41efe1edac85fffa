/*
 * Gives back the most recently pushed state (last in, first out); with nothing pushed, the state
 * is unchanged and the result is false.
 */
#include "aquarium/FishStates.h"

bool FishStates::PopState()
{
    if (_savedStates.empty()) {
        return false;
    }
    _stateId = _savedStates.back();
    _savedStates.pop_back();
    return true;
}
