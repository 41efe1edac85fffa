#include "aquarium/AquariumClasses.h"

#include "aquarium/CausticControl.h"
#include "aquarium/CrabControl.h"
#include "aquarium/ExtendedWaterPlantControl.h"
#include "aquarium/FishControl.h"
#include "aquarium/ZOrderBackground.h"
#include "aquarium/ZOrderControl.h"
#include "controls/ControlFactory.h"

void RegisterAquariumClasses()
{
    ControlFactory::RegisterControl("ZOrderControl", ControlFactory::Construct<ZOrderControl>);
    ControlFactory::RegisterControl("CausticControl", ControlFactory::Construct<CausticControl>);
    ControlFactory::RegisterControl("CrabControl", ControlFactory::Construct<CrabControl>);
    ControlFactory::RegisterControl("FishControl", FishControl::Create);
    ControlFactory::RegisterControl("ExtendedWaterPlantControl", ControlFactory::Construct<ExtendedWaterPlantControl>);
    ControlFactory::RegisterControl("InsertWaterPlantControl", InsertWaterPlantControl::Create);
    RegisterBackgroundSprites();
}
