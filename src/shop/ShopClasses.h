#pragma once

// Registers the shop's control classes with the control factory: the money
// displays, the cup display, the sell basket, the description panel and the
// shop screen. Called once at start-up, before the first screen is built;
// calling it again changes nothing.
void RegisterShopClasses();
