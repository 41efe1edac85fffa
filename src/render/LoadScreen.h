#pragma once

#include <functional>

namespace Core {

// One turn of the application's load screen. Loaders take a turn after each
// item they load (templates, resource entries, particle systems), so that a
// long load keeps the window answering and the start-up progress moves. The
// application shell registers its step at start-up; until then a turn does
// nothing.
void UpdateLoadScreen();
void SetLoadScreenHook(std::function<void()> step);

} // namespace Core
