/*
 * Registers eight shell control classes with ControlFactory, pairing each class name that layouts
 * use with a constructor template for that class. Nothing is built here; a control is constructed
 * later, when the factory meets one of these names.
 */
#include "app/ShellClasses.h"

#include "app/BubblesLoadScreen.h"
#include "app/FlashControl.h"
#include "app/OptionsDispatcherControl.h"
#include "app/PlayersDispatcherControl.h"
#include "app/ScreensaverOptionsControl.h"
#include "app/SplashesControl.h"
#include "app/StartupProgressControl.h"
#include "app/TimeScaleControl.h"
#include "controls/ControlFactory.h"

void RegisterShellClasses()
{
    // The string is the key the factory matches against layout XML, so it must stay equal to the
    // name used there. The class in the template argument is what gets built.
    ControlFactory::RegisterControl("SplashesControl", ControlFactory::Construct<SplashesControl>);
    ControlFactory::RegisterControl(
        "StartupProgressControl", ControlFactory::Construct<StartupProgressControl>);
    ControlFactory::RegisterControl("BubblesLoadScreen", ControlFactory::Construct<BubblesLoadScreen>);
    ControlFactory::RegisterControl(
        "OptionsDispatcherControl", ControlFactory::Construct<OptionsDispatcherControl>);
    ControlFactory::RegisterControl("TimeScaleControl", ControlFactory::Construct<TimeScaleControl>);
    ControlFactory::RegisterControl(
        "ScreensaverOptionsControl", ControlFactory::Construct<ScreensaverOptionsControl>);
    // The photo takes the application's screenshot.
    ControlFactory::RegisterControl("FlashControl", ControlFactory::Construct<FlashControl>);
    ControlFactory::RegisterControl(
        "PlayersDispatcherControl", ControlFactory::Construct<PlayersDispatcherControl>);
}
