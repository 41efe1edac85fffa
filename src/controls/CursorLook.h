#pragma once

#include <functional>

namespace Core {

// The looks of the mouse pointer that input events choose while they pass
// through a control tree.
enum class CursorLook { Normal, Active, Pressed, Text };

// The application's cursor registers its look selection at start-up; until
// then choosing a look changes nothing.
void SetCursorLookHook(std::function<void(CursorLook)> hook);
void SetCursorLook(CursorLook look);

} // namespace Core
