#include "shop/ShopClasses.h"

#include "controls/ControlFactory.h"
#include "shop/IfMoneyControl.h"
#include "shop/MoneyControl.h"

void RegisterShopClasses()
{
    ControlFactory::RegisterControl("MoneyControl", ControlFactory::Construct<MoneyControl>);
    ControlFactory::RegisterControl("IfMoneyControl", ControlFactory::Construct<IfMoneyControl>);
}
