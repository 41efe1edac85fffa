#pragma once

#include <string>

// The money text of an amount, as every money display and the shop's rising
// money show it: the text resource "MoneyPrefix", the amount in decimal ('-'
// before a negative amount, no grouping) and the text resource
// "MoneySuffix". The resources are looked up at each call, so a change of
// language shows at once.
std::string MoneyText(int amount);
