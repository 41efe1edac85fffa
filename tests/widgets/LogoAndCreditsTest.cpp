// The bubbles of the logo and the credits, the carried control, the logo's
// intro with its titles, jingle and once-a-run effect, and the credits'
// column with its heights, restart and drifting bubbles: read back from
// frames drawn on the headless device.

#include "WidgetsTestSupport.h"

#include "Utilites/Random.h"
#include "controls/ControlFactory.h"
#include "controls/EffectLibrary.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "widgets/Bubble.h"
#include "widgets/CreditsControl.h"
#include "widgets/GameLogoControl.h"

#include "GeneratedFont.h"

#include <cmath>

using namespace widgets_test;

namespace {

// Plain 0xRRGGBB values with no alpha byte; Near compares only the low three bytes of a pixel
// against them.
const std::uint32_t RED_RGB = 0xFF0000;
const std::uint32_t GREEN_RGB = 0x00FF00;
const std::uint32_t BLUE_RGB = 0x0000FF;

// The colour within a few units per channel (the device may draw full alpha
// as 254).
bool Near(std::uint32_t pixel, std::uint32_t rgb)
{
    // Only the low three bytes are checked, so a pixel's alpha byte never counts. A channel of 252
    // against 255 passes (difference 3), and 251 fails (difference 4).
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>(pixel >> shift & 0xFF) - static_cast<int>(rgb >> shift & 0xFF)) > 3) {
            return false;
        }
    }
    return true;
}

// A sprite that draws a blue 4 x 4 square at its position.
class SquareSprite : public BaseSprite {
public:
    void Draw() override
    {
        // The texture is unbound so the rectangle is drawn in plain colour. RebindCurrentTexture
        // afterwards restores it for whatever draws next.
        Render::device.UnbindTexture();
        Render::device.PushColor(Color(0, 0, 255, 255));
        Render::device.DrawRect(_x, _y, 4, 4);
        Render::device.PopColor();
        Render::device.RebindCurrentTexture();
    }
};

// A 20 x 20 ring: green, clear but for its outer 3 units.
Picture Ring()
{
    // Only the 3-unit border stays green. Rows and columns 3 through 16 are cleared, which leaves
    // a 14 x 14 transparent hole that a picture drawn beneath shows through.
    Picture picture = Solid(20, 20, GREEN);
    for (int y = 3; y < 17; ++y) {
        for (int x = 3; x < 17; ++x) {
            picture.At(x, y) = CLEAR;
        }
    }
    return picture;
}

class LogoAndCreditsTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        // A fixed seed means anything taken from the random source repeats from run to run.
        Math::SeedRandom(11);
        // Each test starts with an empty effect library, so effects loaded by one test cannot
        // reach another. TearDown clears it again.
        EffectLibrary::Clear();
        AddTexture("red", Solid(20, 20, RED));
        AddTexture("ring", Ring());
        AddTexture("title", Solid(40, 10, GREEN));
        // The logo's jingle; the tests count its plays by this name.
        Sound::GetSoundSystem().LoadSample("brimora_sound", "brimora_sound.wav", 4);
    }

    void TearDown() override
    {
        // The loaded control tree is released before the effect library is cleared and the base
        // fixture is torn down.
        _container = nullptr;
        EffectLibrary::Clear();
        WidgetsTest::TearDown();
    }

    // Seven red bubbles 40 apart from (50, 300), radius 0 so that they stand
    // still, and a title at (400, 100).
    static std::string Logo(const std::string& state, const std::string& extra = "")
    {
        // A state of "load screen" runs the intro, and an empty state gives the still logo. delta
        // 0.1 is the lag between bubbles and showTime 1.7 the intro's length, so bubble i starts
        // at 0.1 i seconds and bubble 6 starts at 0.6 s.
        std::string logo = "<ControlContainer><GameLogoControl state=\"" + state +
                           "\"><messageReceiver name=\"Logo\"/>" + extra +
                           "<options delta=\"0.1\" showTime=\"1.7\"/>";
        for (int i = 0; i < 7; ++i) {
            // Centres fall at x = 50, 90, ..., 290 on y = 300, which are the points BubblesShown
            // samples.
            logo += "<bubble up=\"red\" radius=\"0\" x=\"" + std::to_string(50 + 40 * i) + "\" y=\"300\"/>";
        }
        // timeToWait 0.5 holds the title back; the title test finds it still waiting at 0.4 s and
        // appearing by 0.6 s.
        return logo + "<gametitle textureId=\"title\" x=\"400\" y=\"100\" amplituda=\"0\" angle=\"0\" "
                      "timeScale=\"1\" timeScale1=\"2\" timeToWait=\"0.5\"/></GameLogoControl></ControlContainer>";
    }

    // A frame drawn after the root control's own step of dt: the tree
    // would take at most a second a step.
    void DrawAfter(float dt)
    {
        // Stepping the root directly is what lets a single step of 2 or 5 seconds reach the
        // credits below. The frame is left open, so callers read pixels and then call EndFrame.
        _container->GetRoot()->Update(dt);
        BeginFrame();
        _container->Draw();
    }

    // Which of the seven bubbles show red at their centres.
    std::string BubblesShown()
    {
        // Draws a fresh frame and writes '#' for each centre near red and '.' otherwise. For
        // example, "#......" means only bubble 0 shows.
        BeginFrame();
        _container->Draw();
        std::string shown;
        for (int i = 0; i < 7; ++i) {
            shown += Near(Pixel(50 + 40 * i, 300), RED_RGB) ? '#' : '.';
        }
        EndFrame();
        return shown;
    }

    void LoadEffects()
    {
        // One system of four particles, named "spark", is used by both effects; only "once" adds
        // the dead-counter attributes.
        WriteFile("particles.xml", "<Particles><ParticleSystem name=\"spark\" numOfParticles=\"4\" "
                                   "lifeInitial=\"1\"/></Particles>");
        WriteFile("effects.xml", "<Effects><Effect name=\"glow\"><ParticleSystem name=\"spark\"/></Effect>"
                                 "<Effect name=\"once\"><ParticleSystem name=\"spark\" "
                                 "needStartDeadCounter=\"true\" deadCountTime=\"0.5\"/></Effect></Effects>");
        // Particle systems are loaded first because effects.xml refers to "spark" by name.
        EffectLibrary::LoadParticleSystems("particles.xml");
        EffectLibrary::LoadEffects("effects.xml");
    }
};

TEST_F(LogoAndCreditsTest, ABubbleDrawsBottomCarriedSpriteAndTopAroundItsCentre)
{
    // Both pictures are 20 x 20 and centred on (100, 100), which gives half sizes of 10 and an
    // extent of 90..109.
    Bubble bubble(100, 100, ResourceManager::GetTexture("ring"), 0.0f, ResourceManager::GetTexture("red"));
    EXPECT_EQ(bubble.GetHalfWidth(), 10);
    EXPECT_EQ(bubble.GetHalfHeight(), 10);
    HardPointer<SquareSprite> square(new SquareSprite);
    square->SetPosition(8, 8);
    bubble.SetInner(square);
    BeginFrame();
    bubble.Draw();
    // (99, 99) holds the blue square. (94, 94) lies in the ring's clear middle, so the red bottom
    // shows. (91, 100) is in the ring's 90..92 border, and (88, 100) is outside the 90..109
    // extent.
    EXPECT_TRUE(Near(Pixel(99, 99), BLUE_RGB)) << "the carried sprite over the bottom picture";
    EXPECT_TRUE(Near(Pixel(94, 94), RED_RGB)) << "the bottom picture";
    EXPECT_TRUE(Near(Pixel(91, 100), GREEN_RGB)) << "the top picture over all";
    EXPECT_EQ(Pixel(88, 100), 0u);
    EndFrame();

    // Only a bottom picture: it gives the mesh and the size.
    Bubble bottomOnly(0, 0, UsingPointer<Render::Texture>(), 2.0f, ResourceManager::GetTexture("title"));
    // With no top picture, the 40 x 10 "title" texture sets the size, giving half sizes of 20 and
    // 5.
    EXPECT_EQ(bottomOnly.GetHalfWidth(), 20);
    EXPECT_EQ(bottomOnly.GetHalfHeight(), 5);
    ASSERT_TRUE(bottomOnly.GetMesh() != NULL);
    EXPECT_TRUE(bottomOnly.GetMesh()->GetTexture() == ResourceManager::GetTexture("title"));
    // A missing top picture alone logs nothing.
    EXPECT_EQ(testing_support::ReadLog(), "");

    // Neither: reported, and it draws nothing.
    Bubble none(0, 0, UsingPointer<Render::Texture>(), 2.0f, UsingPointer<Render::Texture>());
    // With neither picture the constructor fails its check; Update and Draw are still called on
    // the result.
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));
    none.Update(0.05f);
    BeginFrame();
    none.Draw();
    EndFrame();
}

TEST_F(LogoAndCreditsTest, BubbleNodesSwayAgainstAndWithTheSwayAndALongFrameLeavesThemStill)
{
    // A sway radius of 3 with only a top picture; one 0.05 s step moves the mesh nodes.
    Bubble bubble(0, 0, ResourceManager::GetTexture("red"), 3.0f, UsingPointer<Render::Texture>());
    bubble.Update(0.05f);
    WeakPointer<Render::TextureMesh> mesh = bubble.GetMesh();
    // Row 0 nodes are displaced against their sway offset and row 1 nodes along it, each offset
    // having a length equal to the radius 3.
    for (int j = 0; j < 2; ++j) {
        const FPoint offset = bubble.GetSway(0, j).GetOffset();
        EXPECT_NEAR(offset.GetLength(), 3.0f, 1e-2f);
        EXPECT_NEAR(mesh->GetVertex(0, j).x, mesh->GetPoint(0, j).x - offset.x, 1e-4f);
        EXPECT_NEAR(mesh->GetVertex(0, j).y, mesh->GetPoint(0, j).y - offset.y, 1e-4f);
        const FPoint with = bubble.GetSway(1, j).GetOffset();
        EXPECT_NEAR(mesh->GetVertex(1, j).x, mesh->GetPoint(1, j).x + with.x, 1e-4f);
        EXPECT_NEAR(mesh->GetVertex(1, j).y, mesh->GetPoint(1, j).y + with.y, 1e-4f);
    }
    // Every node of row 2 keeps its rest point exactly.
    for (int j = 0; j <= 2; ++j) {
        EXPECT_EQ(mesh->GetVertex(2, j).x, mesh->GetPoint(2, j).x);
        EXPECT_EQ(mesh->GetVertex(2, j).y, mesh->GetPoint(2, j).y);
    }
    // After a 0.2 s step the angle is unchanged, so the sway does not advance on a long frame.
    const float angle = bubble.GetSway(1, 1).GetAngle();
    bubble.Update(0.2f);
    EXPECT_EQ(bubble.GetSway(1, 1).GetAngle(), angle);
}

TEST_F(LogoAndCreditsTest, ACarriedControlIsScaledAboutItsOwnOrigin)
{
    // From the origin (50, 50), the 20 x 20 picture covers 50..69 at zoom 1 and 50..89 at zoom 2.
    // So (85, 85) is red only at zoom 2, and (95, 95) is empty either way.
    for (float zoom : {1.0f, 2.0f}) {
        HardPointer<Control> control = ControlFactory::CreateControl(
            WeakPointer<Control>(),
            Element("<StaticTextureControl><texture textureId=\"red\"/></StaticTextureControl>"));
        CreditsControl::ContolInBubble carried(control, 50, 50, 0.0f, zoom);
        BeginFrame();
        carried.Draw();
        EXPECT_TRUE(Near(Pixel(52, 52), RED_RGB)) << zoom;
        EXPECT_TRUE(Near(Pixel(85, 85), zoom == 2.0f ? RED_RGB : 0u)) << zoom;
        EXPECT_EQ(Pixel(95, 95), 0u) << zoom;
        EndFrame();
    }
}

TEST_F(LogoAndCreditsTest, TheIntroRaisesTheBubblesInTurnAndEndsComplete)
{
    // Loading in load-screen mode plays the jingle once before any update, and no bubble shows
    // yet.
    Load(Logo("load screen"));
    WeakPointer<GameLogoControl> logo = Root<GameLogoControl>();
    EXPECT_EQ(CountPlays("brimora_sound"), 1);
    EXPECT_EQ(logo->GetMode(), GameLogoControl::MODE_LOAD_SCREEN);
    EXPECT_EQ(BubblesShown(), ".......");

    // Bubble i is at t = 1.7 p - 0.1 i: bubble 0 stands complete at p =
    // 1/1.7, bubble 6 then only at t 0.4, still below and faint.
    EXPECT_FLOAT_EQ(logo->GetIntroTime(0, 1.0f / 1.7f), 1.0f);
    EXPECT_FLOAT_EQ(logo->GetIntroTime(6, 1.6f / 1.7f), 1.0f);
    // At p = 0.59/1.7, bubble 6 is at t = 0.59 - 0.6 = -0.01.
    EXPECT_LT(logo->GetIntroTime(6, 0.59f / 1.7f), 0.0f);
    // After 1.0 s bubble 0 has reached t = 1, while bubble 1 is only at 0.9 and not yet near red
    // at its centre.
    Update(1.0f);
    EXPECT_NEAR(logo->GetIntroProgress(), 1.0f / 1.7f, 1e-5f);
    EXPECT_EQ(BubblesShown(), "#......");
    // At 1.6 s bubble 6 reaches t = 1, so all seven show. The mode switches to idle only on the
    // step to 1.8 s, past showTime, and the jingle is not played again.
    Update(0.6f);
    EXPECT_EQ(BubblesShown(), "#######");
    EXPECT_EQ(logo->GetMode(), GameLogoControl::MODE_LOAD_SCREEN);
    Update(0.2f);
    EXPECT_EQ(logo->GetMode(), GameLogoControl::MODE_IDLE);
    EXPECT_EQ(BubblesShown(), "#######");
    EXPECT_EQ(CountPlays("brimora_sound"), 1);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(LogoAndCreditsTest, IdleEndsTheIntroAtOnceAndTheStillLogoIsCompleteWithoutItsJingle)
{
    Load(Logo("load screen"));
    // At 0.2 s bubbles 0..2 have started, but none has reached full red.
    Update(0.2f);
    EXPECT_EQ(BubblesShown(), ".......");
    // "idle" jumps straight to the end: the mode becomes idle and every bubble draws complete in
    // the next frame.
    MessageServer::SendMessage("Logo", "idle");
    EXPECT_EQ(Root<GameLogoControl>()->GetMode(), GameLogoControl::MODE_IDLE);
    EXPECT_EQ(BubblesShown(), "#######");

    // The still logo does not play the jingle, so the count stays at 1 from the first load.
    Load(Logo(""));
    WeakPointer<GameLogoControl> still = Root<GameLogoControl>();
    EXPECT_EQ(still->GetMode(), GameLogoControl::MODE_STILL);
    EXPECT_EQ(CountPlays("brimora_sound"), 1);
    EXPECT_EQ(BubblesShown(), "#######");
    // Drawn first at t = 1, the title stands at once.
    EXPECT_EQ(still->GetTitles()[0].GetState(), GameTitle::STATE_SHOWN);
    EXPECT_FLOAT_EQ(still->GetTitles()[0].GetProgress(), 1.0f);
    const float phase = still->GetTitles()[0].GetPhase();
    Update(1.0f);
    EXPECT_EQ(still->GetTitles()[0].GetPhase(), phase) << "the still logo does not move";
    // The still logo does not act on "wave"; the server logs a line naming the message and the
    // receiver.
    MessageServer::SendMessage("Logo", "wave");
    EXPECT_TRUE(checks::Logged("Сообщение wave не обработано получателем Logo"));
}

// A letter none of whose pictures is loaded is left out of its bubble, the
// picture named once; the logo loads and draws.
TEST_F(LogoAndCreditsTest, ALetterWithoutALoadedPictureIsLeftOut)
{
    // The extra bubble is inserted ahead of the seven standard ones, which makes it bubble 0 and
    // the count 8.
    Load(Logo("", "<bubble up=\"red\" radius=\"0\" x=\"10\" y=\"10\" letter=\"missing\" letterX=\"0\" "
                  "letterY=\"0\"/>"));
    WeakPointer<GameLogoControl> logo = Root<GameLogoControl>();
    ASSERT_EQ(logo->GetBubbles().size(), 8u);
    EXPECT_TRUE(logo->GetBubbles()[0]->GetInner() == NULL);
    // One report names the picture; the letter's absence is no failed check.
    const std::string log = testing_support::ReadLog();
    EXPECT_EQ(checks::CountOf(log, "ERROR"), 1u) << log;
    EXPECT_TRUE(checks::LoggedReport("Error: Texture 'missing' not found")) << log;
    // The extra bubble at (10, 10) lies off the sampled row, so all seven standard bubbles still
    // show.
    EXPECT_EQ(BubblesShown(), "#######");
}

TEST_F(LogoAndCreditsTest, ATitleWaitsThenGrowsInAtItsSpeed)
{
    Load(Logo("load screen"));
    const GameTitle& title = Root<GameLogoControl>()->GetTitles()[0];
    // Draws a frame and returns the pixel at the title's centre, (400, 100).
    auto titleShows = [this]() {
        BeginFrame();
        _container->Draw();
        const std::uint32_t centre = Pixel(400, 100);
        EndFrame();
        return centre;
    };
    EXPECT_EQ(titleShows(), 0u);
    Update(0.4f);
    EXPECT_EQ(title.GetState(), GameTitle::STATE_WAITING);
    Update(0.2f);
    EXPECT_EQ(title.GetState(), GameTitle::STATE_APPEARING);
    // Progress reaches 0.5 after a further 0.25 s, a rate of 2 per second counted from the step
    // that switched to appearing. The next 0.3 s takes it past 1, where it is held.
    Update(0.25f);
    EXPECT_FLOAT_EQ(title.GetProgress(), 0.5f);
    const std::uint32_t half = titleShows();
    // At half progress the centre's green channel is about half of 255.
    EXPECT_NEAR(static_cast<int>(half >> 8 & 0xFF), 128, 3) << std::hex << half;
    Update(0.3f);
    EXPECT_EQ(title.GetState(), GameTitle::STATE_SHOWN);
    EXPECT_FLOAT_EQ(title.GetProgress(), 1.0f);
    EXPECT_TRUE(Near(titleShows(), GREEN_RGB));
}

TEST_F(LogoAndCreditsTest, OnlyTheFirstLogoOfARunStartsItsEffect)
{
    LoadEffects();
    // Of the three entries, only "glow", marked background, ends up in a list, at x 100; the
    // foreground list stays empty.
    const std::string effects = "<effects><effect name=\"null\" x=\"0\" y=\"0\"/>"
                                "<effect name=\"glow\" x=\"100\" y=\"200\" background=\"true\"/>"
                                "<effect name=\"once\" x=\"0\" y=\"0\"/></effects>";
    Load(Logo("load screen", effects));
    WeakPointer<GameLogoControl> first = Root<GameLogoControl>();
    ASSERT_EQ(first->GetBackgroundEffects().GetCount(), 1u);
    EXPECT_EQ(first->GetForegroundEffects().GetCount(), 0u);
    EXPECT_EQ(first->GetBackgroundEffects().GetEffects().front()->_x, 100.0f);
    // The first load sets this flag. The second load finds it set and fills neither effect list.
    EXPECT_TRUE(PermanentStorage::GetLocalBool("temp:ShowLogoEffect"));

    Load(Logo("load screen", effects));
    EXPECT_EQ(Root<GameLogoControl>()->GetBackgroundEffects().GetCount(), 0u);
    EXPECT_EQ(Root<GameLogoControl>()->GetForegroundEffects().GetCount(), 0u);
    // Skipping the effects logs nothing.
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(LogoAndCreditsTest, CreditsAddUpTheirHeightsAndStartAgainOnceThePastHasGone)
{
    // Writes the generated font into the test folder, and registers it as "Gen"; its height 17
    // enters the total.
    generated_font::WriteGeneratedFont(_folder, "Gen");
    HardPointer<XmlDocumentRead> fonts = Parse("<Resources><Fonts><font name=\"Gen\" track=\"1\"/></Fonts></Resources>");
    ResourceManager::LoadResources(fonts->GetRoot());
    AddTexture("picture", Solid(30, 40, BLUE));
    // 20 + 40 + 1.5 x the font's 17.
    Load("<ControlContainer><CreditsControl><text height=\"1.5\" speed=\"42.75\">"
         "<blank20/><image texture=\"picture\"/><line font=\"Gen\">Thanks</line>"
         "</text></CreditsControl></ControlContainer>");
    WeakPointer<CreditsControl> credits = Root<CreditsControl>();
    ASSERT_EQ(credits->GetItems().size(), 3u);
    EXPECT_EQ(credits->GetItems()[2].text, "Thanks");
    // Speed 42.75 is half of 85.5, so a 2 s step lands the offset exactly on the total.
    EXPECT_FLOAT_EQ(credits->GetTotalHeight(), 85.5f);
    // DrawAfter leaves the frame open, so it is ended before the offset is read.
    DrawAfter(2.0f);
    EndFrame();
    EXPECT_FLOAT_EQ(credits->GetScrollOffset(), 85.5f) << "exactly past is not yet past";
    // One more 0.01 s passes the total, and the offset restarts at 0 without keeping the
    // overshoot.
    DrawFrame(0.01f);
    EndFrame();
    EXPECT_EQ(credits->GetScrollOffset(), 0.0f);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(LogoAndCreditsTest, ABubbleTakesNoHeightAndCarriesItsTemplate)
{
    // The template is a recording control named "carried", whose update and draw calls appear in
    // the journal.
    TemplateLib::RegisterTemplate("carried", Element("<RecordingControl name=\"carried\"/>"));
    AddTexture("top", Solid(40, 40, GREEN));
    AddTexture("bottom", Solid(40, 40, RED));
    Load("<ControlContainer><CreditsControl><position x=\"400\" y=\"0\"/><text speed=\"10\">"
         "<image texture=\"top\"/>"
         "<bubble x=\"100\" bubble_up=\"red\" radius=\"0\" templateName=\"carried\" controlX=\"3\" controlY=\"4\"/>"
         "<image texture=\"bottom\"/><blank7 />"
         "</text></CreditsControl></ControlContainer>");
    WeakPointer<CreditsControl> credits = Root<CreditsControl>();
    ASSERT_EQ(credits->GetItems().size(), 3u);
    // The bubble takes no item and no height: 87 = 40 + 40 + 7.
    EXPECT_FLOAT_EQ(credits->GetTotalHeight(), 87.0f);
    ASSERT_EQ(credits->GetBubbles().size(), 1u);
    const Bubble& bubble = *credits->GetBubbles()[0].bubble;
    // Where the second picture begins, x by the parent's origin.
    EXPECT_EQ(bubble.GetX(), 100 - 400);
    EXPECT_EQ(bubble.GetY(), -40);
    WeakPointer<CreditsControl::ContolInBubble> carried = bubble.GetInner().DynamicCast<CreditsControl::ContolInBubble>();
    ASSERT_TRUE(carried != NULL);
    // controlX and controlY place the carried control within its bubble.
    EXPECT_EQ(carried->GetX(), 3);
    EXPECT_EQ(carried->GetY(), 4);

    // Scrolled up by 50: the first picture's upper half from 0 to 10, the
    // second from 10 down to -30.
    controls_test::Journal().clear();
    DrawAfter(5.0f);
    EXPECT_TRUE(Near(Pixel(400, 30), GREEN_RGB));
    EXPECT_TRUE(Near(Pixel(400, 5), RED_RGB));
    EndFrame();
    // The carried control gets the same 5 s step as the credits and is drawn exactly once.
    EXPECT_EQ(controls_test::JournalOf("update"), std::vector<std::string>{"carried 5"});
    EXPECT_EQ(controls_test::JournalOf("draw"), std::vector<std::string>{"carried"});
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
