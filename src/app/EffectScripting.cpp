/*
 * Connects the effect framework to the Lua scripting layer. BindEffects exposes the effect
 * library's loaders and the layered-animation classes to scripts through luabind.
 * RegisterEffectHooks hands the framework two ways out: controllers go into the controller manager
 * wrapped in an adapter, and layered animations reach the script state through the three script
 * host functions. PublishLayerSet and ClearGlobal look up the state from ScriptMap at each call
 * rather than keeping it. UnregisterEffectHooks puts back empty hooks in place of both.
 */
#include "app/EffectScripting.h"

#include "Utilites/Assert.h"
#include "app/ControllerManager.h"
#include "app/ScriptMap.h"
#include "controls/EffectLibrary.h"
#include "controls/FrameControllers.h"
#include "controls/LayeredAnimation.h"
#include "controls/ParticleEffect.h"
#include "controls/ScriptHost.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <memory>

namespace {

void LoadParticles(const std::string& fileName) { EffectLibrary::LoadParticleSystems(fileName); }

void LoadEffects(const std::string& fileName) { EffectLibrary::LoadEffects(fileName); }

// A controller of the framework as the controller manager runs it.
class FrameControllerAdapter : public IController {
public:
    // The base class is built before the member, so GetName is read from the controller while it
    // still holds the object, before the move empties the pointer.
    explicit FrameControllerAdapter(std::unique_ptr<Core::FrameController> controller)
        : IController(controller->GetName()), _controller(std::move(controller))
    {
    }

    // The manager drives the framework controller only through these two calls.
    void Update(float dt) override { _controller->Update(dt); }
    bool IsFinished() override { return _controller->IsFinished(); }

private:
    std::unique_ptr<Core::FrameController> _controller;
};

// The set's global table: per layer a table with "layer" and the layer's
// objects by name.
void PublishLayerSet(LayerSet& set)
{
    // With no state yet, the check fails and nothing is published.
    lua_State* L = ScriptMap::GetState();
    if (!Verify(L != nullptr)) {
        return;
    }
    // For example, a set "intro" with layer "sky" holding objects "sun" and "cloud" becomes the
    // global intro = { sky = { layer = <sky>, sun = <sun>, cloud = <cloud> } }. Object names are
    // stored after the "layer" key, so an object of that name takes its place. Of two layers with
    // one name, the later one's entry is kept.
    luabind::object table = luabind::newtable(L);
    for (const HardPointer<AnimLayer>& layer : set._layers) {
        luabind::object entry = luabind::newtable(L);
        entry["layer"] = layer.Get();
        for (const HardPointer<LayerObject>& object : layer->_objects) {
            entry[object->GetName()] = object.Get();
        }
        table[layer->GetName()] = entry;
    }
    luabind::globals(L)[set.GetName()] = table;
}

void ClearGlobal(const std::string& name)
{
    if (lua_State* L = ScriptMap::GetState()) {
        // A default-constructed luabind object is nil, so this removes the global. Without a state
        // it silently does nothing.
        luabind::globals(L)[name] = luabind::object();
    }
}

} // namespace

void BindEffects(lua_State* L)
{
    using luabind::class_;
    using luabind::def;
    // def_readwrite lets scripts read and assign these fields directly, with no setter code
    // between them.
    luabind::module(L)[def("LoadParticles", &LoadParticles), def("LoadEffects", &LoadEffects),
        class_<ParticleEffect>("Effect"),
        class_<LayerSet>("LayerSet").def("getLayer", &LayerSet::getLayer),
        class_<AnimLayer>("AnimLayer")
            .def_readwrite("x", &AnimLayer::_x)
            .def_readwrite("y", &AnimLayer::_y)
            .def_readwrite("isVisible", &AnimLayer::_isVisible)
            .def_readwrite("scale", &AnimLayer::_scale)
            .def("getObject", &AnimLayer::getObject),
        class_<LayerObject>("LayerObject")
            .def_readwrite("x", &LayerObject::_x)
            .def_readwrite("y", &LayerObject::_y)
            .def_readwrite("rotX", &LayerObject::_rotX)
            .def_readwrite("rotY", &LayerObject::_rotY)
            .def_readwrite("isVisible", &LayerObject::_isVisible)
            .def_readwrite("scale", &LayerObject::_scale)
            .def_readwrite("angle", &LayerObject::_angle)
            .def_readwrite("color", &LayerObject::_color)
            .def("Do", &LayerObject::Do)];
}

void RegisterEffectHooks()
{
    // Every controller the framework hands over is wrapped so that the manager's Update and
    // IsFinished reach it.
    Core::SetControllerRegistrationHook([](std::unique_ptr<Core::FrameController> controller) {
        Core::controllerManager.addController(new FrameControllerAdapter(std::move(controller)));
    });
    Core::ScriptHostHooks host;
    host.runFile = &ScriptMap::RunLuaFile;
    host.publishLayerSet = &PublishLayerSet;
    host.clearGlobal = &ClearGlobal;
    Core::SetScriptHostHooks(host);
}

void UnregisterEffectHooks()
{
    // Default hooks and a null registration hook undo both settings of RegisterEffectHooks.
    Core::SetScriptHostHooks(Core::ScriptHostHooks());
    Core::SetControllerRegistrationHook(nullptr);
}
