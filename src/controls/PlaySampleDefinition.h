#pragma once

#include "controls/Definition.h"

// Plays the sound sample of its required "name" once, at the sample's own
// pan, while the screen that declares it is built. Nothing happens when the
// screen goes.
class PlaySampleDefinition : public Definition {
public:
    explicit PlaySampleDefinition(const WeakPointer<XmlElement>& xe);
};
