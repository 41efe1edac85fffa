/*
 * Registers the library's widget classes with the control factory, each under a name spelled
 * exactly as its class name, with the factory's generic Construct for that class as its creator.
 * The function is a flat list of registrations and keeps no state of its own. What a repeated name
 * does is decided by the factory. The includes are there so that each Construct instance sees its
 * complete class.
 */
#include "widgets/WidgetClasses.h"

#include "controls/ControlFactory.h"
#include "widgets/ButtonControl.h"
#include "widgets/ButtonTextControl.h"
#include "widgets/CatchClickControl.h"
#include "widgets/CheckBoxControl.h"
#include "widgets/DragSensorControl.h"
#include "widgets/KeyListeningControl.h"
#include "widgets/LinkWatcherControl.h"
#include "widgets/LongLifeControls.h"
#include "widgets/MessageButtonControl.h"
#include "widgets/MovingControls.h"
#include "widgets/ReminderControl.h"
#include "widgets/ScrollButtonControls.h"
#include "widgets/SlideBarControl.h"
#include "widgets/StaticTextControl.h"
#include "widgets/TextureControls.h"
#include "widgets/TimedMessageControl.h"
#include "widgets/TimerControl.h"

void RegisterWidgetClasses()
{
    // Construct<ButtonControl> is passed as a function and not called here; the factory calls it
    // later, once for each control of that name that it builds.
    ControlFactory::RegisterControl("ButtonControl", ControlFactory::Construct<ButtonControl>);
    ControlFactory::RegisterControl("MessageButtonControl", ControlFactory::Construct<MessageButtonControl>);
    ControlFactory::RegisterControl("ButtonTextControl", ControlFactory::Construct<ButtonTextControl>);
    // MessageButtonTextControl comes from one of the button headers; its string and its class name
    // must match letter for letter, like every other entry.
    ControlFactory::RegisterControl("MessageButtonTextControl", ControlFactory::Construct<MessageButtonTextControl>);
    ControlFactory::RegisterControl("StaticTextControl", ControlFactory::Construct<StaticTextControl>);
    // The two scroll buttons share ScrollButtonControls.h, the three picture classes below share
    // TextureControls.h, and the two in-out controls share MovingControls.h.
    ControlFactory::RegisterControl("MinScrollButtonControl", ControlFactory::Construct<MinScrollButtonControl>);
    ControlFactory::RegisterControl("MaxScrollButtonControl", ControlFactory::Construct<MaxScrollButtonControl>);
    ControlFactory::RegisterControl("StaticTextureControl", ControlFactory::Construct<StaticTextureControl>);
    ControlFactory::RegisterControl("MovableTextureControl", ControlFactory::Construct<MovableTextureControl>);
    ControlFactory::RegisterControl("SwitchingTextureControl", ControlFactory::Construct<SwitchingTextureControl>);
    ControlFactory::RegisterControl("SlideBarControl", ControlFactory::Construct<SlideBarControl>);
    ControlFactory::RegisterControl("CheckBoxControl", ControlFactory::Construct<CheckBoxControl>);
    ControlFactory::RegisterControl("InOutMovingControl", ControlFactory::Construct<InOutMovingControl>);
    ControlFactory::RegisterControl("InOutAlphaChangeControl", ControlFactory::Construct<InOutAlphaChangeControl>);
    ControlFactory::RegisterControl("ReminderControl", ControlFactory::Construct<ReminderControl>);
    ControlFactory::RegisterControl("TimerControl", ControlFactory::Construct<TimerControl>);
    ControlFactory::RegisterControl("CatchClickControl", ControlFactory::Construct<CatchClickControl>);
    ControlFactory::RegisterControl("DragSensorControl", ControlFactory::Construct<DragSensorControl>);
    // Both long-life classes come from LongLifeControls.h and are two separate registrations, not
    // one class under two names.
    ControlFactory::RegisterControl("LongLifeStorageControl", ControlFactory::Construct<LongLifeStorageControl>);
    ControlFactory::RegisterControl("LongLifeParentControl", ControlFactory::Construct<LongLifeParentControl>);
    ControlFactory::RegisterControl("KeyListeningControl", ControlFactory::Construct<KeyListeningControl>);
    ControlFactory::RegisterControl("LinkWatcherControl", ControlFactory::Construct<LinkWatcherControl>);
    ControlFactory::RegisterControl("TimedMessageControl", ControlFactory::Construct<TimedMessageControl>);
}
