/*
 * Binds each shop control's class name to a constructor in the control factory, so that a screen
 * description naming one of these classes builds the matching control. The same call also installs
 * the tank-count repair as the store's check on each player it loads. The factory must exist
 * before this runs, and the check has to be in place before the store loads its players.
 */
#include "shop/ShopClasses.h"

#include "controls/ControlFactory.h"
#include "shop/BasketControl.h"
#include "shop/BuyTankItemControl.h"
#include "shop/ChooseTankControl.h"
#include "shop/CupAnimationControl.h"
#include "shop/CupRenderControl.h"
#include "shop/DescriptionControl.h"
#include "shop/EnterEffectControl.h"
#include "shop/FirstAquascapeChooseControl.h"
#include "shop/IfMoneyControl.h"
#include "shop/MoneyControl.h"
#include "shop/PhotoAlbumControl.h"
#include "shop/ShopControl.h"
#include "shop/StretchPanelControl.h"
#include "shop/TankIndicatorPercentControl.h"
#include "shop/TankNameControl.h"
#include "shop/TankVariables.h"
#include "storage/PermanentStorage.h"

void RegisterShopClasses()
{
    // Each string is the key its control is registered under, paired with the Construct template
    // for that type. The string and the template argument are written separately, so renaming a
    // class in one place does not update the other.
    ControlFactory::RegisterControl("MoneyControl", ControlFactory::Construct<MoneyControl>);
    ControlFactory::RegisterControl("IfMoneyControl", ControlFactory::Construct<IfMoneyControl>);
    ControlFactory::RegisterControl("PhotoAlbumControl", ControlFactory::Construct<PhotoAlbumControl>);
    ControlFactory::RegisterControl("CupAnimationControl", ControlFactory::Construct<CupAnimationControl>);
    ControlFactory::RegisterControl("StretchPanelControl", ControlFactory::Construct<StretchPanelControl>);
    ControlFactory::RegisterControl("CupRenderControl", ControlFactory::Construct<CupRenderControl>);
    ControlFactory::RegisterControl("BasketControl", ControlFactory::Construct<BasketControl>);
    ControlFactory::RegisterControl("DescriptionControl", ControlFactory::Construct<DescriptionControl>);
    ControlFactory::RegisterControl("ShopControl", ControlFactory::Construct<ShopControl>);
    ControlFactory::RegisterControl("BuyTankItemControl", ControlFactory::Construct<BuyTankItemControl>);
    ControlFactory::RegisterControl("ChooseTankControl", ControlFactory::Construct<ChooseTankControl>);
    ControlFactory::RegisterControl("EnterEffectControl", ControlFactory::Construct<EnterEffectControl>);
    ControlFactory::RegisterControl(
        "FirstAquascapeChooseControl", ControlFactory::Construct<FirstAquascapeChooseControl>);
    ControlFactory::RegisterControl("TankNameControl", ControlFactory::Construct<TankNameControl>);
    ControlFactory::RegisterControl("TankIndicatorPercentControl", ControlFactory::Construct<TankIndicatorPercentControl>);
    // Registered before the store loads: a count of tanks never stored would
    // make every screen of the tanks read tanks that are not there.
    PermanentStorage::SetPlayerCheck(&TankVariables::RepairTankCount);
}
