#include "app/ShellClasses.h"

#include "app/BubblesLoadScreen.h"
#include "app/SplashesControl.h"
#include "app/StartupProgressControl.h"
#include "controls/ControlFactory.h"

void RegisterShellClasses()
{
    ControlFactory::RegisterControl("SplashesControl", ControlFactory::Construct<SplashesControl>);
    ControlFactory::RegisterControl(
        "StartupProgressControl", ControlFactory::Construct<StartupProgressControl>);
    ControlFactory::RegisterControl("BubblesLoadScreen", ControlFactory::Construct<BubblesLoadScreen>);
}
