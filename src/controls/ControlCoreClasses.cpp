#include "controls/ControlCoreClasses.h"

#include "controls/ControlFactory.h"
#include "controls/DefinitionContainerControl.h"
#include "controls/FixedChildrenListControl.h"
#include "controls/IfControl.h"
#include "controls/InactivityCheckingControl.h"
#include "controls/MessageDefinitions.h"
#include "controls/MutableChildrenListControl.h"
#include "controls/PlaySampleDefinition.h"
#include "controls/Template.h"
#include "controls/TemplateInstanceControl.h"
#include "controls/UndefVariableDefinition.h"
#include "controls/XmlFileControl.h"

void RegisterControlCoreClasses()
{
    ControlFactory::RegisterControl("FixedChildrenListControl", ControlFactory::Construct<FixedChildrenListControl>);
    ControlFactory::RegisterControl("XmlFileControl", ControlFactory::Construct<XmlFileControl>);
    ControlFactory::RegisterControl("TemplateInstanceControl", ControlFactory::Construct<TemplateInstanceControl>);
    ControlFactory::RegisterControl("MutableChildrenListControl", ControlFactory::Construct<MutableChildrenListControl>);
    ControlFactory::RegisterControl("DefinitionContainerControl", ControlFactory::Construct<DefinitionContainerControl>);
    ControlFactory::RegisterControl("IfControl", ControlFactory::Construct<IfControl>);
    ControlFactory::RegisterControl("IfControlWithValue", ControlFactory::Construct<IfControlWithValue>);
    ControlFactory::RegisterControl("InactivityCheckingControl", ControlFactory::Construct<InactivityCheckingControl>);

    ControlFactory::RegisterDefinition("Template", ControlFactory::ConstructDefinition<Template>);
    ControlFactory::RegisterDefinition("CreationMessageDefinition",
                                       ControlFactory::ConstructDefinition<CreationMessageDefinition>);
    ControlFactory::RegisterDefinition("PlaySampleDefinition", ControlFactory::ConstructDefinition<PlaySampleDefinition>);
    ControlFactory::RegisterDefinition("UndefVariableDefinition",
                                       ControlFactory::ConstructDefinition<UndefVariableDefinition>);
}
