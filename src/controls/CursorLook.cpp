/*
 * Keeps one replaceable callback in a function-local static; SetCursorLook forwards each look to
 * it and does nothing while it is empty.
 */
#include "controls/CursorLook.h"

#include <utility>

namespace Core {

namespace {

std::function<void(CursorLook)>& LookHook()
{
    static std::function<void(CursorLook)> hook;
    return hook;
}

} // namespace

void SetCursorLookHook(std::function<void(CursorLook)> hook) { LookHook() = std::move(hook); }

void SetCursorLook(CursorLook look)
{
    if (LookHook()) {
        LookHook()(look);
    }
}

} // namespace Core
