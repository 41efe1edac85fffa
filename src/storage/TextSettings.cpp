#include "storage/TextSettings.h"

#include "storage/PermanentStorage.h"

int GetCodePage() { return PermanentStorage::GetGlobalInt("temp:codepage"); }

std::string GetCurrentLocale() { return PermanentStorage::GetGlobalString("temp:locale"); }
