#pragma once

#include <string>

// Everything that belongs to one tank lives in per-player variables named by
// the tank's id (the decimal text of its number), one blank and a suffix:
// "2 Cup", "1 FishIndicator". The shop, the cups and the tank screens build
// those names here, so that one tank's state is always found under one name.
namespace TankVariables {

// id + " " + suffix.
std::string Name(const std::string& tankId, const std::string& suffix);
std::string Name(int tank, const std::string& suffix);

// The id of the active tank: the player's "Current Tank", "1" when the player
// has none yet.
std::string CurrentTankId();

// The suffix's variable of the active tank.
std::string CurrentName(const std::string& suffix);

} // namespace TankVariables
