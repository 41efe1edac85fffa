#pragma once

#include "controls/Definition.h"

// Switches the tutorial off with the screen that holds it: when its control
// tree goes while the game runs on (the player left the tank), a player who
// has "Want tutorial" gets it set to false (a player without it gains
// nothing); the end of the program keeps it. No XML of its own.
class SkipTutorialGuard : public Definition {
public:
    explicit SkipTutorialGuard(const WeakPointer<XmlElement>& xe);
    ~SkipTutorialGuard() override;
};
