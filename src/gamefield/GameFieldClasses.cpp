/*
 * Binds four control names that UI files use to the factory's generic constructor of the game
 * field class of the same name, so the factory can build each of these controls from its XML
 * element.
 */
#include "gamefield/GameFieldClasses.h"

#include "controls/ControlFactory.h"
#include "gamefield/GamePanelControl.h"
#include "gamefield/GameTimeCounter.h"
#include "gamefield/RifFieldStatistic.h"
#include "gamefield/RifGameFieldControl.h"

void RegisterGameFieldClasses()
{
    ControlFactory::RegisterControl("RifGameFieldControl", ControlFactory::Construct<RifGameFieldControl>);
    ControlFactory::RegisterControl("GameTimeCounter", ControlFactory::Construct<GameTimeCounter>);
    ControlFactory::RegisterControl("GamePanelControl", ControlFactory::Construct<GamePanelControl>);
    ControlFactory::RegisterControl("RifGameFieldStatistic", ControlFactory::Construct<RifGameFieldStatistic>);
}
