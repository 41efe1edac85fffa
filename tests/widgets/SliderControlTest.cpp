// Sliders in a control tree fed as the window feeds it: the button follows
// the stored setting, presses on the track and drags write it (per player
// and globally), clamped to the ends, and broken descriptions are refused.

#include "WidgetsTestSupport.h"

#include "storage/PermanentStorage.h"
#include "widgets/SliderControl.h"

using namespace widgets_test;

namespace {

// A 130 x 20 track at (100, 100) with a 10 x 20 button from x 10 to 110.
std::string SliderScreen(const std::string& defaultValue, const std::string& minX = "10")
{
    return "<ControlContainer><SliderControl><position x=\"100\" y=\"100\"/>"
           "<textures backNormalId=\"back\" backActiveId=\"back\" frontNormalId=\"front\" frontActiveId=\"front\" "
           "buttonNormalId=\"knob\" buttonActiveId=\"knob_active\"/>"
           "<button minX=\"" + minX + "\" maxX=\"110\" range=\"5\" defaultDragX=\"5\"/>"
           "<variable name=\"Sound Volume\" defaultValue=\"" + defaultValue + "\"/>"
           "</SliderControl></ControlContainer>";
}

class SliderControlTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        AddTexture("back", Solid(130, 20, GREY));
        AddTexture("front", Solid(130, 20, GREEN));
        AddTexture("knob", Solid(10, 20, RED));
        AddTexture("knob_active", Solid(10, 20, WHITE));
    }

    void LoadSlider(const std::string& defaultValue = "0.5")
    {
        Load(SliderScreen(defaultValue));
        _slider = Root<SliderControl>();
        ASSERT_TRUE(_slider != NULL);
    }

    float Local() { return PermanentStorage::GetOrDef<::Local, float>("Sound Volume", -1.0f); }
    float Global() { return PermanentStorage::GetOrDef<::Global, float>("Sound Volume", -1.0f); }

    WeakPointer<SliderControl> _slider;
};

} // namespace

TEST_F(SliderControlTest, ButtonFollowsTheSettingAndWritesItBackInWholePixels)
{
    PermanentStorage::Set<::Global, float>("Sound Volume", 0.333f);
    PermanentStorage::Set<::Local, float>("Sound Volume", 0.333f);
    LoadSlider();
    EXPECT_EQ(_slider->GetButtonX(), 43);
    Move(400, 400);
    EXPECT_FLOAT_EQ(Local(), 0.33f);
    EXPECT_FLOAT_EQ(Global(), 0.33f);
    // Changed elsewhere: the button moves with it.
    PermanentStorage::Set<::Local, float>("Sound Volume", 1.0f);
    EXPECT_EQ(_slider->GetButtonX(), 110);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(SliderControlTest, PressOnTheTrackPutsTheButtonUnderTheMouseWithinTheEnds)
{
    LoadSlider();
    Move(104, 110);
    EXPECT_TRUE(_slider->IsActive());
    Press(104, 110);
    EXPECT_EQ(_slider->GetButtonX(), 10);
    EXPECT_FLOAT_EQ(Local(), 0.0f);
    Release(104, 110);
    Move(229, 110);
    Press(229, 110);
    EXPECT_EQ(_slider->GetButtonX(), 110);
    EXPECT_FLOAT_EQ(Local(), 1.0f);
    EXPECT_FLOAT_EQ(Global(), 1.0f);
    Release(229, 110);
    // In the middle: the mouse holds the button at its drag point.
    Move(170, 110);
    Press(170, 110);
    EXPECT_EQ(_slider->GetButtonX(), 65);
    Release(170, 110);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(SliderControlTest, DragKeepsTheButtonBeyondTheSliderAndClampsIt)
{
    LoadSlider();
    int buttonX = _slider->GetButtonX();
    Move(100 + buttonX + 2, 110); // on the button
    Press(100 + buttonX + 2, 110);
    Move(100 + buttonX + 12, 110);
    EXPECT_EQ(_slider->GetButtonX(), buttonX + 10);
    Move(700, 500); // far off the slider: the capture holds
    EXPECT_EQ(_slider->GetButtonX(), 110);
    EXPECT_FLOAT_EQ(Global(), 1.0f);
    Move(0, 500);
    EXPECT_EQ(_slider->GetButtonX(), 10);
    // The release comes with the mouse off the slider: that ends the light.
    Release(0, 500);
    EXPECT_FALSE(_slider->IsActive());
    EXPECT_FLOAT_EQ(Local(), 0.0f);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(SliderControlTest, BrokenDescriptionsAreReportedAndTheSliderStaysInert)
{
    const char* const cases[][3] = {
        {"1.5", "10", "0.0f <= defaultValue && defaultValue <= 1.0f"},
        {"0.5", "110", "_buttonMinX < _buttonMaxX"},
    };
    for (const auto& c : cases) {
        testing_support::ClearLog();
        Load(SliderScreen(c[0], c[1]));
        EXPECT_TRUE(checks::Logged(c[2])) << c[2];
        Move(110, 110);
        Press(110, 110);
        Release(110, 110);
        EXPECT_FLOAT_EQ(Local(), -1.0f);
    }
}
