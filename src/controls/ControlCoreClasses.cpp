/*
 * Registers the core control classes and definition classes with the control factory, each under
 * the name that the factory later uses to build it. Controls and definitions go into separate
 * registries through separate calls. The function ends by registering the rich-text services.
 */
#include "controls/ControlCoreClasses.h"

#include "controls/ControlFactory.h"
#include "controls/DefinitionContainerControl.h"
#include "controls/FixedChildrenListControl.h"
#include "controls/HolidaysDefinition.h"
#include "controls/IfControl.h"
#include "controls/InactivityCheckingControl.h"
#include "controls/MessageDefinitions.h"
#include "controls/ModalDialogControl.h"
#include "controls/MutableChildrenListControl.h"
#include "controls/PlaySampleDefinition.h"
#include "controls/PlayTimeStatistics.h"
#include "controls/StaticTextLink.h"
#include "controls/StillLayersControl.h"
#include "controls/Template.h"
#include "controls/TemplateInstanceControl.h"
#include "controls/UndefVariableDefinition.h"
#include "controls/XmlFileControl.h"

void RegisterControlCoreClasses()
{
    // Each control name maps to a Construct instance of the same class, which builds that class
    // from a parent and an element as every control class expects.
    ControlFactory::RegisterControl("FixedChildrenListControl", ControlFactory::Construct<FixedChildrenListControl>);
    ControlFactory::RegisterControl("StillLayersControl", ControlFactory::Construct<StillLayersControl>);
    ControlFactory::RegisterControl("XmlFileControl", ControlFactory::Construct<XmlFileControl>);
    ControlFactory::RegisterControl("TemplateInstanceControl", ControlFactory::Construct<TemplateInstanceControl>);
    ControlFactory::RegisterControl("MutableChildrenListControl", ControlFactory::Construct<MutableChildrenListControl>);
    ControlFactory::RegisterControl("ModalDialogControl", ControlFactory::Construct<ModalDialogControl>);
    ControlFactory::RegisterControl("DefinitionContainerControl", ControlFactory::Construct<DefinitionContainerControl>);
    ControlFactory::RegisterControl("IfControl", ControlFactory::Construct<IfControl>);
    // The two conditional controls are separate classes with separate names, so each element name
    // picks its own constructor.
    ControlFactory::RegisterControl("IfControlWithValue", ControlFactory::Construct<IfControlWithValue>);
    ControlFactory::RegisterControl("InactivityCheckingControl", ControlFactory::Construct<InactivityCheckingControl>);
    ControlFactory::RegisterControl("SimpleTimeCounter", ControlFactory::Construct<SimpleTimeCounter>);
    ControlFactory::RegisterControl("StatisticControl", ControlFactory::Construct<StatisticControl>);

    // Definitions use ConstructDefinition rather than Construct: they are registered apart from
    // controls and are not built under a parent.
    ControlFactory::RegisterDefinition("Template", ControlFactory::ConstructDefinition<Template>);
    ControlFactory::RegisterDefinition("CreationMessageDefinition",
                                       ControlFactory::ConstructDefinition<CreationMessageDefinition>);
    ControlFactory::RegisterDefinition("PlaySampleDefinition", ControlFactory::ConstructDefinition<PlaySampleDefinition>);
    ControlFactory::RegisterDefinition("UndefVariableDefinition",
                                       ControlFactory::ConstructDefinition<UndefVariableDefinition>);
    ControlFactory::RegisterDefinition("DefUndefVariableDefinition",
                                       ControlFactory::ConstructDefinition<DefUndefVariableDefinition>);
    ControlFactory::RegisterDefinition("HolidaysDefinition", ControlFactory::ConstructDefinition<HolidaysDefinition>);
    ControlFactory::RegisterDefinition("PlayerTimeLogger", ControlFactory::ConstructDefinition<PlayerTimeLogger>);
    // Called after both registries are filled, so the rich-text services are set up last.
    RegisterRichTextServices();
}
