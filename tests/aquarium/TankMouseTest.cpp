// The tank under the mouse, through the root container as the window feeds
// it: a bought plant placed or given back, a plant of the tank dragged,
// dropped and sold, mirroring, the hover cursor, bubbles on a press into
// the water and the developer keys.

#include "AquariumTestSupport.h"
#include "TankTalkRecorder.h"

#include "controls/ControlContainer.h"
#include "controls/ControlFactory.h"
#include "controls/CursorLook.h"
#include "controls/EffectLibrary.h"
#include "controls/EffectObserver.h"
#include "controls/InputEvents.h"
#include "controls/Message.h"
#include "controls/MessageServer.h"
#include "controls/MousePosRememberer.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

namespace aquarium_test {
namespace {

using Lines = std::vector<std::string>;

const int PLANT_SIZE = 40;
const Rgb PLANT_COLOUR{0, 255, 0};

// A bottom item of the tests: a green square standing on its position,
// valid on the sand band (y 20 .. SAND_TOP). Held by the tank it follows
// the mouse where it was taken; put down on a bad place it is back at its
// resting place. It records every command.
class TestPlant : public ZOrderClientControl, public MousePosRememberer {
public:
    TestPlant(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
        : ZOrderClientControl(parent, xe), _isHeld(false), _isMirrored(false)
    {
        xe->VisitAll();
        _rest = GetPosition();
        Live().push_back(this);
    }
    ~TestPlant() override { Live().erase(std::find(Live().begin(), Live().end(), this)); }

    static std::vector<TestPlant*>& Live()
    {
        static std::vector<TestPlant*> live;
        return live;
    }

    void OnMouseDown(const WeakPointer<MouseDownEvent>&) override {}
    void OnMouseUp(const WeakPointer<MouseUpEvent>&) override {}
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override
    {
        RememberMousePos(event);
        if (_isHeld) {
            SetScreenPos(GetRememberedPos() - _grab);
        }
    }
    void Draw() override
    {
        UsingPointer<Render::Texture> white = ResourceManager::GetTexture("white");
        Render::device.PushColor(Color(0, 255, 0, 255));
        white->DrawRect(Rect(GetScreenPos().x, GetScreenPos().y, PLANT_SIZE, PLANT_SIZE), 0.0f, 1.0f, 0.0f, 1.0f);
        Render::device.PopColor();
    }
    void Update(float) override {}

    std::string GetIconTextureId() override { return "fern_icon"; }
    std::string GetTankItemId() override { return "fern"; }
    HardPointer<XmlElement> SaveState() override { return HardPointer<XmlElement>(); }
    std::string GetControlTemplateName() override { return "WaterPlant"; }
    float GetDepth() override { return 0.9f; }
    float GetX() override { return static_cast<float>(GetPosition().x); }
    float GetY() override { return static_cast<float>(GetPosition().y); }
    float GetWidth() override { return static_cast<float>(PLANT_SIZE); }
    float GetHeight() override { return static_cast<float>(PLANT_SIZE); }
    bool IsUnderMouse() override
    {
        const Point at = GetRememberedPos() - GetScreenPos();
        return 0 <= at.x && at.x < PLANT_SIZE && 0 <= at.y && at.y < PLANT_SIZE;
    }
    bool HandleCommand(const std::string& command) override
    {
        _commands.push_back(command);
        if (command == "dragIn") {
            _isHeld = true;
            _grab = GetRememberedPos() - GetScreenPos();
        } else if (command == "drop" || command == "backtrace") {
            _isHeld = false;
            if (command == "drop" && IsValidPlace()) {
                _rest = GetPosition();
            }
            SetScreenPos(_rest);
        } else if (command == "mirror") {
            _isMirrored = !_isMirrored;
        }
        return command == "valid place" && IsValidPlace();
    }

    bool IsValidPlace() { return 20 <= GetPosition().y && GetPosition().y <= SAND_TOP; }

    std::vector<std::string> _commands;
    bool _isHeld;
    bool _isMirrored;

private:
    Point _rest;
    Point _grab;
};

class TankMouseTest : public AquariumTest {
protected:
    void SetUp() override
    {
        AquariumTest::SetUp();
        ControlFactory::RegisterControl("ExtendedWaterPlantControl", ControlFactory::Construct<TestPlant>);
        TemplateLib::RegisterTemplate("fernControlTemplate", Element("<ExtendedWaterPlantControl/>"));
        TemplateLib::RegisterTemplate("snailControlTemplate", Element(ClientXml("snail", 0.5f, 600, 100)));
        WriteFile("bubbles_particles.xml", "<Particles><ParticleSystem name=\"dot\" numOfParticles=\"4\" "
                                           "lifeInitial=\"0.5\" startTime=\"0\"/></Particles>");
        WriteFile("bubbles_effects.xml", "<Effects><Effect name=\"WrongBubbles\"><ParticleSystem name=\"dot\" "
                                         "needStartDeadCounter=\"true\" deadCountTime=\"0.5\"/></Effect></Effects>");
        EffectLibrary::LoadParticleSystems("bubbles_particles.xml");
        EffectLibrary::LoadEffects("bubbles_effects.xml");
        Sound::GetSoundSystem().LoadSample("beauty_cancel", "beauty_cancel.wav", 4);
        Core::SetCursorLookHook([this](Core::CursorLook look) { _cursor = look; });
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        _screen = nullptr;
        Core::EffectObserver::Instance().Update(0.0f);
        Core::SetCursorLookHook(nullptr);
        AquariumTest::TearDown();
    }

    // The tank as the root of a screen, over the stored content.
    ZOrderControl& ShowTank(const std::string& content = "")
    {
        StoreContent(content);
        _screenDocument = Parse("<ControlContainer>" + TankXml() + "</ControlContainer>");
        _screen = HardPointer<ControlContainer>(new ControlContainer(_screenDocument->GetRoot()));
        return *_screen->GetRoot().DynamicCast<ZOrderControl>();
    }

    ZOrderControl& Tank() { return *_screen->GetRoot().DynamicCast<ZOrderControl>(); }

    void Click(int x, int y)
    {
        _screen->OnMouseDown(x, y);
        _screen->OnMouseUp(x, y);
    }
    void Drag(int fromX, int fromY, int toX, int toY)
    {
        _screen->OnMouseDown(fromX, fromY);
        _screen->OnMouseMove((fromX + toX) / 2, (fromY + toY) / 2);
        _screen->OnMouseMove(toX, toY);
        _screen->OnMouseUp(toX, toY);
    }
    void PressKey(int virtualKey) { _screen->OnMessage(Message("KeyPress", "-" + std::to_string(virtualKey))); }
    // Seconds of frames of 0.05 s.
    void Wait(float seconds)
    {
        for (float t = 0.0f; t < seconds - 0.001f; t += 0.05f) {
            _screen->Update(0.05f);
        }
    }
    // A plant of the tank, standing on the sand at (x, y).
    static std::string PlantXml(int x, int y)
    {
        return "<ExtendedWaterPlantControl><position x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
               "\"/></ExtendedWaterPlantControl>";
    }
    static TestPlant& Plant(std::size_t i = 0) { return *TestPlant::Live().at(i); }
    bool IsPlantDrawn()
    {
        BeginFrame();
        Tank().Draw();
        EndFrame();
        return CountScreen(PLANT_COLOUR) > 0;
    }
    int CountScreen(const Rgb& colour)
    {
        int count = 0;
        for (int y = 0; y < 600; y += 4) {
            for (int x = 0; x < 800; x += 4) {
                count += ReadPixelAt(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }

    HardPointer<XmlDocumentRead> _screenDocument;
    HardPointer<ControlContainer> _screen;
    Core::CursorLook _cursor = Core::CursorLook::Normal;
};

// A bought plant follows the pointer; a press on the sand places it (the
// shop is told, and the same press takes it up again, as a click on a
// plant of the tank).
TEST_F(TankMouseTest, BoughtPlantIsPlacedOnTheSand)
{
    TankTalkRecorder talk;
    ShowTank();
    PermanentStorage::SetLocalBool("temp:inItemBuy", true);
    _screen->OnMouseMove(300, 200);
    MessageServer::SendMessage("Aquarium bottom", "add fern");
    EXPECT_EQ(talk.Take(), (Lines{"Mouse help mover: move to in", "Sell target: show help cancel",
                               "Sell mover: move to in"}))
        << "the first time, the help";
    ASSERT_EQ(TestPlant::Live().size(), 1u);
    EXPECT_EQ(Plant()._commands, Lines{"dragIn"});
    _screen->OnMouseMove(340, 250);
    EXPECT_EQ(Plant().GetPosition(), Point(340, 250)) << "follows the pointer";
    EXPECT_EQ(_cursor, Core::CursorLook::Active);
    EXPECT_EQ(Tank().QueryMessage("iconTextureId"), "fern_icon");
    MessageServer::SendMessage("Aquarium bottom", "basket out");
    MessageServer::SendMessage("Aquarium bottom", "add whale");
    MessageServer::SendMessage("Aquarium bottom", "add snail");
    EXPECT_TRUE(checks::Logged("Tank: no template whaleControlTemplate"));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _activeControl == NULL")) << "a fish while a plant is held";
    EXPECT_EQ(Tank().GetClients().size(), 2u) << "the snail came in";
    _screen->OnMouseMove(340, 250);
    EXPECT_EQ(Tank().QueryMessage("iconTextureId"), "fern_icon") << "the plant is still held";
    MessageServer::SendMessage("Aquarium bottom", "basket out");
    testing_support::ClearLog();

    Click(320, 40);
    EXPECT_EQ(Plant().GetPosition(), Point(320, 40));
    EXPECT_EQ(Plant()._commands,
        (Lines{"dragIn", "valid place", "drop", "startEffect", "dragIn", "startEffect", "drop"}));
    EXPECT_FALSE(PermanentStorage::GetLocalBool("temp:inItemBuy"));
    EXPECT_EQ(talk.Take(), (Lines{"Sell mover: move to out", "New Shop: placed", "lua:TutorialFunc: on put beauty",
                               "Sell mover: move to out"}));
    Wait(2.1f);
    EXPECT_EQ(talk.Take(), (Lines{"lua:ShopFunc: Shop mover to in", "Mouse help mover: move to out",
                               "Sell target: hide help"}));
    _screen->OnMouseMove(600, 300);
    EXPECT_EQ(_cursor, Core::CursorLook::Normal) << "nothing held, nothing under the mouse";
    EXPECT_EQ(Tank().GetClients().size(), 2u);
    EXPECT_EQ(Tank().GetEffects().GetCount(), 0u) << "no bubbles: the press hit the plant";

    MessageServer::SendMessage("Aquarium bottom", "add fern");
    EXPECT_EQ(talk.Take(), Lines{}) << "the help only once";
    MessageServer::SendMessage("Aquarium bottom", "restore the chosen one");
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// A press with the bought plant in open water: it goes, and bubbles rise
// where the press was.
TEST_F(TankMouseTest, BoughtPlantInOpenWaterIsRejected)
{
    TankTalkRecorder talk;
    ShowTank();
    PermanentStorage::SetLocalBool("temp:inItemBuy", true);
    PermanentStorage::SetLocalBool("Show podskazka pro mouse", false);
    MessageServer::SendMessage("Aquarium bottom", "add fern");
    Click(400, 300);
    EXPECT_TRUE(Tank().GetClients().empty());
    EXPECT_EQ(talk.Take(), (Lines{"Sell mover: move to out", "BeautyIndicator: hint value add 0.0",
                               "lua:TutorialFunc: on invalid put beauty"}));
    ASSERT_EQ(Tank().GetEffects().GetCount(), 1u);
    const ParticleEffect& bubbles = *Tank().GetEffects().GetEffects().front();
    EXPECT_EQ(bubbles._x, 400.0f);
    EXPECT_EQ(bubbles._y, 300.0f);
    EXPECT_EQ(Tank().QueryMessage("iconTextureId"), "") << "nothing held";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// A plant of the tank dragged to open water and let go goes back to its
// place; let go on the sand it stays there.
TEST_F(TankMouseTest, PlantOfTheTankIsDragged)
{
    TankTalkRecorder talk;
    ShowTank(PlantXml(300, 40));
    Drag(310, 50, 510, 250);
    EXPECT_EQ(Plant()._commands, (Lines{"dragIn", "drop"}));
    EXPECT_EQ(Plant().GetPosition(), Point(300, 40)) << "back at its place";
    EXPECT_EQ(talk.Take(), (Lines{"Sell mover: move to out"}));
    Wait(3.1f);
    EXPECT_EQ(talk.Take(), (Lines{"Mouse help mover: move to out", "Sell target: hide help"}));

    Drag(310, 50, 210, 45);
    EXPECT_EQ(Plant().GetPosition(), Point(200, 35));
    EXPECT_TRUE(Tank().GetPlantPoints().size() == 1u && Tank().GetPlantPoints()[0].x == 200.0f)
        << "the fish see it at its new place";
    Plant()._commands.clear();
    Click(210, 45);
    EXPECT_EQ(Plant()._commands, (Lines{"dragIn", "startEffect", "drop"})) << "a click plays its effect";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// Dropped on the shop panel (the shop asked for its icon), a plant of the
// tank is offered for sale and hidden until the shop answers.
TEST_F(TankMouseTest, PlantDroppedOnTheShopIsSoldOrRestored)
{
    TankTalkRecorder talk;
    ShowTank(PlantXml(300, 40));
    _screen->OnMouseDown(310, 50);
    _screen->OnMouseMove(500, 500);
    EXPECT_EQ(MessageServer::SendMessageReply("Aquarium bottom", "iconTextureId"), "fern_icon");
    EXPECT_FALSE(IsPlantDrawn()) << "over the shop";
    _screen->OnMouseUp(500, 500);
    EXPECT_EQ(talk.Take(), (Lines{"Sell target: freeze", "New Shop: rem icon fern_icon", "New Shop: item sell fern"}));
    MessageServer::SendMessage("Aquarium bottom", "basket out");
    EXPECT_FALSE(IsPlantDrawn()) << "waiting for the shop";

    MessageServer::SendMessage("Aquarium bottom", "restore the chosen one");
    EXPECT_EQ(Plant()._commands, (Lines{"dragIn", "backtrace"}));
    EXPECT_EQ(Plant().GetPosition(), Point(300, 40));
    EXPECT_TRUE(IsPlantDrawn());

    _screen->OnMouseDown(310, 50);
    _screen->OnMouseMove(500, 500);
    MessageServer::SendMessageReply("Aquarium bottom", "iconTextureId");
    _screen->OnMouseUp(500, 500);
    MessageServer::SendMessage("Aquarium bottom", "remove the chosen one");
    EXPECT_TRUE(Tank().GetClients().empty()) << "sold";
    EXPECT_EQ(Tank().GetFishMap().size(), 0u);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// A bought plant let go over the shop is given back, with its sound; the
// shop panel comes back unless it moves by itself.
TEST_F(TankMouseTest, BoughtPlantDroppedOnTheShopIsGivenBack)
{
    for (bool moveMode : {false, true}) {
        TankTalkRecorder talk;
        ShowTank();
        PermanentStorage::SetLocalBool("temp:Move mode", moveMode);
        PermanentStorage::SetLocalBool("temp:inItemBuy", true);
        PermanentStorage::SetLocalBool("Show podskazka pro mouse", false);
        MessageServer::SendMessage("Aquarium bottom", "add fern");
        _screen->OnMouseMove(500, 500);
        MessageServer::SendMessageReply("Aquarium bottom", "iconTextureId");
        _screen->OnMouseDown(500, 500);
        EXPECT_EQ(Plant()._commands, Lines{"dragIn"}) << "a press over the shop is not the tank's";
        _screen->OnMouseUp(500, 500);
        EXPECT_TRUE(Tank().GetClients().empty());
        EXPECT_FALSE(PermanentStorage::GetLocalBool("temp:inItemBuy"));
        EXPECT_EQ(talk.Take(), (Lines{"BeautyIndicator: hint value add 0.0", "Sell target: freeze",
                                   "Sell target: play animation then"}));
        EXPECT_EQ(_sound->CountCalls("Play sound/beauty_cancel.wav"), moveMode ? 2 : 1);
        Wait(1.0f);
        EXPECT_EQ(talk.Take(), moveMode ? Lines{"Sell mover: move to out"}
                                        : (Lines{"Sell mover: move to out", "lua:ShopFunc: Shop mover to in"}))
            << "move mode " << moveMode;
        _screen = nullptr;
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// The right button mirrors the held item, else the plant under the mouse;
// over a plant the cursor is the active one.
TEST_F(TankMouseTest, RightButtonMirrors)
{
    ShowTank(PlantXml(300, 40) + PlantXml(500, 40));
    _screen->OnMouseMove(310, 50);
    EXPECT_EQ(_cursor, Core::CursorLook::Active);
    _screen->OnRightButtonDown();
    _screen->OnRightButtonUp();
    EXPECT_TRUE(Plant(0)._isMirrored);
    EXPECT_FALSE(Plant(1)._isMirrored);
    _screen->OnMouseMove(600, 300);
    _screen->OnRightButtonDown();
    EXPECT_TRUE(Plant(0)._isMirrored) << "nothing under the mouse";
    _screen->OnRightButtonUp();

    _screen->OnMouseDown(510, 50);
    _screen->OnMouseMove(400, 45);
    _screen->OnRightButtonDown();
    EXPECT_TRUE(Plant(1)._isMirrored) << "the held plant, wherever the mouse is";
    _screen->OnRightButtonUp();
    _screen->OnMouseUp(400, 45);
    EXPECT_EQ(Plant(0)._commands, Lines{"mirror"});
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// F4 takes the equipment away and F8 bubbles the fish, only while
// developing.
TEST_F(TankMouseTest, DeveloperKeys)
{
    const char* const levels[] = {"1 Sunlight", "1 Compressor1", "1 Compressor2", "1 AquaFilter", "1 Feed",
        "1 Thermoregulator", "1 Medic", "1 Dno"};
    for (const char* level : levels) {
        PermanentStorage::SetLocalInt(level, 1);
    }
    ShowTank(ClientXml("fish", 0.5f) + PlantXml(300, 40));
    Wait(0.1f);
    ASSERT_TRUE(Tank().IsLightOn());
    PressKey(0x73);
    PressKey(0x77);
    EXPECT_EQ(PermanentStorage::GetLocalInt("1 Sunlight"), 1) << "not developing";
    EXPECT_EQ(TestTankControl::Live()[0]->_commands, Lines{});

    PermanentStorage::SetGlobalBool("temp:dev", true);
    PressKey(0x77);
    EXPECT_EQ(TestTankControl::Live()[0]->_commands, Lines{"start_test_bubbles_puf"});
    EXPECT_EQ(Plant()._commands, Lines{}) << "plants do not bubble";
    PressKey(0x73);
    EXPECT_FALSE(Tank().IsLightOn());
    for (const char* level : levels) {
        EXPECT_EQ(PermanentStorage::GetLocalInt(level), 0) << level;
    }
    Wait(0.1f);
    EXPECT_FALSE(Tank().IsLightOn()) << "the sunlight is gone";
    PermanentStorage::SetGlobalBool("temp:dev", false);
}

} // namespace
} // namespace aquarium_test
