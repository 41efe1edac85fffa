#pragma once

// Registers the shop's control classes with the control factory: the money
// displays, the cup display, the sell basket, the description panel and the
// shop screen; and the store's check of each player's tank count at load.
// Called once at start-up, before the store loads and the first screen is
// built; calling it again changes nothing.
void RegisterShopClasses();
