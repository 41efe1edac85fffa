#pragma once

#include <functional>

namespace Core {

// One turn of the application's load screen: the application counts the
// step (the count drives the start-up progress display) and handles at most
// one pending window message, so that long loads keep the window answering.
// Loaders call it once per loaded item (resource entries, templates, particle
// systems). The application registers its step at start-up; until then a
// step does nothing.
void UpdateLoadScreen();
void SetLoadScreenHook(std::function<void()> hook);

} // namespace Core
