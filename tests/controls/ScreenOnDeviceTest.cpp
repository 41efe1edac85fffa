// A screen as the player sees it: a UI file loaded into a control tree,
// updated and drawn on the render device (headless), clicked and changed by
// messages; the picture is read back from the frame.

#include "ControlsTestSupport.h"

#include "Utilites/Color.h"
#include "controls/ControlFactory.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "platform/Video.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

#include "HiddenWindow.h"

#include <memory>

using namespace controls_test;

namespace {

// A square of one colour at its screen position ("size", "color"); a press
// inside it turns it white until the release.
class ColorBoxControl : public Control, public MousePosRememberer {
public:
    // size is the side of the square in pixels.
    ColorBoxControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
        : Control(parent, xe)
        , _size(xe->GetIntAttribute("size"))
        , _color(xe->GetColorAttribute("color"))
        , _isPressed(false)
    {
    }

    // The press is tested against the position remembered at the last OnMouseMove, so a move to
    // the spot must come first. The square is half-open: with corner (140, 100) and size 40, x
    // from 140 to 179 counts and 180 does not. A press that is already captured is left alone.
    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override
    {
        Point at = GetRememberedPos();
        Point corner = GetScreenPos();
        bool isInside = at.x >= corner.x && at.x < corner.x + _size && at.y >= corner.y && at.y < corner.y + _size;
        if (isInside && !event->IsMouseCaptured()) {
            event->CaptureMouse();
            _isPressed = true;
        }
    }

    // Only a box that took the capture releases it.
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override
    {
        if (_isPressed) {
            event->ReleaseMouse();
            _isPressed = false;
        }
    }

    // Every move updates the remembered position; while the box is held, the capture is confirmed
    // again.
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override
    {
        RememberMousePos(event);
        if (_isPressed && event->IsMouseCaptured()) {
            event->ConfirmCapture();
        }
    }

    void Draw() override
    {
        Point corner = GetScreenPos();
        // A pressed box draws with a default Color, which the tests read back as white.
        Render::device.PushColor(_isPressed ? Color() : _color);
        Render::device.DrawRect(corner.x, corner.y, _size, _size);
        Render::device.PopColor();
    }

    void Update(float) override {}

private:
    int _size;
    Color _color;
    bool _isPressed;
};

class ScreenOnDeviceTest : public ControlsTest {
protected:
    // Registering the box lets the XML name "ColorBoxControl" build it. The log is cleared last,
    // so the empty-log checks see only what the test itself causes.
    void SetUp() override
    {
        ControlsTest::SetUp();
        std::string error;
        _window = testing_support::OpenHiddenWindow(&error);
        ASSERT_TRUE(_window) << error;
        ASSERT_TRUE(Render::device.CreateDevice(_window.get(), false));
        ControlFactory::RegisterControl("ColorBoxControl", ControlFactory::Construct<ColorBoxControl>);
        testing_support::ClearLog();
    }

    // Undoes SetUp in reverse: first the control tree, then the device, then the window the device
    // was made on.
    void TearDown() override
    {
        _container = nullptr;
        Render::device.Release();
        _window.reset();
        ControlsTest::TearDown();
    }

    // One frame as the application runs it: update, then draw the tree.
    void Frame()
    {
        // The scene is left open so that Pixel can read it back; every Frame must be followed by
        // EndFrame. Blending is off, so each box fully overwrites what lies beneath it.
        _container->Update(0.02f);
        Render::device.BeginScene();
        Render::device.Begin2D();
        Render::device.EnableAlphaBlend(false);
        _container->Draw();
    }

    void EndFrame()
    {
        Render::device.End2D();
        Render::device.EndScene();
    }

    // Screen y counts from the top but the read rectangle counts from the bottom: with a 600-row
    // back buffer, y 110 reads row 489. Alpha is masked off, so the constants below compare RGB
    // only. A failed read gives black after the EXPECT has reported it.
    std::uint32_t Pixel(int x, int y)
    {
        namespace gfx = platform::gfx;
        int height = Render::device.GetPresentParameters().backBufferHeight;
        std::vector<gfx::ArgbColor> pixels;
        gfx::PixelRect rect{x, height - 1 - y, x + 1, height - y};
        EXPECT_EQ(Render::device.GetDevice()->ReadPixels(rect, &pixels), gfx::Result::Ok);
        return pixels.empty() ? 0 : pixels[0] & 0xFFFFFF;
    }

    std::unique_ptr<platform::GameWindow> _window;
    HardPointer<ControlContainer> _container;
};

// RGB only, without alpha, to match what Pixel returns.
const std::uint32_t RED_PIXEL = 0xFF0000;
const std::uint32_t GREEN_PIXEL = 0x00FF00;
const std::uint32_t BLUE_PIXEL = 0x0000FF;
const std::uint32_t WHITE_PIXEL = 0xFFFFFF;
const std::uint32_t YELLOW_PIXEL = 0xFFFF00;
const std::uint32_t BLACK_PIXEL = 0x000000;

} // namespace

TEST_F(ScreenOnDeviceTest, ScreenFromAFileShowsItsFirstChildOnTopAndAnswersClicksAndMessages)
{
    // [color] and [x] are left open here; the defineText messages below fill them.
    TemplateLib::RegisterTemplate("box", Element("<ColorBoxControl size=\"40\" color=\"[color]\">"
                                                 "<position x=\"[x]\" y=\"300\"/></ColorBoxControl>"));
    std::string file = WriteFile("screen.xml",
                                 "<ControlContainer>\n"
                                 "  <FixedChildrenListControl>\n"
                                 "    <position x=\"100\" y=\"100\"/>\n"
                                 "    <children>\n"
                                 "      <ColorBoxControl size=\"40\" color=\"#FF0000\"/>\n"
                                 "      <ColorBoxControl size=\"40\" color=\"#00FF00\"><position x=\"20\"/></ColorBoxControl>\n"
                                 "      <ColorBoxControl size=\"40\" color=\"#0000FF\"><position x=\"40\"/></ColorBoxControl>\n"
                                 "      <MutableChildrenListControl><messageReceiver name=\"Boxes\"/>"
                                 "</MutableChildrenListControl>\n"
                                 "    </children>\n"
                                 "  </FixedChildrenListControl>\n"
                                 "</ControlContainer>\n");
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::Open(file);
    _container = HardPointer<ControlContainer>(new ControlContainer(document->GetRoot()));
    // The document is dropped as soon as the tree is built, so the drawing below shows that the
    // tree does not need it.
    document = nullptr;

    // The list sits at (100, 100) and the boxes at x offsets 0, 20 and 40. So A covers 100 to 139,
    // B 120 to 159 and C 140 to 179. The overlaps show each earlier child drawn on top.
    Frame();
    EXPECT_EQ(Pixel(110, 110), RED_PIXEL);   // only A
    EXPECT_EQ(Pixel(130, 110), RED_PIXEL);   // A over B
    EXPECT_EQ(Pixel(150, 110), GREEN_PIXEL); // B over C
    EXPECT_EQ(Pixel(170, 110), BLUE_PIXEL);  // only C
    EXPECT_EQ(Pixel(190, 110), BLACK_PIXEL);
    EndFrame();

    // A press inside C (where nothing covers it) holds it white until the release.
    _container->OnMouseMove(175, 120);
    // The move just before this call supplies the position the box tests; x 175 lies only inside
    // C.
    _container->OnMouseDown(175, 120);
    Frame();
    EXPECT_EQ(Pixel(170, 110), WHITE_PIXEL);
    EXPECT_EQ(Pixel(150, 110), GREEN_PIXEL);
    EndFrame();
    // Released before the next frame, so C is blue again there.
    _container->OnMouseUp(175, 120);

    // Messages add a box from the template.
    MessageServer::SendMessage("Boxes", "template box");
    MessageServer::SendMessage("Boxes", "defineText [color] #FFFF00");
    MessageServer::SendMessage("Boxes", "defineText [x] 200");
    // The box is made at (200, 300) inside the list at (100, 100), so its square spans x 300 to
    // 339 and y 400 to 439.
    MessageServer::SendMessage("Boxes", "create top instance");
    Frame();
    EXPECT_EQ(Pixel(170, 110), BLUE_PIXEL);
    EXPECT_EQ(Pixel(310, 410), YELLOW_PIXEL);
    EndFrame();
    // An empty log means none of the messages produced a report.
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ScreenOnDeviceTest, ModalDialogDarkensTheScreenBeneathByItsRate)
{
    TemplateLib::RegisterTemplate("note", Element("<ColorBoxControl size=\"20\" color=\"#0000FF\">"
                                                  "<position x=\"700\" y=\"500\"/></ColorBoxControl>"));
    // The white box covers 100 to 299 on both axes, so the point (100, 100) lies inside it.
    _container = LoadTree("<ControlContainer><FixedChildrenListControl><children>"
                          "<ModalDialogControl><messageReceiver name=\"Dialog\"/>"
                          "<times starting=\"0\" hiding=\"1\"/></ModalDialogControl>"
                          "<ColorBoxControl size=\"200\" color=\"#FFFFFF\"/>"
                          "</children></FixedChildrenListControl></ControlContainer>");
    // Blended as the application draws its frames.
    auto frame = [this]() {
        _container->Update(0.02f);
        Render::device.BeginScene();
        Render::device.Begin2D();
        // Unlike Frame, blending is on, so the dialog's shading mixes with what lies beneath it.
        Render::device.EnableAlphaBlend(true);
        _container->Draw();
    };
    frame();
    EXPECT_EQ(Pixel(100, 100), WHITE_PIXEL);
    EndFrame();

    MessageServer::SendMessage("Dialog", "instantiate note");
    frame();
    // 255 x (1 - 100 / 255) on every channel, give or take the rounding.
    std::uint32_t pixel = Pixel(100, 100);
    // Shifts of 0, 8 and 16 pick out the blue, green and red bytes.
    for (int shift : {0, 8, 16}) {
        EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xFF), 155, 1) << std::hex << pixel;
    }
    // The note shown by the dialog stays pure blue: it is not darkened along with the screen
    // beneath.
    EXPECT_EQ(Pixel(710, 510), BLUE_PIXEL);
    EndFrame();
    EXPECT_EQ(testing_support::ReadLog(), "");
}
