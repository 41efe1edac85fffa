#include "app/ModuleClasses.h"

#include "aquarium/AquariumClasses.h"
#include "gamefield/GameFieldClasses.h"
#include "shop/ShopClasses.h"

void RegisterModuleClasses()
{
    RegisterGameFieldClasses();
    RegisterAquariumClasses();
    RegisterShopClasses();
}
