#pragma once

// Registers the shop's control classes with the control factory: the money
// displays "MoneyControl" and "IfMoneyControl". Called once at start-up,
// before the first screen is built; calling it again changes nothing.
void RegisterShopClasses();
