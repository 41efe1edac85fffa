/*
 * Runs the registration functions of the game field, aquarium, shop, scene and movie modules in
 * turn, and releases the movie module's services.
 */
#include "app/ModuleClasses.h"

#include "aquarium/AquariumClasses.h"
#include "gamefield/GameFieldClasses.h"
#include "scenes/MovieClasses.h"
#include "scenes/SceneClasses.h"
#include "shop/ShopClasses.h"

void RegisterModuleClasses()
{
    RegisterGameFieldClasses();
    RegisterAquariumClasses();
    RegisterShopClasses();
    RegisterSceneClasses();
    RegisterMovieClasses();
}

// Only the movie services are released here; the other four modules get no release call.
void ReleaseModuleServices() { ReleaseMovieServices(); }
