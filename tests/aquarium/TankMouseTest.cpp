// The tank under the mouse, through the root container as the window feeds
// it, with the game's own fern: a bought fern placed or given back, a fern
// of the tank dragged, dropped and sold, mirroring, the hover cursor,
// bubbles on a press into the water and the developer keys.

#include "AquariumTestSupport.h"
#include "TankTalkRecorder.h"

#include "aquarium/ExtendedWaterPlantControl.h"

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

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace aquarium_test {
namespace {

using Lines = std::vector<std::string>;

// A colour of the fern's leaves, unlike anything of the test tank's scenery.
bool IsLeaf(const Rgb& c) { return c.g > c.r + 25 && c.g > c.b + 25; }

// Fixture that drives the tank only through a ControlContainer root, the way the window does. It
// records the last cursor look and every command the tank gives its clients, so tests check
// behaviour from outside the controls.
class TankMouseTest : public AquariumTest {
protected:
    void SetUp() override
    {
        AquariumTest::SetUp();
        for (const char* entry : {"textures", "ui", "particles", "plant_resources.xml"}) {
            const std::string target = std::string(GAME_DATA_FOLDER) + entry;
            // A failed link ends SetUp with a fatal failure, so the test body does not run against
            // a folder that lacks the game data.
            ASSERT_EQ(::symlink(target.c_str(), (_folder + entry).c_str()), 0) << entry;
        }
        ResourceManager::LoadResourceFile("plant_resources.xml");
        TemplateLib::LoadTemplate("ui/plant_templates.xml");
        EffectLibrary::LoadEffects("particles/plant_effects.xml");
        // Registered here so that "add snail" in the first test finds a template, unlike "add
        // whale", which must fail.
        TemplateLib::RegisterTemplate("snailControlTemplate", Element(ClientXml("snail", 0.5f, 600, 100)));
        // The sample whose play count the give-back test checks.
        Sound::GetSoundSystem().LoadSample("beauty_cancel", "beauty_cancel.wav", 4);
        Core::SetCursorLookHook([this](Core::CursorLook look) { _cursor = look; });
        // Commands are split by client type so fern checks are not mixed up with fish behaviour,
        // and the reverse.
        ZOrderControl::SetCommandObserver([this](ZOrderClientControl& client, const std::string& command) {
            (dynamic_cast<ExtendedWaterPlantControl*>(&client) != nullptr ? _fernCommands : _fishCommands)
                .push_back(command);
        });
        // Setup output is cleared so each test's final ReadLog() == "" check sees only what the
        // test itself caused.
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        // The screen is released first, so none of its controls outlive the fixture's hooks.
        _screen = nullptr;
        // The effect observer is a shared singleton; it gets one zero-time update after the screen
        // is gone.
        Core::EffectObserver::Instance().Update(0.0f);
        // Both hooks capture this fixture, so they are unset before it is destroyed.
        Core::SetCursorLookHook(nullptr);
        ZOrderControl::SetCommandObserver(nullptr);
        AquariumTest::TearDown();
    }

    // The tank as the root of a screen, over the stored content.
    ZOrderControl& ShowTank(const std::string& content = "")
    {
        // The content is stored before the container is built, so the tank reads it while it is
        // constructed.
        StoreContent(content);
        // The document is kept as a member next to the container built from its root element.
        _screenDocument = Parse("<ControlContainer>" + TankXml() + "</ControlContainer>");
        _screen = HardPointer<ControlContainer>(new ControlContainer(_screenDocument->GetRoot()));
        return Tank();
    }

    // The container's root must be the tank; DynamicCast gives null otherwise and this would
    // dereference it.
    ZOrderControl& Tank() { return *_screen->GetRoot().DynamicCast<ZOrderControl>(); }

    void Click(const Point& at)
    {
        _screen->OnMouseDown(at.x, at.y);
        _screen->OnMouseUp(at.x, at.y);
    }
    void Drag(const Point& from, const Point& to)
    {
        _screen->OnMouseDown(from.x, from.y);
        // One midpoint move between press and release, with integer halves: a drag from (100,100)
        // to (400,520) also passes (250,310).
        _screen->OnMouseMove((from.x + to.x) / 2, (from.y + to.y) / 2);
        _screen->OnMouseMove(to.x, to.y);
        _screen->OnMouseUp(to.x, to.y);
    }
    // The payload is "-" and the decimal key code, so 0x77 is sent as "-119".
    void PressKey(int virtualKey) { _screen->OnMessage(Message("KeyPress", "-" + std::to_string(virtualKey))); }
    // Seconds of frames of 0.05 s.
    void Wait(float seconds)
    {
        // The 0.001 margin stops float drift from adding a frame: Wait(0.1f) runs exactly 2 frames
        // and Wait(2.1f) runs 42.
        for (float t = 0.0f; t < seconds - 0.001f; t += 0.05f) {
            _screen->Update(0.05f);
        }
    }
    // A fern of the tank, as the tank saves it.
    static std::string FernXml(int x, int y)
    {
        // For example, FernXml(300, 40) gives <InsertWaterPlantControl item="fern" x="300"
        // y="40"/>.
        return "<InsertWaterPlantControl item=\"fern\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
               "\"/>";
    }
    // The tank's plants in client order.
    std::vector<HardPointer<ExtendedWaterPlantControl>> Ferns()
    {
        // Fish and snails are skipped, so indices count plants only.
        std::vector<HardPointer<ExtendedWaterPlantControl>> ferns;
        for (const HardPointer<ZOrderClientControl>& client : Tank().GetClients()) {
            if (client.IsKindOf<ExtendedWaterPlantControl>()) {
                ferns.push_back(client.Cast<ExtendedWaterPlantControl>());
            }
        }
        return ferns;
    }
    // at() throws std::out_of_range when there are fewer ferns than i+1.
    HardPointer<ExtendedWaterPlantControl> Fern(std::size_t i = 0) { return Ferns().at(i); }
    // A point on the plant's leaves, found with the mouse.
    Point PointOn(ExtendedWaterPlantControl& plant)
    {
        // Scans offsets 30 to 144 in y and −20 to 20 in x from the plant's screen position. Each
        // point is a real mouse move, so the plant's own hit test decides, and the mouse is left
        // on the point that is returned.
        const Point foot = plant.GetScreenPos();
        for (int dy = 30; dy < 150; dy += 6) {
            for (int dx = -20; dx <= 20; dx += 4) {
                _screen->OnMouseMove(foot.x + dx, foot.y + dy);
                if (plant.IsUnderMouse()) {
                    return Point(foot.x + dx, foot.y + dy);
                }
            }
        }
        // A non-fatal failure; the foot is returned so the test can go on and report its other
        // checks.
        ADD_FAILURE() << "no point on the plant";
        return foot;
    }
    // The leaf pixels drawn now.
    int LeafPixels()
    {
        // Only the tank is drawn into the frame, so only its pixels are counted.
        BeginFrame();
        Tank().Draw();
        EndFrame();
        int count = 0;
        // Every third pixel in both directions of the 800×600 area, about a ninth of the leaf
        // area. Tests only compare the count with 0 or with margins of 100.
        for (int y = 0; y < 600; y += 3) {
            for (int x = 0; x < 800; x += 3) {
                count += IsLeaf(ReadPixelAt(x, y)) ? 1 : 0;
            }
        }
        return count;
    }
    static float Distance(const Point& a, const Point& b)
    {
        return std::hypot(static_cast<float>(a.x - b.x), static_cast<float>(a.y - b.y));
    }

    HardPointer<XmlDocumentRead> _screenDocument;
    HardPointer<ControlContainer> _screen;
    // Changed only by the cursor hook set in SetUp.
    Core::CursorLook _cursor = Core::CursorLook::Normal;
    // The commands the tank gave its ferns, and its other clients.
    Lines _fernCommands;
    Lines _fishCommands;
};

// A bought fern follows the pointer; a press with its foot on the sand
// places it there (the shop is told, and the same press takes it up again,
// as a click on a plant of the tank).
TEST_F(TankMouseTest, BoughtFernFollowsThePointerAndIsPlacedOnTheSand)
{
    TankTalkRecorder talk;
    ShowTank();
    // Marks a purchase in progress; placing or returning the fern must clear it.
    PermanentStorage::SetLocalBool("temp:inItemBuy", true);
    // The pointer is placed before "add fern" so the new fern starts at it and `start` is its
    // placement under (400,60).
    _screen->OnMouseMove(400, 60);
    MessageServer::SendMessage("Aquarium bottom", "add fern");
    // The mouse-help flag is not turned off in this test, so the first added fern brings the help
    // lines.
    EXPECT_EQ(talk.Take(), (Lines{"Mouse help mover: move to in", "Sell target: show help cancel",
                               "Sell mover: move to in"}))
        << "the first time, the help";
    ASSERT_EQ(Ferns().size(), 1u);
    HardPointer<ExtendedWaterPlantControl> fern = Fern();
    const Point start = fern->GetPosition();
    // The pointer moves by (50,100): x follows it closely, and y only has to move by more than 80.
    _screen->OnMouseMove(450, 160);
    EXPECT_NEAR(fern->GetX() - start.x, 50.0f, 1.0f) << "follows the pointer";
    EXPECT_GT(fern->GetY() - start.y, 80.0f);
    EXPECT_EQ(_cursor, Core::CursorLook::Active);
    EXPECT_EQ(Tank().QueryMessage("iconTextureId"), "fern_icon");
    MessageServer::SendMessage("Aquarium bottom", "basket out");

    MessageServer::SendMessage("Aquarium bottom", "add whale");
    MessageServer::SendMessage("Aquarium bottom", "add snail");
    EXPECT_TRUE(checks::Logged("Tank: no template whaleControlTemplate"));
    // The snail is still created despite the reported assertion, so the tank then has two clients.
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _activeControl == NULL")) << "a fish while a plant is held";
    EXPECT_EQ(Tank().GetClients().size(), 2u) << "the snail came in";
    EXPECT_EQ(Tank().QueryMessage("iconTextureId"), "fern_icon") << "the fern is still held";
    MessageServer::SendMessage("Aquarium bottom", "basket out");
    // The whale and assertion messages were expected, and are cleared before the final empty-log
    // check.
    testing_support::ClearLog();

    // Back at (400,60), the fern's foot is on its original spot, which must be valid sand before
    // the click.
    _screen->OnMouseMove(400, 60);
    ASSERT_EQ(fern->GetPosition(), start);
    ASSERT_TRUE(fern->IsValidPlace());
    _fernCommands.clear();
    Click(Point(400, 60));
    // The press places the fern and the same press then starts a drag on it as a plant of the
    // tank; the release drops it again.
    EXPECT_EQ(_fernCommands, (Lines{"valid place", "drop", "startEffect", "dragIn", "startEffect", "drop"}))
        << "placed, then taken up and put down by the same click";
    EXPECT_FALSE(PermanentStorage::GetLocalBool("temp:inItemBuy"));
    EXPECT_EQ(talk.Take(), (Lines{"Sell mover: move to out", "New Shop: placed", "lua:TutorialFunc: on put beauty",
                               "Sell mover: move to out"}));
    // 42 frames of 0.05 s, for the messages that come with a delay.
    Wait(2.1f);
    EXPECT_EQ(talk.Take(), (Lines{"lua:ShopFunc: Shop mover to in", "Mouse help mover: move to out",
                               "Sell target: hide help"}));
    EXPECT_EQ(fern->GetPosition(), start) << "it stays";
    EXPECT_EQ(fern->GetTargetPos(), start);
    EXPECT_FALSE(fern->IsDragged());
    EXPECT_EQ(Tank().GetEffects().GetCount(), 0u) << "no bubbles: the press hit the fern";
    _screen->OnMouseMove(700, 500);
    EXPECT_EQ(_cursor, Core::CursorLook::Normal) << "nothing held, nothing under the mouse";

    MessageServer::SendMessage("Aquarium bottom", "add fern");
    // The help is shown only on the first add, so the second add produces no talk.
    EXPECT_EQ(talk.Take(), Lines{}) << "the help only once";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// A press with the bought fern's foot in open water: it goes, and bubbles
// rise where the press was.
TEST_F(TankMouseTest, BoughtFernInOpenWaterIsRejected)
{
    TankTalkRecorder talk;
    ShowTank();
    PermanentStorage::SetLocalBool("temp:inItemBuy", true);
    // Turns off the mouse-help lines so the expected talk holds only the rejection.
    PermanentStorage::SetLocalBool("Show podskazka pro mouse", false);
    _screen->OnMouseMove(400, 450);
    MessageServer::SendMessage("Aquarium bottom", "add fern");
    // (400,450) is open water for the fern's foot, so the press must reject it.
    ASSERT_FALSE(Fern()->IsValidPlace());
    Click(Point(400, 450));
    EXPECT_TRUE(Tank().GetClients().empty());
    EXPECT_EQ(talk.Take(), (Lines{"Sell mover: move to out", "BeautyIndicator: hint value add 0.0",
                               "lua:TutorialFunc: on invalid put beauty"}));
    ASSERT_EQ(Tank().GetEffects().GetCount(), 1u);
    const ParticleEffect& bubbles = *Tank().GetEffects().GetEffects().front();
    // The bubbles start exactly at the press point.
    EXPECT_EQ(bubbles._x, 400.0f);
    EXPECT_EQ(bubbles._y, 450.0f);
    // 12 frames of 1/60 s, a fifth of a second: still rising.
    for (int frame = 0; frame < 12; ++frame) {
        Core::EffectObserver::Instance().Update(1.0f / 60.0f);
    }
    EXPECT_EQ(Tank().GetEffects().GetCount(), 1u) << "the bubbles still rise";
    // 300 more frames, five seconds, and the effect must have removed itself.
    for (int frame = 0; frame < 300; ++frame) {
        Core::EffectObserver::Instance().Update(1.0f / 60.0f);
    }
    EXPECT_EQ(Tank().GetEffects().GetCount(), 0u) << "and end by themselves";
    EXPECT_EQ(Tank().QueryMessage("iconTextureId"), "") << "nothing held";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// A fern of the tank let go in open water glides back to its place at 1000
// units a second; let go on the sand it stays there, and a click on it is
// a click.
TEST_F(TankMouseTest, FernOfTheTankIsDragged)
{
    TankTalkRecorder talk;
    ShowTank(FernXml(300, 40));
    HardPointer<ExtendedWaterPlantControl> fern = Fern();
    const Point on = PointOn(*fern);
    // Moves the pointer (300,420) away from the fern, into open water.
    Drag(on, Point(on.x + 300, on.y + 420));
    EXPECT_FALSE(fern->IsDragged());
    // The target stays the old place; only the position is away from it.
    EXPECT_EQ(fern->GetTargetPos(), Point(300, 40));
    EXPECT_EQ(talk.Take(), (Lines{"Sell mover: move to out"}));
    float distance = Distance(fern->GetPosition(), fern->GetTargetPos());
    ASSERT_GT(distance, 400.0f);
    int frames = 0;
    // At 1000 units/s a 0.05 s frame closes min(distance, 50): a gap of 460 takes nine steps of 50
    // and a last step of 10. The cap of 100 frames stops a fern that never arrives from hanging
    // the test.
    while (distance > 0.0f && frames < 100) {
        _screen->Update(0.05f);
        const float now = Distance(fern->GetPosition(), fern->GetTargetPos());
        EXPECT_NEAR(distance - now, std::min(distance, 50.0f), 1.5f) << "frame " << frames;
        distance = now;
        ++frames;
    }
    EXPECT_EQ(fern->GetPosition(), Point(300, 40)) << "back at its place";
    // 62 frames, which lets the delayed help messages go out.
    Wait(3.1f);
    EXPECT_EQ(talk.Take(), (Lines{"Mouse help mover: move to out", "Sell target: hide help"}));

    // A drag of (−100,+5) onto sand moves the fern by the same offset, from (300,40) to (200,45).
    Drag(on, Point(on.x - 100, on.y + 5));
    EXPECT_EQ(fern->GetPosition(), Point(200, 45));
    EXPECT_EQ(fern->GetTargetPos(), Point(200, 45)) << "its new place";
    ASSERT_EQ(Tank().GetPlantPoints().size(), 1u);
    EXPECT_EQ(Tank().GetPlantPoints()[0].x, 200.0f) << "the fish see it at its new place";
    // A second of frames with no glide back proves the new place was accepted.
    Wait(1.0f);
    EXPECT_EQ(fern->GetPosition(), Point(200, 45));
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// Dropped on the shop panel (the shop asked for its icon), a fern of the
// tank is offered for sale and hidden until the shop answers.
TEST_F(TankMouseTest, FernDroppedOnTheShopIsSoldOrRestored)
{
    TankTalkRecorder talk;
    ShowTank(FernXml(300, 40));
    // Visible before the drag, so the later zero counts mean the fern was hidden.
    ASSERT_GT(LeafPixels(), 100);
    const Point on = PointOn(*Fern());
    _screen->OnMouseDown(on.x, on.y);
    _screen->OnMouseMove(600, 500);
    // This reply request plays the part of the shop asking for the icon, which tells the tank the
    // pointer is over the shop.
    EXPECT_EQ(MessageServer::SendMessageReply("Aquarium bottom", "iconTextureId"), "fern_icon");
    EXPECT_EQ(LeafPixels(), 0) << "over the shop";
    _screen->OnMouseUp(600, 500);
    EXPECT_EQ(talk.Take(), (Lines{"Sell target: freeze", "New Shop: rem icon fern_icon", "New Shop: item sell fern"}));
    MessageServer::SendMessage("Aquarium bottom", "basket out");
    // Still hidden after "basket out", until the shop restores or removes it.
    EXPECT_EQ(LeafPixels(), 0) << "waiting for the shop";

    MessageServer::SendMessage("Aquarium bottom", "restore the chosen one");
    // 20 frames let the restored fern settle back at (300,40).
    Wait(1.0f);
    EXPECT_EQ(Fern()->GetPosition(), Point(300, 40)) << "back at its place";
    EXPECT_GT(LeafPixels(), 100);

    _screen->OnMouseDown(on.x, on.y);
    _screen->OnMouseMove(600, 500);
    MessageServer::SendMessageReply("Aquarium bottom", "iconTextureId");
    _screen->OnMouseUp(600, 500);
    // The shop's answer this time removes the fern for good.
    MessageServer::SendMessage("Aquarium bottom", "remove the chosen one");
    EXPECT_TRUE(Tank().GetClients().empty()) << "sold";
    ASSERT_TRUE(PermanentStorage::Commit());
    // After the commit the stored tank has no children left.
    EXPECT_EQ(StoredContent(), Lines{});
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// A bought fern let go over the shop is given back, with its sound; the
// shop panel comes back unless it moves by itself.
TEST_F(TankMouseTest, BoughtFernDroppedOnTheShopIsGivenBack)
{
    // Each pass builds its own tank and recorder; `_screen` is released at the end of the pass
    // before the next ShowTank.
    for (bool moveMode : {false, true}) {
        TankTalkRecorder talk;
        ShowTank();
        // Move mode changes only the cancel sound count and whether the shop panel is called back.
        PermanentStorage::SetLocalBool("temp:Move mode", moveMode);
        PermanentStorage::SetLocalBool("temp:inItemBuy", true);
        PermanentStorage::SetLocalBool("Show podskazka pro mouse", false);
        _screen->OnMouseMove(600, 500);
        MessageServer::SendMessage("Aquarium bottom", "add fern");
        MessageServer::SendMessageReply("Aquarium bottom", "iconTextureId");
        _screen->OnMouseDown(600, 500);
        // The press over the shop does not place or remove the bought fern; it stays held.
        EXPECT_EQ(Tank().GetClients().size(), 1u) << "a press over the shop is not the tank's";
        EXPECT_TRUE(Fern()->IsDragged());
        _screen->OnMouseUp(600, 500);
        EXPECT_TRUE(Tank().GetClients().empty());
        EXPECT_FALSE(PermanentStorage::GetLocalBool("temp:inItemBuy"));
        EXPECT_EQ(talk.Take(), (Lines{"BeautyIndicator: hint value add 0.0", "Sell target: freeze",
                                   "Sell target: play animation then"}));
        // Move mode plays the cancel sample twice, the normal mode once.
        EXPECT_EQ(_sound->CountCalls("Play sound/beauty_cancel.wav"), moveMode ? 2 : 1);
        Wait(1.0f);
        EXPECT_EQ(talk.Take(), moveMode ? Lines{"Sell mover: move to out"}
                                        : (Lines{"Sell mover: move to out", "lua:ShopFunc: Shop mover to in"}))
            << "move mode " << moveMode;
        _screen = nullptr;
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// "clear" and a reload of the content while a held fern is over the shop
// forget it there: the next bought fern shows, and a press on the sand
// places it.
TEST_F(TankMouseTest, ClearAndReloadForgetTheItemOverTheShop)
{
    // Both commands must forget the held fern that is over the shop, so the same steps run for
    // each.
    for (const char* command : {"clear", "Load Content"}) {
        TankTalkRecorder talk;
        ShowTank(FernXml(300, 40));
        PermanentStorage::SetLocalBool("Show podskazka pro mouse", false);
        const Point on = PointOn(*Fern());
        _screen->OnMouseDown(on.x, on.y);
        _screen->OnMouseMove(600, 500);
        ASSERT_EQ(MessageServer::SendMessageReply("Aquarium bottom", "iconTextureId"), "fern_icon");
        MessageServer::SendMessage("Aquarium bottom", command);
        // The release comes after the command, when the tank has already forgotten the held fern.
        _screen->OnMouseUp(600, 500);
        // The leaf count with the bought fern still absent, as a baseline.
        const int before = LeafPixels();

        PermanentStorage::SetLocalBool("temp:inItemBuy", true);
        _screen->OnMouseMove(400, 60);
        MessageServer::SendMessage("Aquarium bottom", "add fern");
        EXPECT_GT(LeafPixels(), before + 100) << command << ": the bought fern is drawn";
        // The talk of the add is discarded, so `said` holds only what the click caused.
        talk.Take();
        Click(Point(400, 60));
        EXPECT_FALSE(PermanentStorage::GetLocalBool("temp:inItemBuy")) << command << ": the press reached the tank";
        const Lines said = talk.Take();
        EXPECT_NE(std::find(said.begin(), said.end(), "New Shop: placed"), said.end()) << command;
        _screen = nullptr;
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// The right button mirrors the held fern, else the fern under the mouse;
// the mirrored fern is saved so. Over a fern the cursor is the active one.
TEST_F(TankMouseTest, RightButtonMirrors)
{
    ShowTank(FernXml(250, 40) + FernXml(550, 40));
    const Point onFirst = PointOn(*Fern(0));
    const Point onSecond = PointOn(*Fern(1));
    // Over a fern the cursor turns active even though nothing is held.
    _screen->OnMouseMove(onFirst.x, onFirst.y);
    EXPECT_EQ(_cursor, Core::CursorLook::Active);
    _screen->OnRightButtonDown();
    _screen->OnRightButtonUp();
    EXPECT_TRUE(Fern(0)->IsMirrored());
    EXPECT_FALSE(Fern(1)->IsMirrored());
    _screen->OnMouseMove(400, 500);
    // A right click over empty water is not a toggle of anything: fern 0 stays mirrored.
    _screen->OnRightButtonDown();
    _screen->OnRightButtonUp();
    EXPECT_TRUE(Fern(0)->IsMirrored()) << "nothing under the mouse";

    // Holds the second fern and carries it (300,300) away, off any fern, before the right click.
    _screen->OnMouseDown(onSecond.x, onSecond.y);
    _screen->OnMouseMove(onSecond.x + 300, onSecond.y + 300);
    _screen->OnRightButtonDown();
    _screen->OnRightButtonUp();
    EXPECT_TRUE(Fern(1)->IsMirrored()) << "the held fern, wherever the mouse is";
    // The release is where the fern lands; the check is only on its mirror attribute.
    _screen->OnMouseUp(onSecond.x + 300, onSecond.y + 300);

    ASSERT_TRUE(PermanentStorage::Commit());
    WeakPointer<XmlElement> stored = PermanentStorage::GetLocalXml("1 Aquarium bottom");
    // Stored children follow client order, so the first is the fern at 250 and the next the one at
    // 550.
    WeakPointer<XmlElement> first = stored->FindFirstChildElement();
    EXPECT_EQ(first->GetStringAttributeOr("mirror", "false"), "true");
    EXPECT_EQ(first->FindNextElement()->GetStringAttributeOr("mirror", "false"), "true");
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// F4 takes the equipment away and F8 bubbles the fish, only while
// developing.
TEST_F(TankMouseTest, DeveloperKeys)
{
    // Every equipment level is set to 1 so that F4 visibly sets them all to 0.
    const char* const levels[] = {"1 Sunlight", "1 Compressor1", "1 Compressor2", "1 AquaFilter", "1 Feed",
        "1 Thermoregulator", "1 Medic", "1 Dno"};
    for (const char* level : levels) {
        PermanentStorage::SetLocalInt(level, 1);
    }
    ShowTank(ClientXml("fish", 0.5f, 400, 100) + FernXml(300, 40));
    // Two frames so that the stored sunlight turns the light on.
    Wait(0.1f);
    ASSERT_TRUE(Tank().IsLightOn());
    // 0x73, 0x76 and 0x77 are the Windows virtual-key codes of F4, F7 and F8; without "temp:dev"
    // none of them does anything.
    PressKey(0x73);
    PressKey(0x76);
    PressKey(0x77);
    Wait(0.1f);
    EXPECT_EQ(PermanentStorage::GetLocalInt("1 Sunlight"), 1) << "not developing";
    EXPECT_EQ(_fishCommands, Lines{});

    // A global flag; it is set back at the end so it does not reach other tests.
    PermanentStorage::SetGlobalBool("temp:dev", true);
    PressKey(0x77);
    EXPECT_EQ(_fishCommands, Lines{"start_test_bubbles_puf"});
    EXPECT_EQ(_fernCommands, Lines{}) << "plants do not bubble";
    _fishCommands.clear();
    // F7 only queues its effect; the fish act on the next update, and then at once.
    PressKey(0x76);
    EXPECT_EQ(_fishCommands, Lines{}) << "not before the next update";
    _screen->Update(0.05f);
    EXPECT_EQ(_fishCommands, (Lines{"group ready", "show wish", "eat 3..4", "show wish wish_eat"}))
        << "a wish and the next action at once";
    PressKey(0x73);
    // The light goes off at the key press, not at the next update.
    EXPECT_FALSE(Tank().IsLightOn());
    for (const char* level : levels) {
        EXPECT_EQ(PermanentStorage::GetLocalInt(level), 0) << level;
    }
    // Two more frames confirm the light does not come back, since the sunlight level is now 0.
    Wait(0.1f);
    EXPECT_FALSE(Tank().IsLightOn()) << "the sunlight is gone";
    PermanentStorage::SetGlobalBool("temp:dev", false);
}

} // namespace
} // namespace aquarium_test
