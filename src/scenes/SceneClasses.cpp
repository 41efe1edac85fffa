/*
 * Registers each scene and help control class with the control factory under its own class name,
 * the name the factory builds it by.
 */
#include "scenes/SceneClasses.h"

#include "controls/ControlFactory.h"
#include "scenes/ContextHelpClientControl.h"
#include "scenes/ContextHelpServerControl.h"
#include "scenes/HelpBackgroundControl.h"
#include "scenes/HelpWindowControl.h"
#include "scenes/ShowTipsControl.h"
#include "scenes/SkipTutorialGuard.h"
#include "scenes/TutorialControl.h"

void RegisterSceneClasses()
{
    ControlFactory::RegisterControl("ContextHelpServerControl", ControlFactory::Construct<ContextHelpServerControl>);
    ControlFactory::RegisterControl("ContextHelpClientControl", ControlFactory::Construct<ContextHelpClientControl>);
    ControlFactory::RegisterControl("MRContextHelpClientControl",
        ControlFactory::Construct<MRContextHelpClientControl>);
    ControlFactory::RegisterControl("VariableContextHelpControl",
        ControlFactory::Construct<VariableContextHelpControl>);
    ControlFactory::RegisterControl("HelpWindowControl", ControlFactory::Construct<HelpWindowControl>);
    ControlFactory::RegisterControl("HelpBackgroundControl", ControlFactory::Construct<HelpBackgroundControl>);
    ControlFactory::RegisterControl("ShowTipsControl", ControlFactory::Construct<ShowTipsControl>);
    ControlFactory::RegisterControl("TutorialControl", ControlFactory::Construct<TutorialControl>);
    // The guard goes in as a definition through its own registration and constructor form, not as
    // a control.
    ControlFactory::RegisterDefinition("SkipTutorialGuard", ControlFactory::ConstructDefinition<SkipTutorialGuard>);
}
