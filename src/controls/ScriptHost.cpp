#include "controls/ScriptHost.h"

#include "Utilites/Assert.h"

namespace Core {

namespace {

ScriptHostHooks& Hooks()
{
    static ScriptHostHooks hooks;
    return hooks;
}

void ReportNoHost(const std::string& what) { ReportError(what + ": no script host"); }

} // namespace

void SetScriptHostHooks(ScriptHostHooks hooks) { Hooks() = std::move(hooks); }

void RunScriptFile(const std::string& fileName)
{
    if (!Hooks().runFile) {
        ReportNoHost("Script file '" + fileName + "' cannot be run");
        return;
    }
    Hooks().runFile(fileName);
}

void PublishLayerSet(LayerSet& set)
{
    if (!Hooks().publishLayerSet) {
        ReportNoHost("Layer set cannot be published");
        return;
    }
    Hooks().publishLayerSet(set);
}

void ClearScriptGlobal(const std::string& name)
{
    if (Hooks().clearGlobal) {
        Hooks().clearGlobal(name);
    }
}

} // namespace Core
