// The game's own screensaver settings screen on the game's data, as the
// start script shows it: the player's tanks in their slots, the help line,
// choosing a tank and scrolling a longer row.

#include "WidgetsTestSupport.h"

#include "ReportedChecks.h"

#include "Utilites/HostServices.h"
#include "app/ScreensaverOptionsControl.h"
#include "app/ShellClasses.h"
#include "app/Startup.h"
#include "controls/MessageServer.h"
#include "controls/ResourceSections.h"
#include "controls/TemplateLib.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "widgets/HelpLineControl.h"
#include "widgets/ScrollButtonControls.h"

#include <cstdlib>
#include <unistd.h>

using namespace widgets_test;

namespace {

// Where tools/datagen/screensaver.py puts the middle of visible slot k's
// picture, and the default pictures' mark colours by tank type.
int SlotX(int k) { return 221 + 178 * k; }
const int SLOT_Y = 320;
const int CORAL_MARK[3] = {232, 120, 64};
// The max scroll button's middle.
const int MAX_BUTTON_X = 694;
const int MAX_BUTTON_Y = 325;

class GameScreensaverScreenTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        RegisterShellClasses();
        RegisterResourceSections();
        // The game's files, read where the start script reads them; the
        // player's own pictures go to a data folder of the test's.
        ::rmdir((_folder + "sound").c_str());
        for (const char* entry : {"textures", "ui", "fonts", "sound", "text", "resources.xml"}) {
            const std::string target = std::string(GAME_DATA_FOLDER) + entry;
            ASSERT_EQ(::symlink(target.c_str(), (_folder + entry).c_str()), 0) << entry;
        }
        Core::SetDataFolder(_folder + "player");
        // The run-time values as the game's settings give them.
        StartupSettings settings;
        std::string problem;
        ASSERT_TRUE(ReadStartupSettings(std::string(GAME_DATA_FOLDER) + "settings.xml", settings, &problem)) << problem;
        SetStartupVariables(settings);
        ResourceManager::LoadResourceFile("resources.xml");
        ResourceManager::LoadText("text/texts.xml");
        TemplateLib::LoadTemplate("ui/dialogs.xml");
        PermanentStorage::SetLocalInt("_Id", 4);
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        _container = nullptr;
        for (const char* section : {"Animations", "Sounds", "Music"}) {
            ResourceManager::SetSectionReader(section, nullptr);
        }
        WidgetsTest::TearDown();
    }

    void GiveTanks(int count)
    {
        PermanentStorage::SetLocalInt("Tank Count", count);
        for (int i = 1; i <= count; ++i) {
            PermanentStorage::SetLocalString(std::to_string(i) + " Tank Type", "1");
        }
    }

    void LoadScreen() { Load(testing_support::ReadFile(std::string(GAME_DATA_FOLDER) + "ui/screensaver.xml")); }

    WeakPointer<ScreensaverOptionsControl> Panel() const
    {
        return MessageServer::GetReceiver("Screensaver options").DynamicCast<ScreensaverOptionsControl>();
    }

    WeakPointer<HelpLineControl> HelpLine() const
    {
        return MessageServer::GetReceiver("ScreensaverOptionsContext").DynamicCast<HelpLineControl>();
    }

    // A few frames, long enough for a chosen slot's highlight to come up.
    void Frames(int count = 15)
    {
        for (int i = 0; i < count; ++i) {
            DrawFrame();
            EndFrame();
        }
    }

    // The distance of the slot's middle, drawn once more, from the mark
    // colour of the first tank type.
    int DistanceFromMark(int k)
    {
        DrawFrame();
        const std::uint32_t pixel = Pixel(SlotX(k), SLOT_Y);
        EndFrame();
        const int rgb[3] = {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                            static_cast<int>(pixel & 0xFF)};
        int distance = 0;
        for (int c = 0; c < 3; ++c) {
            distance = std::max(distance, std::abs(rgb[c] - CORAL_MARK[c]));
        }
        return distance;
    }

    void Click(int x, int y)
    {
        Move(x, y);
        Press(x, y);
        Release(x, y);
    }
};

TEST_F(GameScreensaverScreenTest, ThePlayersTanksShowInTheirSlotsAndAClickChoosesOne)
{
    GiveTanks(3);
    PermanentStorage::SetLocalString("Screensaver Tank", "1");
    LoadScreen();
    ASSERT_TRUE(Panel() != NULL);
    ASSERT_EQ(Panel()->GetItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Panel()->GetItem(i)._name, "Coral tank");
        EXPECT_FALSE(Panel()->GetItem(i)._isEmpty);
    }
    Frames();
    // The chosen tank shows its picture plainly, the others dimmed.
    EXPECT_LE(DistanceFromMark(0), 12);
    EXPECT_GT(DistanceFromMark(1), 40);
    EXPECT_GT(DistanceFromMark(2), 40);

    // The help line tells what the pointer is over.
    Move(SlotX(1), SLOT_Y);
    EXPECT_EQ(HelpLine()->GetText(), "Click to show this tank in the screensaver.");
    Move(SlotX(0), SLOT_Y);
    EXPECT_EQ(HelpLine()->GetText(), "The screensaver shows this tank.");
    Move(400, 560);
    EXPECT_EQ(HelpLine()->GetText(), "");

    Click(SlotX(2), SLOT_Y);
    EXPECT_EQ(PermanentStorage::GetLocalString("Screensaver Tank"), "3");
    Frames();
    EXPECT_GT(DistanceFromMark(0), 40);
    EXPECT_LE(DistanceFromMark(2), 12);
    EXPECT_EQ(CountPlays("button_pressed"), 1);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(GameScreensaverScreenTest, ALongerRowScrollsWithItsButtonAndShowsAnEmptyPlaceForOneTank)
{
    GiveTanks(5);
    LoadScreen();
    ASSERT_EQ(Panel()->GetItemCount(), 5);
    Frames(2);
    WeakPointer<MaxScrollButtonControl> max =
        MessageServer::GetReceiver("Screensaver options max button").DynamicCast<MaxScrollButtonControl>();
    ASSERT_TRUE(max != NULL);
    EXPECT_FALSE(max->IsAtLimit());
    for (int i = 0; i < 2; ++i) {
        Click(MAX_BUTTON_X, MAX_BUTTON_Y);
        Frames(60);
    }
    EXPECT_EQ(Panel()->GetFirstVisible(), 2);
    EXPECT_TRUE(max->IsAtLimit());
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("Screensaver options scroll"), 1.0f);
    EXPECT_EQ(testing_support::ReadLog(), "");

    // A player with one tank sees it beside two empty places.
    _container = nullptr;
    GiveTanks(1);
    LoadScreen();
    ASSERT_EQ(Panel()->GetItemCount(), 3);
    EXPECT_EQ(Panel()->GetItem(1)._name, "Empty");
    Frames();
    Move(SlotX(1), SLOT_Y);
    EXPECT_EQ(HelpLine()->GetText(), "A place for one more tank.");
    Click(SlotX(1), SLOT_Y);
    EXPECT_EQ(CountPlays("not_allow"), 1);
    EXPECT_EQ(PermanentStorage::GetLocalString("Screensaver Tank"), "1");
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
