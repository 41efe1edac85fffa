#pragma once

#include "app/Application.h"
#include "app/EventReplay.h"

#include "ControlsTestSupport.h"
#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace app_test {

constexpr std::uint32_t RED_ARGB = 0xFFFF0000;
constexpr std::uint32_t GREEN_ARGB = 0xFF00FF00;

// A transparent 32 x 32 PNG with one opaque pixel of the colour, counted
// from the top left.
void WriteMarkedPicture(const std::string& fileName, int markX, int markY, std::uint32_t colour);

// A control that fills its "width" x "height" at its position with its
// "color" ("r g b", default white).
class FillControl : public MouseTransparentControl {
public:
    FillControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    void Draw() override;
    void Update(float) override {}

private:
    int _width;
    int _height;
    std::uint32_t _color;
};

// The whole application in a folder of its own, as the program runs it:
// the test writes "Splashes.xml" and "start.lua" (by default a splash screen
// without pictures and an empty script), then Start builds the application.
// Every test ends with the application shut down and nothing left behind: no
// object, receiver or texture byte. The storage holds one player, "Tester";
// the code page is 1252; the cursor pictures mark their hotspots (red for
// the normal look).
//
// Scripts of these tests see, besides the program's bindings:
//   RegisterTemplates(n)  registers n more templates (a load step each)
//   PushClose()           puts the window's close event into the queue
//   PushMove(x, y)        the same for a mouse move (window coordinates)
//   PushClick()           and for a press of the right button
//   Note(text)            appends the text to Notes()
class ApplicationTest : public controls_test::ControlsTest {
public:
    // What the scripts noted, in order.
    static std::vector<std::string>& Notes();

protected:
    void SetUp() override;
    void TearDown() override;

    void WriteSplashes(const std::string& body = "<SplashesControl/>");
    void WriteStartScript(const std::string& text);
    // A UI file of the folder; the root container is added around the body.
    void WriteScreen(const std::string& name, const std::string& body);
    // The game's own font (data/fonts) in the folder, and "fonts.xml", the
    // resources file that loads it.
    void WriteGameFont(const std::string& name, int track, int spaceSize);

    // Copies the game's own folders (data/ and the others named) into the
    // test's folder and goes into the copy of data/, as the program starts
    // there, with the run-time values its settings give (its locale).
    void EnterACopyOfTheGame(std::initializer_list<const char*> folders = {"data"});

    // Builds the application; false when the test must stop.
    void Start(ApplicationOptions options = ApplicationOptions());
    // Replays the events of the text (EventReplay's lines) from the start.
    void ReplayEvents(const std::string& text);

    // Steps of the loop, without the pause's wait (asserted): every queued
    // event and then the given number of frames.
    void Frames(int count);
    // Takes the queued events one step each, drawing no frame unless an
    // event asks for one; for the paused state, where a step without an
    // event would wait.
    void Events(int count);
    // Reads one pixel of the last frame, logical coordinates, as ARGB.
    std::uint32_t Pixel(int x, int y);

    unsigned WindowId() const;
    static int ErrorReports();

    std::unique_ptr<Application> _app;
    EventReplay _events;
    float _fixedStep = 1.0f / 50.0f;
};

} // namespace app_test
