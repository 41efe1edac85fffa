/*
 * Maps the class names used in screen XML to factory functions that build each aquarium control,
 * then registers the background and scenery sprite kinds.
 */
#include "aquarium/AquariumClasses.h"

#include "aquarium/BackgroundFishes.h"
#include "aquarium/CarriedPlantControl.h"
#include "aquarium/CausticControl.h"
#include "aquarium/CrabControl.h"
#include "aquarium/DecorationControls.h"
#include "aquarium/ExtendedWaterPlantControl.h"
#include "aquarium/FishControl.h"
#include "aquarium/LightRayControls.h"
#include "aquarium/ProgressBarControl.h"
#include "aquarium/ZOrderBackground.h"
#include "aquarium/ZOrderControl.h"
#include "controls/ControlFactory.h"

void RegisterAquariumClasses()
{
    // The string is the name the XML uses and must match it exactly, spelling included, as with
    // "PumkinEyesControl" or "TentenakiControl".
    ControlFactory::RegisterControl("ZOrderControl", ControlFactory::Construct<ZOrderControl>);
    ControlFactory::RegisterControl("CarriedPlantControl", ControlFactory::Construct<CarriedPlantControl>);
    ControlFactory::RegisterControl("CausticControl", ControlFactory::Construct<CausticControl>);
    ControlFactory::RegisterControl("CrabControl", ControlFactory::Construct<CrabControl>);
    // FishControl and InsertWaterPlantControl register their own Create functions rather than the
    // generic Construct template.
    ControlFactory::RegisterControl("FishControl", FishControl::Create);
    ControlFactory::RegisterControl("ExtendedWaterPlantControl", ControlFactory::Construct<ExtendedWaterPlantControl>);
    ControlFactory::RegisterControl("InsertWaterPlantControl", InsertWaterPlantControl::Create);
    ControlFactory::RegisterControl("LampsControl", ControlFactory::Construct<LampsControl>);
    ControlFactory::RegisterControl("GirlandsControl", ControlFactory::Construct<GirlandsControl>);
    ControlFactory::RegisterControl("PumkinEyesControl", ControlFactory::Construct<PumkinEyesControl>);
    ControlFactory::RegisterControl("WaterPlantNewControl", ControlFactory::Construct<WaterPlantNewControl>);
    ControlFactory::RegisterControl("TentenakiControl", ControlFactory::Construct<TentenakiControl>);
    ControlFactory::RegisterControl("ContrajurControl", ControlFactory::Construct<ContrajurControl>);
    ControlFactory::RegisterControl("BackgroundFishesControl", ControlFactory::Construct<BackgroundFishesControl>);
    ControlFactory::RegisterControl("LightRaysControl", ControlFactory::Construct<LightRaysControl>);
    ControlFactory::RegisterControl("LightRaysGameBackGround", ControlFactory::Construct<LightRaysGameBackGround>);
    ControlFactory::RegisterControl("ProgressBarControl", ControlFactory::Construct<ProgressBarControl>);
    // The sprite kinds are registered after the controls, in the same start-up call.
    RegisterBackgroundSprites();
    RegisterScenerySprites();
}
