// The screensaver panel that picks the tank the screensaver shows: building
// it from the player's tanks, the scroll buttons, the wheel and the bar, and
// choosing a tank.

#include "WidgetsTestSupport.h"

#include "Utilites/FileUtils.h"
#include "Utilites/HostServices.h"
#include "app/ScreensaverOptionsControl.h"
#include "app/ShellClasses.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"

#include <sys/stat.h>

using namespace widgets_test;
using controls_test::TestReceiver;

namespace {

using Received = std::vector<std::string>;

const char* const SLIDER = "ssScroll";

class ScreensaverOptionsTest : public WidgetsTest {
protected:
    // Runs the base setup first, then registers the shell classes so that Load can build a
    // ScreensaverOptionsControl from XML; the textures, texts, sounds and pictures below are what
    // building and using the panel look up.
    void SetUp() override
    {
        WidgetsTest::SetUp();
        RegisterShellClasses();
        AddTexture("screensaver_options_item_frame", Solid(100, 80, WHITE));
        AddTexture("screensaver_options_item_shadow", Solid(110, 100, GREY));
        AddTexture("screensaver_options_item_active", Solid(110, 100, GREEN));
        AddTexture("choose_tank_locked_border", Solid(100, 80, RED));
        AddTexture("choose_tank_locked_shadow", Solid(100, 80, GREY));
        AddTexture("screensaver_options_panel_shadow", Solid(8, 8, CLEAR));
        AddTexture("panel", Solid(400, 200, BLUE));
        // Builds a one-sheet text table whose header row names the id, params and en columns, so
        // each TextRow lands its text under en.
        WriteFile("texts.xml", "<Workbook><Worksheet><Table><Row><Cell><Data>id</Data></Cell><Cell><Data>params"
                               "</Data></Cell><Cell><Data>en</Data></Cell></Row>" +
                                   TextRow("EmptySlotName", "Empty") + TextRow("Tank1DefaultName", "Reef") +
                                   TextRow("Tank2DefaultName", "Lagoon") +
                                   "</Table></Worksheet></Workbook>");
        ResourceManager::LoadText("texts.xml");
        Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
        // Loaded so that CountPlays can count the refusal and hover sounds in the tests.
        sound.LoadSample("not_allow", "not_allow.wav", 4);
        sound.LoadSample("over_shop_icon", "over_shop_icon.wav", 4);
        ::mkdir("textures", 0755);
        ::mkdir("textures/choose_tank", 0755);
        ::mkdir("textures/choose_tank/tanks", 0755);
        // One default picture per tank kind, which the first-run test expects to find copied under
        // the player's number.
        for (const char* type : {"1", "2"}) {
            image_test_files::Write(std::string("textures/choose_tank/tanks/default") + type + ".jpg",
                                    image_test_files::EncodeJpeg(Solid(64, 48, GREEN), false));
        }
        // The player number 7 becomes the prefix of each copied picture, as in 7_tank_1.jpg.
        PermanentStorage::SetLocalInt("_Id", 7);
        // Clears the log so that each test's ReadLog sees only what that test caused.
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        // Releases the panel before the receivers it sends to, and both before the base teardown.
        _container = nullptr;
        _receivers.clear();
        WidgetsTest::TearDown();
    }

    static std::string TextRow(const std::string& id, const std::string& text)
    {
        // The ss:Index of 3 skips the params column, so the text sits in the third column, en.
        return "<Row><Cell><Data>" + id + "</Data></Cell><Cell ss:Index=\"3\"><Data>" + text + "</Data></Cell></Row>";
    }

    // Odd tank numbers get kind 1 and even ones kind 2, so 3 tanks give kinds 1, 2, 1 and default
    // names Reef, Lagoon, Reef.
    void GiveTanks(int count)
    {
        PermanentStorage::SetLocalInt("Tank Count", count);
        for (int i = 1; i <= count; ++i) {
            PermanentStorage::SetLocalString(std::to_string(i) + " Tank Type", i % 2 == 1 ? "1" : "2");
        }
    }

    // The panel at (100, 100) with its view area at (20, 10), 300 x 100,
    // slots 100 wide; the buttons, the bar and the context help are
    // recording receivers.
    void LoadPanel()
    {
        // The order here fixes the indexes the four accessors below read, from 0 for the min
        // button to 3 for the context help.
        for (const char* name : {"Panel min button", "Panel max button", "Panel bar", "ScreensaverOptionsContext"}) {
            _receivers.emplace_back(new TestReceiver(name));
        }
        // The panel's receiver name is Panel, and the four receivers above are named after it.
        Load("<ControlContainer><ScreensaverOptionsControl sliderBarScroll=\"" + std::string(SLIDER) +
             "\"><position x=\"100\" y=\"100\"/><messageReceiver name=\"Panel\"/><texture textureId=\"panel\"/>"
             "<viewArea x=\"20\" y=\"10\" width=\"300\" height=\"100\" itemWidth=\"100\"/>"
             "</ScreensaverOptionsControl></ControlContainer>");
    }

    WeakPointer<ScreensaverOptionsControl> Panel() const { return Root<ScreensaverOptionsControl>(); }
    Received& MinButton() { return _receivers[0]->_received; }
    Received& MaxButton() { return _receivers[1]->_received; }
    Received& Bar() { return _receivers[2]->_received; }
    Received& Context() { return _receivers[3]->_received; }

    // Delivers the message to the panel itself, as its scroll buttons would.
    void Send(const std::string& message) { MessageServer::SendMessage("Panel", message); }

    // Screen point over visible slot k (its frame starts 5 units right of and
    // 5 units above the slot's corner, after the row's 2-unit overlap).
    static int SlotX(int k) { return 100 + 20 + 98 * k + 50; }
    // Slot k is at x = panel 100 + view 20 + 98 per slot + 50, so k = 1 gives (268, 150).
    static int SlotY() { return 100 + 10 + 40; }

    void ClickSlot(int k)
    {
        // The move comes first so that the panel sees the slot hovered before the press.
        Move(SlotX(k), SlotY());
        Press(SlotX(k), SlotY());
        Release(SlotX(k), SlotY());
    }

    // Updates in steps of dt until no scroll runs (at most ten seconds).
    void UpdateUntilIdle(float dt = 0.01f)
    {
        // With the default step this is at most 1000 updates; the assertion below fails the test
        // if a scroll is still running after them.
        for (int i = 0; i < static_cast<int>(10.0f / dt) && Panel()->IsScrolling(); ++i) {
            Update(dt);
        }
        ASSERT_FALSE(Panel()->IsScrolling());
    }

    // Reset between loaded panels, since the accessors always read the first four entries.
    std::vector<HardPointer<TestReceiver>> _receivers;
};

TEST_F(ScreensaverOptionsTest, ThreeTanksFillTheRowSoNeitherButtonsNorTheWheelMoveIt)
{
    GiveTanks(3);
    // Choice numbers start at 1, so 3 selects item 2.
    PermanentStorage::SetLocalString("Screensaver Tank", "3");
    LoadPanel();
    ASSERT_EQ(Panel()->GetItemCount(), 3);
    EXPECT_EQ(Panel()->GetItem(0)._name, "Reef");
    EXPECT_EQ(Panel()->GetItem(1)._name, "Lagoon");
    EXPECT_TRUE(Panel()->GetItem(2)._isActive);
    // Building the panel writes each tank's default name into storage.
    EXPECT_EQ(PermanentStorage::GetLocalString("Tank 2 name"), "Lagoon");
    Update(0.02f);
    EXPECT_EQ(Bar(), Received{"set param 0,1"});
    EXPECT_EQ(Panel()->GetSliderValue(), 0.0f);
    EXPECT_EQ(MinButton().back(), "position maximal");
    EXPECT_EQ(MaxButton().back(), "position minimal");

    // With the whole row visible, neither the max button nor either wheel direction starts a
    // scroll.
    Send("max pressed");
    Send("max not pressed");
    Wheel(true);
    Wheel(false);
    Update(0.02f);
    EXPECT_FALSE(Panel()->IsScrolling());
    EXPECT_EQ(Panel()->GetFirstVisible(), 0);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ScreensaverOptionsTest, OneTankIsShownBesideTwoEmptySlotsWhileTheStoreIsRaisedToThree)
{
    GiveTanks(1);
    LoadPanel();
    // A single tank is padded with two empty slots, and the stored count follows.
    EXPECT_EQ(PermanentStorage::GetLocalInt("Tank Count"), 3);
    ASSERT_EQ(Panel()->GetItemCount(), 3);
    EXPECT_FALSE(Panel()->GetItem(0)._isEmpty);
    EXPECT_TRUE(Panel()->GetItem(1)._isEmpty);
    EXPECT_EQ(Panel()->GetItem(2)._name, "Empty");
    // No choice stored yet: the first tank.
    EXPECT_EQ(PermanentStorage::GetLocalString("Screensaver Tank"), "1");
    EXPECT_TRUE(Panel()->GetItem(0)._isActive);

    Move(SlotX(1), SlotY());
    // Hovering an empty slot only tells the context help, without the hover sound.
    EXPECT_EQ(Context(), Received{"EmptySlot"});
    EXPECT_EQ(CountPlays("over_shop_icon"), 0);
    ClickSlot(1);
    // Clicking an empty slot plays the refusal sound and keeps the earlier choice.
    EXPECT_EQ(CountPlays("not_allow"), 1);
    EXPECT_EQ(PermanentStorage::GetLocalString("Screensaver Tank"), "1");
    EXPECT_TRUE(Panel()->GetItem(0)._isActive);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ScreensaverOptionsTest, ClickingATankStoresItsNumberAndHoveringTellsTheContextHelp)
{
    GiveTanks(3);
    LoadPanel();
    Move(SlotX(1), SlotY());
    EXPECT_EQ(CountPlays("over_shop_icon"), 1);
    // A second move inside the same slot does not replay the hover sound, although the context
    // help is told again.
    Move(SlotX(1) + 1, SlotY());
    EXPECT_EQ(CountPlays("over_shop_icon"), 1);
    EXPECT_EQ(Context(), (Received{"ScreensaverOptionsInactive", "ScreensaverOptionsInactive"}));
    ClickSlot(1);
    // Slot index 1 is stored as tank number 2.
    EXPECT_EQ(PermanentStorage::GetLocalString("Screensaver Tank"), "2");
    EXPECT_TRUE(Panel()->GetItem(1)._isActive);
    EXPECT_FALSE(Panel()->GetItem(0)._isActive);
    ClickSlot(1);
    // Each click plays the press sound, even one on the tank already chosen.
    EXPECT_EQ(CountPlays("button_pressed"), 2);
    EXPECT_EQ(Context().back(), "ScreensaverOptionsActive");
    Move(SlotX(0), SlotY() + 200);
    // Leaving every slot sends none to the context help.
    EXPECT_EQ(Context().back(), "none");
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// The stored choice places the row; a choice beyond the tanks counts as the
// last tank and one that is no number as the first.
TEST_F(ScreensaverOptionsTest, TheStoredChoicePlacesTheRowAndTheBarInRange)
{
    struct Case {
        int tanks;
        const char* stored;
        int selected;
        int firstVisible;
        float slider;
        bool reported;
    };
    // With 7 tanks and 3 visible, the first visible slot ranges over 0 to 4, and the bar is that
    // position over 4; stored 6 selects index 5, shown as the last visible slot from 3, giving 3 /
    // 4 = 0.75.
    const Case cases[] = {
        {7, "6", 5, 3, 0.75f, false},
        {3, "9", 2, 0, 0.0f, false},
        {7, "9", 6, 4, 1.0f, false},
        {5, "0", 0, 0, 0.0f, false},
        {4, "tank", 0, 0, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tanks) + " tanks, stored " + c.stored);
        GiveTanks(c.tanks);
        PermanentStorage::SetLocalString("Screensaver Tank", c.stored);
        LoadPanel();
        EXPECT_EQ(Panel()->GetSelected(), c.selected);
        EXPECT_TRUE(Panel()->GetItem(c.selected)._isActive);
        EXPECT_EQ(Panel()->GetFirstVisible(), c.firstVisible);
        EXPECT_FLOAT_EQ(Panel()->GetSliderValue(), c.slider);
        Update(0.02f);
        EXPECT_FALSE(Panel()->IsScrolling());
        EXPECT_EQ(Panel()->GetFirstVisible(), c.firstVisible);
        EXPECT_EQ(!testing_support::ReadLog().empty(), c.reported);
        // Each pass loads a fresh panel, so the log, the container and the receivers must be
        // reset, or the accessors would read the first pass's receivers.
        testing_support::ClearLog();
        _container = nullptr;
        _receivers.clear();
    }
}

TEST_F(ScreensaverOptionsTest, HoldingTheMaxButtonChainsFasterStepsUntilTheLastPosition)
{
    GiveTanks(7);
    LoadPanel();
    Update(0.01f);
    EXPECT_EQ(Bar(), Received{"set param 5,3"});
    // Cleared so that only messages caused by the press are checked.
    MaxButton().clear();
    MinButton().clear();
    Send("max pressed");
    EXPECT_EQ(MinButton(), Received{"position not maximal"});
    std::vector<int> stepFrames;
    int frames = 0;
    // Read after the press, which has already set the first target, so the loop records only the
    // later steps.
    int lastTarget = Panel()->GetTarget();
    // Counts the updates between target changes; the cap of 1000 stops the loop if the scroll
    // never ends.
    for (int i = 0; i < 1000 && Panel()->IsScrolling(); ++i) {
        Update(0.01f);
        ++frames;
        if (Panel()->GetTarget() != lastTarget) {
            stepFrames.push_back(frames);
            frames = 0;
            lastTarget = Panel()->GetTarget();
        }
    }
    EXPECT_FALSE(Panel()->IsScrolling());
    EXPECT_EQ(Panel()->GetFirstVisible(), 4);
    EXPECT_FLOAT_EQ(Panel()->GetSliderValue(), 1.0f);
    EXPECT_EQ(MaxButton(), Received{"position minimal"});
    // Three chained steps (to 2, 3 and 4), each quicker than the one before.
    ASSERT_EQ(stepFrames.size(), 3u);
    EXPECT_GT(stepFrames[0], stepFrames[1]);
    EXPECT_GT(stepFrames[1], stepFrames[2]);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ScreensaverOptionsTest, TheBarMovedToTheMiddleSlidesTheRowInOneMotion)
{
    GiveTanks(7);
    LoadPanel();
    Update(0.01f);
    PermanentStorage::SetLocalFloat(SLIDER, 0.5f);
    Update(0.01f);
    EXPECT_TRUE(Panel()->IsScrolling());
    // Half the bar maps to position 0.5 × 4 = 2.
    EXPECT_EQ(Panel()->GetTarget(), 2);
    UpdateUntilIdle();
    EXPECT_EQ(Panel()->GetFirstVisible(), 2);
    // A row shift of zero means the row came to rest exactly on a slot.
    EXPECT_EQ(Panel()->GetRowShift(), 0);
    // Back to the start with the wheel: one slot a notch.
    Wheel(false);
    UpdateUntilIdle();
    EXPECT_EQ(Panel()->GetFirstVisible(), 1);
    // Position 1 of 4 puts the bar at 0.25.
    EXPECT_FLOAT_EQ(Panel()->GetSliderValue(), 0.25f);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ScreensaverOptionsTest, AFirstRunCreatesThePictureFolderAndCopiesTheDefaultPictures)
{
    const std::string dataFolder = _folder + "user/";
    // Points the data folder at an empty user folder, so building the panel has to create the
    // picture folder.
    Core::SetDataFolder(dataFolder);
    GiveTanks(2);
    LoadPanel();
    // Copied pictures are named after the player number and the tank number, taking their content
    // from the tank's kind default.
    EXPECT_TRUE(utils::FileExists(dataFolder + "textures/choose_tank/tanks/7_tank_1.jpg"));
    EXPECT_TRUE(utils::FileExists(dataFolder + "textures/choose_tank/tanks/7_tank_2.jpg"));
    EXPECT_EQ(testing_support::ReadLog(), "");
    // Restores the fixture's data folder; it still runs after a failed EXPECT, because EXPECT does
    // not return.
    Core::SetDataFolder(_folder);
}

} // namespace
