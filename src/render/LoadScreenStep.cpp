/*
 * Keeps the one registered load-screen hook in a function-local static and runs it on each step if
 * one is set.
 */
#include "render/LoadScreenStep.h"

#include <utility>

namespace Core {

namespace {

std::function<void()>& LoadScreenHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void UpdateLoadScreen()
{
    if (LoadScreenHook()) {
        LoadScreenHook()();
    }
}

void SetLoadScreenHook(std::function<void()> hook) { LoadScreenHook() = std::move(hook); }

} // namespace Core
