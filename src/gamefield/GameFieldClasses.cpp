#include "gamefield/GameFieldClasses.h"

#include "controls/ControlFactory.h"
#include "gamefield/GameTimeCounter.h"
#include "gamefield/RifGameFieldControl.h"

void RegisterGameFieldClasses()
{
    ControlFactory::RegisterControl("RifGameFieldControl", ControlFactory::Construct<RifGameFieldControl>);
    ControlFactory::RegisterControl("GameTimeCounter", ControlFactory::Construct<GameTimeCounter>);
}
