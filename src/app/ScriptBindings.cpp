// What the scripts of the global state see of the program.
#include "app/ScriptMap.h"

#include "Utilites/Assert.h"
#include "Utilites/HostServices.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Math.h"
#include "Utilites/Spline.h"
#include "Utilites/SplinePath.h"
#include "Utilites/Timer.h"
#include "app/Application.h"
#include "app/ControlTree.h"
#include "app/ControllerManager.h"
#include "app/DesktopIntegration.h"
#include "app/EffectScripting.h"
#include "app/ScriptFunctions.h"
#include "controls/Message.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/OldTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"

#include <lua.hpp>
#include <luabind/adopt_policy.hpp>
#include <luabind/luabind.hpp>

#include <vector>

namespace {

using Sound::SoundSystemImpl;

// Without an application instance (none yet, or already gone), the call does nothing.
void CloseApplication()
{
    if (Core::appInstance) {
        Core::appInstance->Stop();
    }
}

// Guarded the same way as CloseApplication: nothing happens while no application instance exists.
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
    // False when there is no application instance. Otherwise the capture rectangle spans the whole
    // logical screen from 0,0, and only the result's taken flag is passed back.
    return Core::appInstance != nullptr &&
           Core::appInstance->TakeScreenshot(fileName, false, Rect(0, 0, Render::LOGICAL_SCREEN_WIDTH,
                                                                      Render::LOGICAL_SCREEN_HEIGHT)).taken;
}

// The sound calls in the forms the scripts use: samples with their own pan
// and without looping; a track faded in without saying loops.
void PlaySample(SoundSystemImpl& sound, const std::string& name) { sound.PlaySample(name); }

// Both wrappers are bound under the single name "FadeInTrack". Sound:FadeInTrack(name, time)
// reaches this one and always loops, while a third boolean argument selects FadeInTrackLooped.
void FadeInTrack(SoundSystemImpl& sound, const std::string& name, float time) { sound.FadeInTrack(name, time, true); }

void FadeInTrackLooped(SoundSystemImpl& sound, const std::string& name, float time, bool loop)
{
    sound.FadeInTrack(name, time, loop);
}

// The colour is passed on as text, exactly as the script gives it, to the HTML log.
void WriteToLogColor(const std::string& text, const std::string& colour) { HtmlLog::Instance().Write(text, colour); }

int Random(int lo, int hi) { return Math::random(lo, hi); }

// Calls that scripts make and that have nothing to do here.
void Pause() {}
void SendPostcard() {}

std::string GetString(const std::string& id) { return ResourceManager::GetString(id); }

// These free wrappers fix each arity of Message::Is to one signature, so both can be bound as "is"
// and the script's argument count chooses between them.
bool MessageIs(const Message& message, const std::string& name) { return message.Is(name); }

bool MessageIsWithParameter(const Message& message, const std::string& name, const std::string& parameter)
{
    return message.Is(name, parameter);
}

// As a function-local static, the list is built on first use. Registrars added from other files'
// static initialisers therefore still find it constructed.
std::vector<ScriptMap::BindingRegistrar>& Registrars()
{
    static std::vector<ScriptMap::BindingRegistrar> registrars;
    return registrars;
}

// Message gets three constructors: a name, a name with a text parameter, or a name with an int.
// "Spline" is SplinePath<float>, not the Spline header's type.
luabind::scope BindValueClasses()
{
    using luabind::constructor;
    using Spline = SplinePath<float>;
    // luabind's overloaded comma operator chains the class registrations into the single scope
    // that luabind::module takes.
    return luabind::class_<TimeCounter>("TimeCounter")
               .def(constructor<const std::string&>())
               .def("WriteToLog", &TimeCounter::WriteToLog),
           luabind::class_<Spline>("Spline")
               .def(constructor<>())
               .def("addKey", &Spline::addKey)
               .def("getFrame", &Spline::getFrame)
               .def("getGlobalFrame", &Spline::getGlobalFrame)
               .def("getGradient", &Spline::getGradient)
               .def("getSectors", &Spline::getSectors)
               .def("Clear", &Spline::Clear)
               .def("CalculateGradient", &Spline::CalculateGradient),
           luabind::class_<FPoint>("Point").def(constructor<float, float>()),
           luabind::class_<Color>("Color")
               .def(constructor<int, int, int, int>())
               .def(constructor<int, int, int>()),
           luabind::class_<Message>("Message")
               .def(constructor<const std::string&>())
               .def(constructor<const std::string&, const std::string&>())
               .def(constructor<const std::string&, int>())
               .def("is", &MessageIs)
               .def("is", &MessageIsWithParameter);
}

luabind::scope BindFunctions()
{
    using luabind::def;
    using namespace ScriptFunctions;
    // Several script names differ from the C++ names, for example "random" is Random and
    // "IsReceiver" is IsReceiverRegistered. The cast on math::lerp selects its float overload,
    // because an overloaded name has no single address.
    return def("ShellExecute", &ShellExecute), def("isFileExist", &IsFileExist), def("random", &Random),
           def("GetCountDaysFromNowToDate", &GetCountDaysFromNowToDate), def("usedVideoMemory", &UsedVideoMemory),
           def("getDate", &GetDate), def("SendPostcard", &SendPostcard), def("Screenshot", &Screenshot),
           def("WriteToLogColor", &WriteToLogColor), def("WriteToLog", &::WriteToLog),
           def("IsReceiver", &MessageServer::IsReceiverRegistered),
           def("SendMessageReply", &MessageServer::SendMessageReply),
           def("SendMessage", &MessageServer::SendMessage), def("Pause", &Pause),
           def("ReleaseResourceGroup", &ResourceManager::ReleaseResourceGroup),
           def("UploadResourceGroup", &ResourceManager::UploadResourceGroup), def("getPeriod", &GetPeriod),
           def("ease", &ease), def("lerp", static_cast<float (*)(float, float, float)>(&math::lerp)), def("LoadText", &ResourceManager::LoadText),
           def("ReloadTemplate", &TemplateLib::ReloadTemplate),
           def("LoadTemplate", &TemplateLib::LoadTemplate), def("LoadResource", &ResourceManager::LoadResourceFile),
           def("LoadControlTree", &LoadControlTree);
}

// The screensaver and the wallpaper.
luabind::scope BindDesktop()
{
    using luabind::def;
    // Scripts call these as globals. "DesktopRefusal" is bound to Core::GetDesktopRefusal.
    return def("InstallWallpaper", &Core::InstallWallpaper),
           def("InstallWallpaperAsBmp", &Core::InstallWallpaperAsBmp),
           def("IsScreensaverEnabled", &Core::IsScreensaverEnabled),
           def("UninstallScreensaver", &Core::UninstallScreensaver),
           def("InstallScreensaver", &Core::InstallScreensaver),
           def("DesktopRefusal", &Core::GetDesktopRefusal);
}

luabind::scope BindPermanentStorage()
{
    using luabind::def;
    using S = PermanentStorage;
    // namespace_ turns these into fields of a global table, so scripts write
    // PermanentStorage.GetLocalInt(...). Most names come in Local/Global pairs, each bound to the
    // matching static member.
    return luabind::namespace_("PermanentStorage")[def("DeleteInactivePlayers", &S::DeleteInactivePlayers),
        def("RenamePlayer", &S::RenamePlayer), def("CreatePlayer", &S::CreatePlayer), def("Commit", &S::Commit),
        def("BackupActivePlayer", &S::BackupActivePlayer), def("SetActivePlayer", &S::SetActivePlayer),
        def("DoesPlayerExist", &S::DoesPlayerExist), def("GetActivePlayerName", &S::GetActivePlayerName),
        def("UndefLocalName", &S::UndefLocalName), def("UndefGlobalName", &S::UndefGlobalName),
        def("IsLocalNameDefined", &S::IsLocalNameDefined), def("IsGlobalNameDefined", &S::IsGlobalNameDefined),
        def("GetLocalStringOrDef", &S::GetLocalStringOrDef), def("GetGlobalStringOrDef", &S::GetGlobalStringOrDef),
        def("GetLocalFloatOrDef", &S::GetLocalFloatOrDef), def("GetGlobalFloatOrDef", &S::GetGlobalFloatOrDef),
        def("GetLocalBoolOrDef", &S::GetLocalBoolOrDef), def("GetGlobalBoolOrDef", &S::GetGlobalBoolOrDef),
        def("GetLocalIntOrDef", &S::GetLocalIntOrDef), def("GetGlobalIntOrDef", &S::GetGlobalIntOrDef),
        def("GetLocalString", &S::GetLocalString), def("GetGlobalString", &S::GetGlobalString),
        def("GetLocalFloat", &S::GetLocalFloat), def("GetGlobalFloat", &S::GetGlobalFloat),
        def("GetLocalBool", &S::GetLocalBool), def("GetGlobalBool", &S::GetGlobalBool),
        def("GetLocalInt", &S::GetLocalInt), def("GetGlobalInt", &S::GetGlobalInt),
        def("SetLocalString", &S::SetLocalString), def("SetGlobalString", &S::SetGlobalString),
        def("SetLocalFloat", &S::SetLocalFloat), def("SetGlobalFloat", &S::SetGlobalFloat),
        def("SetLocalBool", &S::SetLocalBool), def("SetGlobalBool", &S::SetGlobalBool),
        def("SetLocalInt", &S::SetLocalInt), def("SetGlobalInt", &S::SetGlobalInt)];
}

luabind::scope BindApplication()
{
    using luabind::def;
    // The script names differ from the C++ ones here: Application.getDataFolder, Application.Close
    // (bound to CloseApplication) and Application.StartGame.
    return luabind::namespace_("Application")[def("getDataFolder", &GetDataFolder), def("Close", &CloseApplication),
        def("StartGame", &StartGame)];
}

luabind::scope BindSoundSystem()
{
    // No constructor is bound, so scripts reach the sound system only through the global "Sound"
    // that RegisterBindings sets. PlaySample and both FadeInTrack forms are the wrappers above.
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

// IController is registered with no members so that luabind knows the parameter type of
// addController. In adopt(_2), _1 is the manager itself, so _2 is the controller handed over.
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
    // With no state (CreateLuaState not called yet, or it failed), the check reports the problem
    // and nothing is bound.
    if (!Verify(L != nullptr)) {
        return;
    }
    // Registration order: the classes, the free functions, the namespaces.
    luabind::module(L)[BindValueClasses(), BindControllers(), BindSoundSystem(), BindFunctions(),
        BindDesktop(), BindPermanentStorage(),
        luabind::namespace_("ResourceManager")[luabind::def("GetString", &GetString)], BindApplication()];
    // These globals are set after luabind::module, because luabind can only convert pointers to
    // classes it has already registered: SoundSystem and ControllerManager.
    luabind::globals(L)["Sound"] = &Sound::GetSoundSystem();
    luabind::globals(L)["kernel"] = &Core::controllerManager;
    // The effect bindings and then the external registrars come last, in the order they were
    // added, so each of them can use everything bound before it.
    BindEffects(L);
    for (const BindingRegistrar& registrar : Registrars()) {
        registrar(L);
    }
}

// Registrars stay in the list until they are cleared, so calling RegisterBindings again on a new
// state runs them again.
void ScriptMap::AddBindingRegistrar(BindingRegistrar registrar) { Registrars().push_back(std::move(registrar)); }

// After this call, RegisterBindings runs none of the registrars added earlier.
void ScriptMap::ClearBindingRegistrars() { Registrars().clear(); }
