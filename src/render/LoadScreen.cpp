/*
 * Keeps the one registered load-screen step in a function-local static and runs it on each turn if
 * one is set.
 */
#include "render/LoadScreen.h"

#include <utility>

namespace Core {

namespace {

std::function<void()>& LoadScreenStep()
{
    static std::function<void()> step;
    return step;
}

} // namespace

void UpdateLoadScreen()
{
    if (LoadScreenStep()) {
        LoadScreenStep()();
    }
}

void SetLoadScreenHook(std::function<void()> step) { LoadScreenStep() = std::move(step); }

} // namespace Core
