/*
 * Helpers for tests that run the Application inside the test process. SetUp initialises video,
 * startup variables and stored settings, and registers FillControl and the Lua bindings. It also
 * writes cursor pictures, splashes and an empty start script into the fixture folder. A test then
 * writes its screens and scripts, calls Start, drives frames or events, and reads pixels back.
 * TearDown shuts the application down, requires Core::appInstance to be null and textures to be
 * released, and removes the bindings. The bindings let a script register templates, inject close,
 * move and click events, and record notes that the test reads back through Notes().
 */
#include "ApplicationFixture.h"

#include "Utilites/FileUtils.h"
#include "Utilites/Int.h"
#include "Utilites/Timer.h"
#include "app/ScriptMap.h"
#include "app/Startup.h"
#include "controls/ControlFactory.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "platform/EventInjection.h"
#include "platform/Events.h"
#include "platform/Video.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"
#include "render/RenderDevice.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <cstring>
#include <filesystem>
#include <sstream>

#include <unistd.h>

namespace app_test {

namespace {

// The counter keeps template names unique across calls. SetUp resets it to 0.
int registeredTemplates = 0;

void RegisterTemplates(int count)
{
    for (int i = 0; i < count; ++i) {
        TemplateLib::RegisterTemplate("Test template " + Int::ToString(registeredTemplates++),
            HardPointer<XmlElement>(new XmlElement("div")));
    }
}

void PushClose()
{
    // ASSERT_NE returns from this void function when it fails, so the injection is never reached
    // without an application. PushMove and PushClick have no such guard.
    ASSERT_NE(Core::appInstance, nullptr);
    platform::inject::Close(Core::appInstance->GetWindow()->GetHandle()->GetId());
}

void PushMove(int x, int y) { platform::inject::MouseMove(Core::appInstance->GetWindow()->GetHandle()->GetId(), x, y); }

void PushClick()
{
    platform::inject::MouseButton(Core::appInstance->GetWindow()->GetHandle()->GetId(), platform::MouseButton::Right,
        true, 1, 10, 10);
}

void Note(const std::string& text) { ApplicationTest::Notes().push_back(text); }

void RegisterTestBindings(lua_State* L)
{
    // RegisterTestBindings is added to ScriptMap in SetUp and removed again in TearDown.
    luabind::module(L)[luabind::def("RegisterTemplates", &RegisterTemplates), luabind::def("PushClose", &PushClose),
        luabind::def("PushMove", &PushMove), luabind::def("PushClick", &PushClick), luabind::def("Note", &Note)];
}

} // namespace

void WriteMarkedPicture(const std::string& fileName, int markX, int markY, std::uint32_t colour)
{
    // The picture is 32 by 32 and all zero, with one opaque pixel at markX and markY, counted from
    // the top.
    std::memset(SharedPixelBuffer, 0, 32 * 32 * 4);
    // Shared pixels are B, G, R, A from the bottom row up.
    unsigned char* pixel = SharedPixelBuffer + ((31 - markY) * 32 + markX) * 4;
    // The colour is 0xAARRGGBB, whose low byte is blue, which matches the buffer's B, G, R, A
    // order. The alpha is forced to 0xFF.
    pixel[0] = colour & 0xFF;
    pixel[1] = (colour >> 8) & 0xFF;
    pixel[2] = (colour >> 16) & 0xFF;
    pixel[3] = 0xFF;
    ASSERT_TRUE(ImageLoader::WritePng(fileName, 32, 32));
}

FillControl::FillControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , _width(xe->GetIntAttributeOr("width", 800))
    , _height(xe->GetIntAttributeOr("height", 600))
    , _color(0xFFFFFFFF)
{
    // The colour attribute holds three decimal numbers separated by spaces, red first.
    std::istringstream rgb(xe->GetStringAttributeOr("color", "255 255 255"));
    int r = 255;
    int g = 255;
    int b = 255;
    rgb >> r >> g >> b;
    // The packing is 0xFFRRGGBB, so "255 128 0" becomes 0xFFFF8000.
    _color = 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8
        | static_cast<std::uint32_t>(b);
}

void FillControl::Draw()
{
    // The texture is unbound so that the rectangle is drawn as plain colour. It is rebound
    // afterwards for the controls drawn after this one.
    Render::device.UnbindTexture();
    Render::device.PushColor(Color((_color >> 16) & 0xFF, (_color >> 8) & 0xFF, _color & 0xFF));
    const Point at = GetScreenPos();
    Render::device.DrawRect(at.x, at.y, _width, _height);
    Render::device.PopColor();
    Render::device.RebindCurrentTexture();
}

void ApplicationTest::SetUp()
{
    // The base SetUp comes first. Video has to be initialised before any Application is created.
    ControlsTest::SetUp();
    std::string error;
    ASSERT_TRUE(platform::InitVideo(&error)) << error;
    platform::ResetModifiers();
    SetStartupVariables();
    PermanentStorage::SetGlobalInt("temp:codepage", 1252);
    PermanentStorage::SetGlobalBool("isCursorCustom", false);
    ControlFactory::RegisterControl("FillControl", ControlFactory::Construct<FillControl>);
    ScriptMap::AddBindingRegistrar(&RegisterTestBindings);
    Timer::ResetCallCountForTesting();
    utils::CreateDirectories(_folder + "textures/");
    // The normal cursor is marked red at (4, 1), and the other looks green at (7, 1), so a pixel
    // read can tell which cursor was drawn.
    WriteMarkedPicture(_folder + "textures/cursor_normal.png", 4, 1, RED_ARGB);
    for (const char* look : {"active", "pressed", "forbidden"}) {
        WriteMarkedPicture(_folder + "textures/cursor_" + look + ".png", 7, 1, GREEN_ARGB);
    }
    WriteSplashes();
    WriteStartScript("");
    // The notes, the template counter and the log all live beyond a single test, so they are reset
    // here.
    Notes().clear();
    registeredTemplates = 0;
    testing_support::ClearLog();
}

void ApplicationTest::TearDown()
{
    // The application is shut down and destroyed before the checks, which require that nothing of
    // it is left.
    if (_app) {
        _app->Shutdown();
        _app.reset();
    }
    EXPECT_EQ(Core::appInstance, nullptr);
    EXPECT_TRUE(CheckTexturesReleased());
    ScriptMap::ClearBindingRegistrars();
    ControlsTest::TearDown();
}

void ApplicationTest::WriteSplashes(const std::string& body)
{
    WriteScreen("Splashes.xml", body);
}

void ApplicationTest::WriteStartScript(const std::string& text) { WriteFile("start.lua", text); }

void ApplicationTest::WriteScreen(const std::string& name, const std::string& body)
{
    WriteFile(name, "<ControlContainer>" + body + "</ControlContainer>");
}

void ApplicationTest::EnterACopyOfTheGame(std::initializer_list<const char*> folders)
{
    namespace fs = std::filesystem;
    // The listed folders are copied from two levels above GAME_DATA_FOLDER into the fixture's game
    // folder.
    const fs::path source = fs::path(GAME_DATA_FOLDER).parent_path().parent_path();
    fs::create_directories(_folder + "game");
    for (const char* folder : folders) {
        fs::copy(source / folder, _folder + "game/" + folder, fs::copy_options::recursive);
    }
    // The working directory of the whole process changes here, so the relative settings.xml and
    // the game's own relative paths resolve inside the copy.
    ASSERT_EQ(::chdir((_folder + "game/data").c_str()), 0);
    StartupSettings settings;
    std::string problem;
    ASSERT_TRUE(ReadStartupSettings("settings.xml", settings, &problem)) << problem;
    SetStartupVariables(settings);
}

void ApplicationTest::WriteGameFont(const std::string& name, int track, int spaceSize)
{
    utils::CreateDirectories(_folder + "fonts/");
    for (const char* extension : {".png", ".txt"}) {
        const std::string file = "fonts/" + name + extension;
        ASSERT_TRUE(utils::CopyFile(std::string(GAME_DATA_FOLDER) + file, _folder + file, false));
    }
    // fonts.xml declares only this one font, with the track and space size given.
    WriteFile("fonts.xml", "<Resources><Fonts><font name='" + name + "' track='" + Int::ToString(track) +
        "' spaceSize='" + Int::ToString(spaceSize) + "'/></Fonts></Resources>");
}

void ApplicationTest::Start(ApplicationOptions options)
{
    // A fixedStep of zero or less, or a null events pointer, is replaced by the fixture's own
    // value.
    if (options.fixedStep <= 0.0f) {
        options.fixedStep = _fixedStep;
    }
    if (options.events == nullptr) {
        options.events = &_events;
    }
    // reset replaces any application that is already running.
    _app.reset(new Application(options));
}

void ApplicationTest::ReplayEvents(const std::string& text)
{
    std::string error;
    ASSERT_TRUE(_events.Parse(text, "events", &error)) << error;
}

void ApplicationTest::Frames(int count)
{
    ASSERT_TRUE(_app);
    const long target = _app->GetFrameCount() + count;
    // The loop runs until the frame count has grown by count, the application stops, or 1000 steps
    // have passed. The cap ends the loop if frames stop advancing the counter.
    for (int steps = 0; steps < 1000 && _app->GetFrameCount() < target && _app->IsRunning(); ++steps) {
        // A paused application returns at once, even if frames remain.
        if (_app->IsPaused()) {
            return;
        }
        _app->ProcessFrame(false, false);
    }
}

void ApplicationTest::Events(int count)
{
    ASSERT_TRUE(_app);
    // Exactly count calls to ProcessFrame are made, whatever happens to the frame count or the
    // running state.
    for (int i = 0; i < count; ++i) {
        _app->ProcessFrame(false, false);
    }
}

std::uint32_t ApplicationTest::Pixel(int x, int y)
{
    std::vector<platform::gfx::ArgbColor> pixels;
    // y is counted from the top of a 600-pixel window, while ReadPixels counts rows from the
    // bottom. For example, y 0 becomes row 599, giving the rectangle {x, 599, x + 1, 600}.
    platform::gfx::PixelRect rect{x, 599 - y, x + 1, 600 - y};
    EXPECT_EQ(Render::device.GetDevice()->ReadPixels(rect, &pixels), platform::gfx::Result::Ok);
    // The alpha is forced opaque. 0 stands for a read that returned no pixel.
    return pixels.empty() ? 0 : pixels[0] | 0xFF000000;
}

unsigned ApplicationTest::WindowId() const { return _app->GetWindow()->GetHandle()->GetId(); }

std::vector<std::string>& ApplicationTest::Notes()
{
    // The function-local static lasts across tests. SetUp clears it.
    static std::vector<std::string> notes;
    return notes;
}

int ApplicationTest::ErrorReports()
{
    const std::string log = testing_support::ReadLog();
    int count = 0;
    // Every occurrence of "Error: " in the log is counted. Each search starts one past the
    // previous hit.
    for (std::size_t at = log.find("Error: "); at != std::string::npos; at = log.find("Error: ", at + 1)) {
        ++count;
    }
    return count;
}

} // namespace app_test
