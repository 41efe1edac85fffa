// The first-tank cards: they fly in one after the other after "run
// animation", become choosable when the first lands, tell which card is under
// the mouse, and a click on one writes the tank variables and sends the close
// message once. Drawn on the headless device with plain pictures.

#include "TextTestSupport.h"
#include "WidgetsTestSupport.h"

#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "render/ResourceManager.h"
#include "shop/FirstAquascapeChooseControl.h"
#include "shop/ShopClasses.h"
#include "storage/PermanentStorage.h"

using namespace widgets_test;
using controls_test::TestReceiver;

namespace {

using Card = FirstAquascapeChooseControl::Card;

// Three cards are laid out 260 px apart at x 40, 300 and 560, each with a 200 x 280 panel at y
// 150, so the second covers 300 .. 500 by 150 .. 430; messages to "First" and the close notice to
// "Closed" drive the tests.
class FirstTankCardsTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        RegisterShopClasses();
        generated_font::WriteGeneratedFont(_folder, "White_17");
        ResourceManager::LoadResources(
            Parse("<Resources><Fonts><font name=\"White_17\" track=\"1\"/></Fonts></Resources>")->GetRoot());
        PermanentStorage::SetGlobalBool("temp:ignoreSpaces", false);
        AddTexture("back", Solid(800, 600, BLUE));
        AddTexture("panel", Solid(200, 280, GREY));
        AddTexture("panel_lit", Solid(200, 280, WHITE));
        AddTexture("icon", Solid(128, 96, GREEN));
        AddTexture("ChoseFirstTankPanelShadow", Solid(200, 280, CLEAR));
        for (const char* sample :
             {"FirstTankChoosePanelMoving", "FirstTankChooseBottomActive", "FirstTankChooseBottomPressed"}) {
            // These samples are loaded so that CountPlays can count how often the cards move,
            // light up and are pressed.
            Sound::GetSoundSystem().LoadSample(sample, std::string(sample) + ".wav", 4);
        }
        for (const char* type : {"1", "2", "3"}) {
            ResourceManager::AddString(std::string("Tank") + type + "DefaultName", std::string("Type ") + type);
        }
        // The receiver is named "Closed", which is the name the onClose element targets, and it
        // records each message it gets in _received.
        _closed = HardPointer<TestReceiver>(new TestReceiver("Closed"));
        std::string cards;
        for (int i = 0; i < 3; ++i) {
            const std::string x = std::to_string(40 + 260 * i);
            // Card i carries message i + 1 and the name string of tank type i + 1, so the second
            // card's message is "2".
            cards += "<card panelNormal='panel' panelActive='panel_lit' iconNormal='icon' iconActive='icon' x='" + x +
                     "' y='150' Ix='" + x + "' Iy='300' tPosY='180' message='" + std::to_string(i + 1) +
                     "' tankName='Tank" + std::to_string(i + 1) + "DefaultName'/>";
        }
        Load("<ControlContainer><FirstAquascapeChooseControl><messageReceiver name='First'/>"
             "<texture textureId='back'/><onClose message='chosen' receiver='Closed'/>" +
             cards + "</FirstAquascapeChooseControl></ControlContainer>");
        // The log is cleared after loading, so the tests' empty-log checks see only what happens
        // during the test itself.
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        // The control tree is released first, while the receiver it sends to is still held; then
        // the receiver goes, then the base fixture's state.
        _container = nullptr;
        _closed = HardPointer<TestReceiver>();
        WidgetsTest::TearDown();
    }

    WeakPointer<FirstAquascapeChooseControl> Cards() const { return Root<FirstAquascapeChooseControl>(); }

    // Frames of 0.01 s until the time (from "run animation") is reached.
    void RunUntil(float seconds)
    {
        // The half-step margin absorbs float error in the summed 0.01 steps: starting from 0,
        // RunUntil(0.99f) stops after 99 frames at about 0.99.
        while (_time + 0.005f < seconds) {
            DrawFrame(0.01f);
            EndFrame();
            _time += 0.01f;
        }
    }

    HardPointer<TestReceiver> _closed;
    float _time = 0.0f;
};

TEST_F(FirstTankCardsTest, CardsLandOneAfterTheOtherAndTheFirstMakesThemChoosable)
{
    // Without "run animation" the cards keep waiting, however long frames run.
    RunUntil(0.5f);
    EXPECT_EQ(Cards()->GetState(), FirstAquascapeChooseControl::WAITING);
    MessageServer::SendMessage("First", "run animation");
    // From here, the step times count from the message.
    _time = 0.0f;
    // The first card lands between 0.99 and 1.02 s, and each later one lands a quarter second
    // after the one before; any card not FLYING counts as resting.
    struct Step {
        float at;
        int resting;
    } steps[] = {{0.99f, 0}, {1.02f, 1}, {1.24f, 1}, {1.27f, 2}, {1.49f, 2}, {1.52f, 3}};
    for (const Step& step : steps) {
        RunUntil(step.at);
        int resting = 0;
        for (const Card& card : Cards()->GetCards()) {
            resting += card._state != Card::FLYING ? 1 : 0;
        }
        EXPECT_EQ(resting, step.resting) << step.at;
        // The control is CHOOSABLE exactly when at least one card rests.
        EXPECT_EQ(Cards()->GetState() == FirstAquascapeChooseControl::CHOOSABLE, step.resting > 0) << step.at;
    }
    // Each card plays the moving sound once.
    EXPECT_EQ(CountPlays("FirstTankChoosePanelMoving"), 3);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(FirstTankCardsTest, ClickOnACardWritesTheTankAndClosesOnce)
{
    MessageServer::SendMessage("First", "run animation");
    RunUntil(2.0f);
    // Outside every card: nothing chosen.
    Move(20, 20);
    // The point (20, 20) lies above and to the left of the first card at (40, 150).
    Press(20, 20);
    EXPECT_EQ(PermanentStorage::GetLocalInt("temp:FirstTankSelection"), 0);
    EXPECT_EQ(_closed->_received, std::vector<std::string>{});
    Release(20, 20);
    // Over the second card (300 .. 500, 150 .. 430).
    Move(400, 300);
    // Hovering alone, before any press, writes the second card's number as the selection and plays
    // the active sound once.
    EXPECT_EQ(PermanentStorage::GetLocalInt("temp:FirstTankSelection"), 2);
    EXPECT_EQ(CountPlays("FirstTankChooseBottomActive"), 1);
    Press(400, 300);
    Release(400, 300);
    // A second full click after the choice sends no second "chosen" and plays no second pressed
    // sound.
    Press(400, 300);
    Release(400, 300);
    EXPECT_EQ(_closed->_received, std::vector<std::string>{"chosen"});
    // The choice is written both to the local current tank and to its global temp copy.
    EXPECT_EQ(PermanentStorage::GetLocalString("Current Tank"), "2");
    EXPECT_EQ(PermanentStorage::GetGlobalString("temp:Current Tank"), "2");
    EXPECT_EQ(Cards()->GetState(), FirstAquascapeChooseControl::CHOSEN);
    EXPECT_EQ(CountPlays("FirstTankChooseBottomPressed"), 1);
}

} // namespace
