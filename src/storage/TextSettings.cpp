/*
 * Reads and writes the run's code page and locale as "temp:" globals in permanent storage.
 */
#include "storage/TextSettings.h"

#include "storage/PermanentStorage.h"

const char* const DEFAULT_LOCALE = "en";

int GetCodePage() { return PermanentStorage::GetGlobalInt("temp:codepage"); }

std::string GetCurrentLocale() { return PermanentStorage::GetGlobalString("temp:locale"); }

void SetCurrentLocale(const std::string& locale) { PermanentStorage::SetGlobalString("temp:locale", locale); }
