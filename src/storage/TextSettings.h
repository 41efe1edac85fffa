#pragma once

#include <string>

// The two text settings of the run, copied from the settings file at
// start-up: the code page of typed and pasted text ("temp:codepage", 0 for
// the default), and the locale that picks localised resource folders
// ("temp:locale").
int GetCodePage();
std::string GetCurrentLocale();

// The locale whose texts every version of the game has: a locale without
// texts gives way to it.
extern const char* const DEFAULT_LOCALE;
void SetCurrentLocale(const std::string& locale);
