// What the scripts of the global state see of the program.
#include "app/ScriptMap.h"

#include "Utilites/Assert.h"
#include "Utilites/HostServices.h"
#include "app/Application.h"
#include "app/ControlTree.h"
#include "app/ControllerManager.h"
#include "app/EffectScripting.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/OldTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"

#include <lua.hpp>
#include <luabind/adopt_policy.hpp>
#include <luabind/luabind.hpp>

#include <vector>

namespace {

using Sound::SoundSystemImpl;

void CloseApplication()
{
    if (Core::appInstance) {
        Core::appInstance->Stop();
    }
}

void StartGame()
{
    if (Core::appInstance) {
        Core::appInstance->StartGame();
    }
}

std::string GetDataFolder() { return Core::GetDataFolder(); }

// The whole screen into a JPEG of the data folder; true when it was written.
bool Screenshot(const std::string& fileName)
{
    return Core::appInstance != nullptr &&
           Core::appInstance->TakeScreenshot(fileName, false, Rect(0, 0, Render::LOGICAL_SCREEN_WIDTH,
                                                                      Render::LOGICAL_SCREEN_HEIGHT)).taken;
}

// The sound calls in the forms the scripts use: samples with their own pan
// and without looping; a track faded in without saying loops.
void PlaySample(SoundSystemImpl& sound, const std::string& name) { sound.PlaySample(name); }

void FadeInTrack(SoundSystemImpl& sound, const std::string& name, float time) { sound.FadeInTrack(name, time, true); }

void FadeInTrackLooped(SoundSystemImpl& sound, const std::string& name, float time, bool loop)
{
    sound.FadeInTrack(name, time, loop);
}

std::vector<ScriptMap::BindingRegistrar>& Registrars()
{
    static std::vector<ScriptMap::BindingRegistrar> registrars;
    return registrars;
}

luabind::scope BindApplication()
{
    using luabind::def;
    return luabind::namespace_("Application")[def("getDataFolder", &GetDataFolder), def("Close", &CloseApplication),
        def("StartGame", &StartGame)];
}

luabind::scope BindSoundSystem()
{
    return luabind::class_<SoundSystemImpl>("SoundSystem")
        .def("PlaySample", &PlaySample)
        .def("FadeInTrack", &FadeInTrack)
        .def("FadeInTrack", &FadeInTrackLooped)
        .def("FadeOutTrack", &SoundSystemImpl::FadeOutTrack)
        .def("FadeOutAllTracks", &SoundSystemImpl::FadeOutAllTracks)
        .def("DelayPlayTrack", &SoundSystemImpl::DelayPlayTrack)
        .def("PlayTrack", &SoundSystemImpl::PlayTrack)
        .def("SetSoundVolume", &SoundSystemImpl::SetSoundVolume)
        .def("SetMusicVolume", &SoundSystemImpl::SetMusicVolume);
}

luabind::scope BindControllers()
{
    // The manager owns a controller once it is added.
    return luabind::class_<IController>("IController"),
           luabind::class_<Core::ControllerManager>("ControllerManager")
               .def("addController", &Core::ControllerManager::addController, luabind::adopt(_2));
}

} // namespace

void ScriptMap::RegisterBindings()
{
    lua_State* L = GetState();
    if (!Verify(L != nullptr)) {
        return;
    }
    luabind::module(L)[BindControllers(), BindSoundSystem(), luabind::def("LoadControlTree", &LoadControlTree),
        luabind::def("LoadTemplate", &TemplateLib::LoadTemplate),
        luabind::def("ReloadTemplate", &TemplateLib::ReloadTemplate), luabind::def("Screenshot", &Screenshot),
        luabind::def("LoadText", &ResourceManager::LoadText),
        BindApplication()];
    luabind::globals(L)["Sound"] = &Sound::GetSoundSystem();
    luabind::globals(L)["kernel"] = &Core::controllerManager;
    BindEffects(L);
    for (const BindingRegistrar& registrar : Registrars()) {
        registrar(L);
    }
}

void ScriptMap::AddBindingRegistrar(BindingRegistrar registrar) { Registrars().push_back(std::move(registrar)); }

void ScriptMap::ClearBindingRegistrars() { Registrars().clear(); }
