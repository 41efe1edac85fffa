#include "app/ModuleClasses.h"

#include "aquarium/AquariumClasses.h"
#include "gamefield/GameFieldClasses.h"

void RegisterModuleClasses()
{
    RegisterGameFieldClasses();
    RegisterAquariumClasses();
}
