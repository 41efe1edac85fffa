#include "shop/TankVariables.h"

#include "storage/PermanentStorage.h"

namespace TankVariables {

std::string Name(const std::string& tankId, const std::string& suffix)
{
    return tankId + " " + suffix;
}

std::string Name(int tank, const std::string& suffix)
{
    return Name(std::to_string(tank), suffix);
}

std::string CurrentTankId()
{
    return PermanentStorage::GetLocalStringOrDef("Current Tank", "1");
}

std::string CurrentName(const std::string& suffix)
{
    return Name(CurrentTankId(), suffix);
}

} // namespace TankVariables
