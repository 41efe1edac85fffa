// Program entry. The application shell grows here; for now it prepares the
// log, starts video, opens the game window with its render device, starts the
// sound system and keeps drawing the 800 x 600 logical screen until the
// window is closed.
// "--frames N" ends after N frames (headless smoke runs).
#include "Utilites/Color.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Object.h"
#include "app/Window.h"
#include "controls/ResourceSections.h"
#include "controls/SoundSystem.h"
#include "platform/MessageBox.h"
#include "platform/Video.h"
#include "render/PackLoader.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"

#include <SDL.h>

#include <charconv>
#include <cstring>
#include <string>

namespace {

// -1: run until the window is closed; 0 or more: that many frames. False
// when the arguments cannot be read.
bool ReadFrameLimit(int argc, char** argv, long& frames)
{
    frames = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") != 0) {
            continue;
        }
        if (i + 1 >= argc) {
            return false;
        }
        const char* text = argv[++i];
        const char* end = text + std::strlen(text);
        auto [last, error] = std::from_chars(text, end, frames);
        if (error != std::errc() || last != end || frames < 0) {
            return false;
        }
    }
    return true;
}

void ReportStartupFailure(const std::string& text)
{
    HtmlLog::Instance().WriteError(text);
    Window::MessageBox(nullptr, text, "Error", platform::MB_OK | platform::MB_ICONERROR);
}

// True when the player asked to leave.
bool HandleEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            return true;
        }
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
            return true;
        }
    }
    return false;
}

// The logical screen: a calm water colour with a lighter band at the bottom.
void DrawFrame()
{
    if (Render::device.IsDeviceLost()) {
        return;
    }
    Render::device.BeginScene();
    Render::device.Begin2D();
    Render::device.PushColor(Color(13, 46, 77));
    Render::device.DrawRect(0, 0, 800, 600);
    Render::device.PopColor();
    Render::device.PushColor(Color(27, 90, 122));
    Render::device.DrawRect(0, 0, 800, 120);
    Render::device.PopColor();
    Render::device.End2D();
    Render::device.EndScene();
}

int Run(long frameLimit)
{
    std::string error;
    if (!platform::InitVideo(&error)) {
        ReportStartupFailure(error);
        return 1;
    }
    auto window = platform::GameWindow::Create(platform::WindowSettings(), &error);
    const bool started = window != nullptr && Render::device.CreateDevice(window.get(), false);
    // The game is playable in silence: a sound failure is reported and the
    // run goes on.
    Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
    sound.Init();
    if (!window) {
        ReportStartupFailure(error);
    } else if (started) {
        Uint64 last = SDL_GetPerformanceCounter();
        for (long frame = 0; frame != frameLimit && !HandleEvents(); ++frame) {
            const Uint32 start = SDL_GetTicks();
            const Uint64 now = SDL_GetPerformanceCounter();
            sound.Update(static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency()));
            last = now;
            DrawFrame();
            // Without vsync (or where the driver ignores it) keep to about
            // 60 frames a second instead of spinning a core.
            const Uint32 spent = SDL_GetTicks() - start;
            if (spent < 16) {
                SDL_Delay(16 - spent);
            }
        }
    }
    ResourceManager::ReleaseAll();
    Render::device.Release();
    sound.Shutdown();
    window.reset();
    platform::ShutdownVideo();
    return started ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    Window::RegisterMessageBoxHook();
    PackLoader::RegisterWithFileLayer();
    RegisterResourceSections();
    HtmlLog::Instance().Open(true);
    WriteToLog("Application start");
    long frameLimit = -1;
    int result = 2;
    if (!ReadFrameLimit(argc, argv, frameLimit)) {
        HtmlLog::Instance().WriteError("Usage: aquarium [--frames N]");
    } else {
        result = Run(frameLimit);
    }
    HtmlLog::Instance().Write("Application shutdown!", "DarkBlue");
    Object::CheckNoObjectsLeft();
    HtmlLog::Instance().Close();
    return result;
}
