#include "app/ShellClasses.h"

#include "app/SplashesControl.h"
#include "controls/ControlFactory.h"

void RegisterShellClasses()
{
    ControlFactory::RegisterControl("SplashesControl", ControlFactory::Construct<SplashesControl>);
}
