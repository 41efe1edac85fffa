#include "app/ModuleClasses.h"

#include "gamefield/GameFieldClasses.h"

void RegisterModuleClasses()
{
    RegisterGameFieldClasses();
}
