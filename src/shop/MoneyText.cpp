/*
 * Joins the three parts directly; any spacing must come from the resources.
 */
#include "shop/MoneyText.h"

#include "Utilites/Int.h"
#include "render/ResourceManager.h"

std::string MoneyText(int amount)
{
    return ResourceManager::GetString("MoneyPrefix") + Int::ToString(amount) +
           ResourceManager::GetString("MoneySuffix");
}
