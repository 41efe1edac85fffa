#include "shop/ShopClasses.h"

#include "controls/ControlFactory.h"
#include "shop/BuyTankItemControl.h"
#include "shop/ChooseTankControl.h"
#include "shop/EnterEffectControl.h"
#include "shop/FirstAquascapeChooseControl.h"
#include "shop/IfMoneyControl.h"
#include "shop/MoneyControl.h"
#include "shop/TankIndicatorPercentControl.h"
#include "shop/TankNameControl.h"

void RegisterShopClasses()
{
    ControlFactory::RegisterControl("MoneyControl", ControlFactory::Construct<MoneyControl>);
    ControlFactory::RegisterControl("IfMoneyControl", ControlFactory::Construct<IfMoneyControl>);
    ControlFactory::RegisterControl("BuyTankItemControl", ControlFactory::Construct<BuyTankItemControl>);
    ControlFactory::RegisterControl("ChooseTankControl", ControlFactory::Construct<ChooseTankControl>);
    ControlFactory::RegisterControl("EnterEffectControl", ControlFactory::Construct<EnterEffectControl>);
    ControlFactory::RegisterControl(
        "FirstAquascapeChooseControl", ControlFactory::Construct<FirstAquascapeChooseControl>);
    ControlFactory::RegisterControl("TankNameControl", ControlFactory::Construct<TankNameControl>);
    ControlFactory::RegisterControl("TankIndicatorPercentControl", ControlFactory::Construct<TankIndicatorPercentControl>);
}
