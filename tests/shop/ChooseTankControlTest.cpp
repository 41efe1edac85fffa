// The tank-choice screen in a control tree: where the row starts, how the
// buttons, the bar and the wheel scroll it, how additions and deletions
// animate and move the selection, which clicks reach the game script, which
// context-help ids the cups give, and how a newly won cup is revealed. Drawn
// on the headless device with plain pictures; the game script, the scroll
// buttons, the bar and the context help are recorders.

#include "TextTestSupport.h"
#include "WidgetsTestSupport.h"

#include "Utilites/HostServices.h"
#include "controls/MessageServer.h"
#include "controls/ScriptCalls.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/ImageLoader.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "shop/ChooseTankControl.h"
#include "shop/ShopClasses.h"
#include "shop/TankVariables.h"
#include "storage/PermanentStorage.h"

#include <sys/stat.h>

#include <limits>

using namespace widgets_test;
using controls_test::TestReceiver;

namespace {

using Received = std::vector<std::string>;
const char* const CUP_SAMPLE = "cup_showing_\xD1\x81hoose";

class ChooseTankControlTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        RegisterShopClasses();
        generated_font::WriteGeneratedFont(_folder, "White_17");
        ResourceManager::LoadResources(
            Parse("<Resources><Fonts><font name=\"White_17\" track=\"1\"/></Fonts></Resources>")->GetRoot());
        AddTexture("screen", Solid(800, 600, BLUE));
        for (const char* id : {"choose_tank_item_back_normal", "choose_tank_item_back_active",
                               "choose_tank_item_back_empty"}) {
            AddTexture(id, Solid(241, 330, GREY));
        }
        AddTexture("choose_tank_item_inactive", Solid(200, 150, GREY));
        AddTexture("choose_tank_locked_border", Solid(200, 150, RED));
        AddTexture("choose_tank_locked_shadow", Solid(200, 150, GREY));
        AddTexture("pa_trash_normal", Solid(20, 20, WHITE));
        AddTexture("pa_trash_active", Solid(20, 20, RED));
        for (const char* id : {"frame_normal", "frame_active", "frame_empty"}) {
            AddTexture(id, Solid(222, 172, CLEAR));
        }
        for (const char* type : {"1", "2", "3"}) {
            for (const char* cup : {"bronze", "silver", "gold"}) {
                for (const char* state : {"active", "inactive"}) {
                    AddTexture(std::string("tank") + type + "_cup_" + cup + "_" + state + "_small",
                               Solid(30, 40, state[0] == 'a' ? GREEN : GREY));
                }
            }
            ResourceManager::AddString(std::string("Tank") + type + "DefaultName", std::string("Type ") + type);
        }
        TemplateLib::RegisterTemplate("IndicatorsChild", Element("<RecordingControl name='panel [tankId] [id]'/>"));
        TemplateLib::RegisterTemplate("ChooseTankIndicatorsTooltipTemplate", Element("<div tank='[tankId]'/>"));
        Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
        for (const char* sample : {"over_shop_icon", "buy_aquarium", "del_aquarium", "aquarium_enter", CUP_SAMPLE}) {
            sound.LoadSample(sample, std::string(sample) + ".wav", 4);
        }
        ::mkdir("textures", 0755);
        ::mkdir("textures/choose_tank", 0755);
        ::mkdir("textures/choose_tank/tanks", 0755);
        for (const char* type : {"1", "2", "3"}) {
            image_test_files::Write(TankVariables::DefaultPicturePath(type),
                                    image_test_files::EncodeJpeg(Solid(64, 48, GREEN), false));
        }
        PermanentStorage::SetLocalInt("_Id", 7);
        PermanentStorage::SetGlobalBool("temp:ignoreSpaces", false);
        Core::ScriptCallHooks hooks;
        hooks.callWithText = [this](const std::string& function, const std::string& text) {
            _script.push_back(function + ": " + text);
        };
        Core::SetScriptCallHooks(hooks);
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        _container = nullptr;
        _receivers.clear();
        // The row's snapshot is written in the background: it is whole (or
        // its failure logged) before the next test's folder and log.
        ImageLoader::WaitForWrites();
        WidgetsTest::TearDown();
    }

    void GiveTanks(int count, int current)
    {
        PermanentStorage::SetLocalInt("Tank Count", 0);
        for (int i = 1; i <= count; ++i) {
            TankVariables::AddTank(1 + (i - 1) % 3);
        }
        PermanentStorage::SetLocalString("Current Tank", std::to_string(current));
        testing_support::ClearLog();
    }

    // The screen at (0, 0): its view area from (40, 150), 720 x 400, slots
    // 240 units apart from x 40, the pictures 200 x 150 from y 330 (the
    // first at x 60).
    void LoadScreen(const std::string& buyText = "<RecordingControl name='buy'/>")
    {
        for (const char* name : {"Row min button", "Row max button", "Row bar", "ChooseTankContext", "TimedSMS",
                                 "Aquarium bottom"}) {
            _receivers.emplace_back(new TestReceiver(name));
        }
        Load("<ControlContainer><ChooseTankControl TankContentName='Aquarium bottom' sliderBarScroll='rowScroll' "
             "speed='2' acceleration='5'><messageReceiver name='Row'/><texture textureId='screen'/>"
             "<BuyNewTankText>" + buyText + "</BuyNewTankText>"
             "<cupEffect x='0' y='0' name='' delay='1'/><addEffect name=''/>"
             "<sheetSize width='3' height='1' top='120'/>"
             "<frameTextures normalId='frame_normal' activeId='frame_active' emptyId='frame_empty'/>"
             "<trashPos x='0' y='0'/><thumbSize width='200' height='150'/>"
             "<viewArea x='40' y='150' width='720' height='400'/>"
             "<viewItemArea x='0' y='0' width='10' height='10'/>"
             "</ChooseTankControl></ControlContainer>");
        ASSERT_TRUE(Row() != NULL);
    }

    WeakPointer<ChooseTankControl> Row() const { return Root<ChooseTankControl>(); }
    Received& MaxButton() { return _receivers[1]->_received; }
    Received& Context() { return _receivers[3]->_received; }
    void Send(const std::string& message) { MessageServer::SendMessage("Row", message); }

    static int PictureX(int slot) { return 160 + 240 * slot; }
    static const int PICTURE_Y = 400;

    void Click(int pressSlot, int releaseSlot)
    {
        Move(PictureX(pressSlot), PICTURE_Y);
        Press(PictureX(pressSlot), PICTURE_Y);
        Move(PictureX(releaseSlot), PICTURE_Y);
        Release(PictureX(releaseSlot), PICTURE_Y);
    }

    // Updates in steps of dt while the condition holds (at most ten seconds).
    template <class F>
    void UpdateWhile(F condition, float dt = 0.01f)
    {
        for (int i = 0; i < static_cast<int>(10.0f / dt) && condition(); ++i) {
            Update(dt);
        }
        ASSERT_FALSE(condition());
    }
    void UpdateUntilIdle()
    {
        UpdateWhile([this] { return Row()->IsScrolling() || Row()->IsDeleting() || Row()->IsAdding(); });
    }

    std::vector<HardPointer<TestReceiver>> _receivers;
    Received _script;
};

TEST_F(ChooseTankControlTest, RowStartsOneBeforeTheCurrentTank)
{
    struct Case {
        int count;
        const char* current;
        int first;
        int selected;
        bool reported;
    } cases[] = {{3, "1", 0, 0, false}, {3, "3", 1, 2, false}, {7, "5", 3, 4, false}, {3, "12", 0, 0, true}};
    for (const Case& c : cases) {
        GiveTanks(c.count, 1);
        PermanentStorage::SetLocalString("Current Tank", c.current);
        LoadScreen();
        EXPECT_EQ(Row()->GetItemCount(), c.count);
        EXPECT_EQ(Row()->GetFirst(), c.first) << c.current;
        EXPECT_EQ(Row()->GetSelected(), c.selected) << c.current;
        EXPECT_EQ(checks::Logged("_selectedIndex >= 0"), c.reported) << c.current;
        EXPECT_EQ(Row()->GetItem(1)._name, "Type 2");
        DrawFrame();
        EndFrame();
        _container = nullptr;
        _receivers.clear();
        testing_support::ClearLog();
    }
}

// A stored count far beyond the tanks (the store's load repairs one read
// from the file; a script can still set one) builds only the tanks that
// exist, and a tank bought then joins them as the next number.
TEST_F(ChooseTankControlTest, TheRowHoldsOnlyTheTanksThatExist)
{
    for (int count : {10000, std::numeric_limits<int>::max()}) {
        GiveTanks(3, 1);
        PermanentStorage::SetLocalInt("Tank Count", count);
        LoadScreen();
        EXPECT_EQ(Row()->GetItemCount(), 3) << count;
        Update(0.01f);
        Send("Add tank 2");
        ASSERT_EQ(Row()->GetItemCount(), 4) << count;
        EXPECT_EQ(Row()->GetItem(3)._number, 4) << count;
        EXPECT_EQ(PermanentStorage::GetLocalInt("Tank Count"), 4) << count;
        Send("Add tank delayed 2");
        UpdateUntilIdle();
        EXPECT_EQ(testing_support::ReadLog(), "") << count;
        _container = nullptr;
        _receivers.clear();
        PermanentStorage::UndefLocalName("4 Tank Type");
    }
}

// The logical bounds of the white pixels drawn in a rectangle of the frame
// (from left, bottom up to right, top); empty when there are none.
Rect WhitePixels(int left, int bottom, int right, int top)
{
    namespace gfx = platform::gfx;
    const int height = Render::device.GetPresentParameters().backBufferHeight;
    std::vector<gfx::ArgbColor> pixels;
    EXPECT_EQ(Render::device.GetDevice()->ReadPixels({left, height - top, right, height - bottom}, &pixels),
              gfx::Result::Ok);
    const int width = right - left;
    int minX = right, maxX = left - 1, minY = top, maxY = bottom - 1;
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        const gfx::ArgbColor c = pixels[k];
        if ((c & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && ((c >> 16) & 0xFF) > 200) {
            const int x = left + static_cast<int>(k) % width;
            const int y = top - 1 - static_cast<int>(k) / width;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    return maxX < minX ? Rect() : Rect(minX, minY, maxX - minX + 1, maxY - minY + 1);
}

// The empty slot's offer, of one line or of two (the offer and its price,
// as the game's), is pressed where it is drawn: near its top and bottom
// rows (the test font's letters reach two rows past their lines) and in its
// middle. A press above it (and below the slot's picture) buys nothing.
TEST_F(ChooseTankControlTest, TheBuyTextIsPressedWhereItIsDrawn)
{
    for (const char* lines : {"<line>Buy one</line>", "<line>Buy one</line><line>from 500</line>"}) {
        // The current third tank is the second slot: the third, from x 520,
        // is empty.
        GiveTanks(3, 3);
        LoadScreen(std::string("<StaticTextControl><div fontName='White_17' align='center'>") + lines +
                   "</div></StaticTextControl>");
        Update(0.01f);
        DrawFrame();
        const Rect text = WhitePixels(521, 150, 760, 330);
        EndFrame();
        ASSERT_GT(text.width, 20) << lines;
        const int x = text.x + text.width / 2;
        for (int y : {text.y + 3, text.y + text.height / 2, text.y + text.height - 4}) {
            _script.clear();
            Move(x, y);
            Press(x, y);
            Release(x, y);
            EXPECT_EQ(_script, Received{"ChooseTankFunc: ChooseTank buy button pressed"}) << lines << " " << y;
        }
        _script.clear();
        Move(x, text.y + text.height + 12);
        Press(x, text.y + text.height + 12);
        Release(x, text.y + text.height + 12);
        EXPECT_EQ(_script, Received{}) << lines;
        _container = nullptr;
        _receivers.clear();
    }
}

TEST_F(ChooseTankControlTest, PictureThatIsNoJpegIsReportedAndTheRowStillWorks)
{
    GiveTanks(3, 1);
    testing_support::WriteFile(TankVariables::PicturePath(2), "not a picture");
    LoadScreen();
    EXPECT_NE(testing_support::ReadLog(), "");
    DrawFrame();
    EndFrame();
    Click(1, 1);
    EXPECT_EQ(_script, Received{"ChooseTankFunc: Choose tank tank pressed 2,1"});
    // The file is the player's: it stays as it was.
    EXPECT_EQ(testing_support::ReadFile(TankVariables::PicturePath(2)), "not a picture");
}

TEST_F(ChooseTankControlTest, HeldMaxButtonStepsToTheEndAndTellsTheButton)
{
    GiveTanks(6, 1);
    LoadScreen();
    Update(0.01f);
    Send("max pressed");
    UpdateWhile([this] { return Row()->GetFirst() < 5 || Row()->IsScrolling(); });
    Send("max not pressed");
    EXPECT_EQ(Row()->GetFirst(), 5);
    EXPECT_EQ(MaxButton().back(), "position minimal");
    // At the end another press does nothing.
    Send("max pressed");
    EXPECT_FALSE(Row()->IsScrolling());
}

TEST_F(ChooseTankControlTest, WheelNotchScrollsLikeOneMaxClickAndPressesWaitForTheScroll)
{
    GiveTanks(6, 1);
    LoadScreen();
    Update(0.01f);
    Wheel(true);
    EXPECT_TRUE(Row()->IsScrolling());
    // A press on a tank while the row moves is ignored.
    Press(PictureX(0), PICTURE_Y);
    Release(PictureX(0), PICTURE_Y);
    EXPECT_EQ(_script, Received{});
    UpdateUntilIdle();
    EXPECT_EQ(Row()->GetFirst(), 1);
    Send("max pressed");
    Send("max not pressed");
    UpdateUntilIdle();
    EXPECT_EQ(Row()->GetFirst(), 2);
}

TEST_F(ChooseTankControlTest, AddedTankAnimatesInAfterTheDelayedMessage)
{
    GiveTanks(3, 1);
    LoadScreen();
    Update(0.01f);
    Send("Add tank 3");
    EXPECT_EQ(Row()->GetItemCount(), 4);
    EXPECT_EQ(Row()->GetFirst(), 1);
    EXPECT_EQ(_receivers[4]->_received, Received{"Row, Add tank delayed 3, 1.0"});
    EXPECT_EQ(_script, Received{"ChooseTankFunc: Effect started"});
    EXPECT_EQ(PermanentStorage::GetLocalString("4 Tank Type"), "3");
    DrawFrame(0.1f);
    EndFrame();
    EXPECT_TRUE(Row()->IsAdding());
    Send("Add tank delayed 3");
    EXPECT_EQ(CountPlays("buy_aquarium"), 1);
    UpdateUntilIdle();
    EXPECT_EQ(Row()->GetFirst(), 2);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ChooseTankControlTest, DeletingTheCurrentTankSelectsTheOneBefore)
{
    GiveTanks(5, 5);
    LoadScreen();
    Update(0.01f);
    Send("Delete tank 5");
    EXPECT_TRUE(Row()->IsDeleting());
    // Already while the tank fades out, the store names one that exists.
    EXPECT_EQ(PermanentStorage::GetLocalString("Current Tank"), "4");
    DrawFrame(0.1f);
    EndFrame();
    UpdateUntilIdle();
    EXPECT_EQ(Row()->GetItemCount(), 4);
    EXPECT_EQ(Row()->GetSelected(), 3);
    EXPECT_EQ(PermanentStorage::GetLocalString("Current Tank"), "4");
    EXPECT_EQ(PermanentStorage::GetLocalInt("Tank Count"), 4);
    EXPECT_EQ(CountPlays("del_aquarium"), 1);
}

// The player's variables of a tank number.
std::vector<std::string> VariablesOfTank(const std::string& id)
{
    std::vector<std::string> names;
    for (const auto& variable : PermanentStorage::GetActivePlayerVariables()) {
        const std::string& name = variable.first;
        if (name.rfind(id + " ", 0) == 0 || name == "Tank " + id || name == "Tank " + id + " name") {
            names.push_back(name);
        }
    }
    return names;
}

TEST_F(ChooseTankControlTest, DeletedTankLeavesNothingOfTheLastNumberWhileItFadesOrAfter)
{
    GiveTanks(5, 1);
    PermanentStorage::SetLocalString("4 Cup", "Gold");
    PermanentStorage::SetLocalString("5 Cup", "Silver");
    PermanentStorage::SetLocalString("5 Last choose tank cup", "Silver");
    PermanentStorage::SetLocalString("Tank 5 name", "Fifth");
    PermanentStorage::SetLocalString("Screensaver Tank", "5");
    LoadScreen();
    Update(0.01f);
    Send("max pressed");
    Send("max not pressed");
    UpdateUntilIdle();
    Send("Delete tank 4");
    ASSERT_TRUE(Row()->IsDeleting());
    // Every frame of the fade draws every tank of the row, its cups and its
    // panel.
    while (Row()->IsDeleting()) {
        DrawFrame(0.05f);
        EndFrame();
        EXPECT_EQ(VariablesOfTank("5"), std::vector<std::string>());
    }
    EXPECT_EQ(Row()->GetItemCount(), 4);
    EXPECT_EQ(Row()->GetItem(3)._number, 4);
    EXPECT_EQ(Row()->GetItem(3)._name, "Fifth");
    EXPECT_EQ(Row()->GetItem(3).GetCup(), "Silver");
    EXPECT_EQ(PermanentStorage::GetLocalString("4 Cup"), "Silver");
    EXPECT_EQ(PermanentStorage::GetLocalString("Screensaver Tank"), "4");
    // The tool tip of a tank's panel stays registered under the number it
    // now has, and goes with the screen.
    EXPECT_TRUE(TemplateLib::HasTemplate("ChooseTankIndicatorsTooltipTemplate4"));
    EXPECT_FALSE(TemplateLib::HasTemplate("ChooseTankIndicatorsTooltipTemplate5"));
    DrawFrame(0.05f);
    EndFrame();
    EXPECT_EQ(VariablesOfTank("5"), std::vector<std::string>());
    EXPECT_EQ(testing_support::ReadLog(), "");
    _container = nullptr;
    EXPECT_FALSE(TemplateLib::HasTemplate("ChooseTankIndicatorsTooltipTemplate4"));
}

TEST_F(ChooseTankControlTest, RefusedRequestsLeaveTheRowAndTheStore)
{
    GiveTanks(5, 1);
    LoadScreen();
    Update(0.01f);
    for (const char* message : {"Delete tank 2", "Delete tank 9", "Add tank 7", "Delete tank x", "Turn off cups tank 8"}) {
        testing_support::ClearLog();
        Send(message);
        EXPECT_NE(testing_support::ReadLog(), "") << message;
        EXPECT_EQ(Row()->GetItemCount(), 5) << message;
        EXPECT_FALSE(Row()->IsDeleting() || Row()->IsAdding()) << message;
        EXPECT_EQ(PermanentStorage::GetLocalInt("Tank Count"), 5) << message;
    }
}

TEST_F(ChooseTankControlTest, ClicksReachTheScriptOnlyWhenPressAndReleaseAgree)
{
    struct Case {
        const char* current;
        int press;
        int release;
        const char* sent;
    } cases[] = {
        {"1", 1, 2, nullptr},
        {"1", 1, 1, "ChooseTankFunc: Choose tank tank pressed 2,1"},
        // The current third tank is the second slot.
        {"3", 0, 0, "ChooseTankFunc: Choose tank tank pressed 2,0"},
        {"3", 0, 1, nullptr},
        {"3", 2, 2, "ChooseTankFunc: ChooseTank buy button pressed"},
        {"3", 1, 2, "ChooseTankFunc: ChooseTank buy button pressed"},
    };
    for (const Case& c : cases) {
        GiveTanks(3, 1);
        PermanentStorage::SetLocalString("Current Tank", c.current);
        LoadScreen();
        Update(0.01f);
        _script.clear();
        Click(c.press, c.release);
        EXPECT_EQ(_script, c.sent ? Received{c.sent} : Received{}) << c.press << " " << c.release;
        _container = nullptr;
        _receivers.clear();
    }
}

TEST_F(ChooseTankControlTest, CupsNameTheNextStepInTheContextHelp)
{
    struct Case {
        const char* cup;
        int cupX; // 0 bronze, 50 silver, 96 gold
        const char* id;
    } cases[] = {
        {"None", 0, "FullUpIndicatorToBronze"}, {"Bronze", 0, "BronzeCup"},
        {"None", 50, "FirstGetBronze"},         {"Bronze", 50, "FullUpIndicatorToSilver"},
        {"Gold", 50, "SilverCup"},              {"Bronze", 96, "FirstGetSilver"},
        {"Silver", 96, "FullUpIndicatorToGold"}, {"Gold", 96, "GoldCup"},
    };
    GiveTanks(3, 1);
    LoadScreen();
    Update(0.01f);
    for (const Case& c : cases) {
        PermanentStorage::SetLocalString("1 Cup", c.cup);
        // The first tank's bronze cup stands at (63, 233).
        Move(70 + c.cupX, 240);
        ASSERT_FALSE(Context().empty());
        EXPECT_EQ(Context().back(), c.id) << c.cup << " " << c.cupX;
    }
    Move(PictureX(0), PICTURE_Y);
    EXPECT_EQ(Context().back(), "ChooseTankActive");
    Move(PictureX(1), PICTURE_Y);
    EXPECT_EQ(Context().back(), "ChooseTankInactive");
    EXPECT_EQ(CountPlays("over_shop_icon"), 2);
}

TEST_F(ChooseTankControlTest, NewCupIsRevealedOnceAfterTheDelay)
{
    GiveTanks(3, 1);
    PermanentStorage::SetLocalString("1 Cup", "Silver");
    PermanentStorage::SetLocalString("1 Last choose tank cup", "Bronze");
    LoadScreen();
    DrawFrame(0.5f);
    EndFrame();
    EXPECT_EQ(CountPlays(CUP_SAMPLE), 0);
    EXPECT_EQ(PermanentStorage::GetLocalString("1 Last choose tank cup"), "Bronze");
    DrawFrame(0.6f);
    EndFrame();
    DrawFrame(0.02f);
    EndFrame();
    EXPECT_EQ(CountPlays(CUP_SAMPLE), 1);
    EXPECT_EQ(_script, Received{"ChooseTankFunc: Effect started"});
    EXPECT_EQ(PermanentStorage::GetLocalString("1 Last choose tank cup"), "Silver");
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("SetUpTutorialPause"));

    // The next screen shows both cups at once.
    LoadScreen();
    DrawFrame(2.0f);
    EndFrame();
    DrawFrame(0.02f);
    EndFrame();
    EXPECT_EQ(CountPlays(CUP_SAMPLE), 1);
}

} // namespace
