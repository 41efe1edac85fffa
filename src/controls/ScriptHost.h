#pragma once

#include <functional>
#include <string>

class LayerSet;

namespace Core {

// What the layered animations need of the script host beyond calls by name
// (ScriptCalls.h): running a script file, and the global table through which
// the scripts reach a layer set. The script host registers them at start-up;
// until then each use is reported and does nothing.
struct ScriptHostHooks {
    // Runs the file in the global script state; errors are the host's to
    // report.
    std::function<void(const std::string& fileName)> runFile;
    // Publishes the global table named after the set: per layer, under the
    // layer's name, a table holding "layer" (the layer) and each object under
    // its name. The table refers to the set, which must outlive it.
    std::function<void(LayerSet& set)> publishLayerSet;
    // Sets the global of that name to nil.
    std::function<void(const std::string& name)> clearGlobal;
};

void SetScriptHostHooks(ScriptHostHooks hooks);

void RunScriptFile(const std::string& fileName);
void PublishLayerSet(LayerSet& set);
void ClearScriptGlobal(const std::string& name);

} // namespace Core
