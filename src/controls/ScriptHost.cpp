/*
 * Follows the pattern of the call hooks: the hooks sit in a function-local static, and each entry
 * point forwards to its own hook. Running a file and publishing a layer set are reported when
 * their hook is empty.
 */
#include "controls/ScriptHost.h"

#include "Utilites/Assert.h"

namespace Core {

namespace {

ScriptHostHooks& HostHooks()
{
    static ScriptHostHooks hooks;
    return hooks;
}

void ReportNoHost(const std::string& what) { ReportError(what + ": no script host"); }

} // namespace

void SetScriptHostHooks(ScriptHostHooks hooks) { HostHooks() = std::move(hooks); }

void RunScriptFile(const std::string& fileName)
{
    if (!HostHooks().runFile) {
        ReportNoHost("Script file '" + fileName + "' cannot be run");
        return;
    }
    HostHooks().runFile(fileName);
}

void PublishLayerSet(LayerSet& set)
{
    if (!HostHooks().publishLayerSet) {
        ReportNoHost("Layer set cannot be published");
        return;
    }
    HostHooks().publishLayerSet(set);
}

void ClearScriptGlobal(const std::string& name)
{
    // Unlike the other two entry points, an empty hook here is skipped without a report.
    if (HostHooks().clearGlobal) {
        HostHooks().clearGlobal(name);
    }
}

} // namespace Core
