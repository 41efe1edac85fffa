#include "AquariumTestSupport.h"
#include "ReportedChecks.h"

#include "Utilites/Random.h"

#include "aquarium/AquaFilterNew.h"
#include "aquarium/CompressorComfort.h"
#include "aquarium/FeedComfort.h"
#include "aquarium/MedicComfort.h"
#include "aquarium/SunlightBackComfort.h"
#include "aquarium/ThermoregulatorComfort.h"
#include "aquarium/ZOrderControl.h"
#include "controls/MessageServer.h"
#include "storage/PermanentStorage.h"

#include <cmath>

namespace aquarium_test {
namespace {

// The comforts of the test template bought while the tank is shown: each
// kind's arrival and motion, read from the comfort and from the frame.
class ComfortLooksTest : public AquariumTest {
protected:
    void SetUp() override
    {
        AquariumTest::SetUp();
        Math::SeedRandom(5);
        _tank = MakeTank();
        RunFrames(*_tank, 1);
    }

    void TearDown() override
    {
        _tank = nullptr;
        AquariumTest::TearDown();
    }

    HardPointer<ZOrderControl> _tank;
};

TEST_F(ComfortLooksTest, TheFeederSlidesDownExactlyToItsPlaceBouncesAndSwings)
{
    WeakPointer<FeedComfort> feeder = _tank->GetFeeder();
    BuyComfort("Feed");
    // The start lifts it by the box's height and 10 (40 units), which it
    // falls in 1 s: 12 of them in the first 0.3 s, the next 0.9 s would take
    // it 8 below its place.
    RunFrames(*_tank, 1, 0.3f);
    EXPECT_EQ(feeder->GetCurrentPos().y, 508);
    EXPECT_EQ(MessageServer::SendMessageReply("FeederComfort", "get fish point"), "120,340") << "while it moves";
    RunFrames(*_tank, 1, 0.9f);
    EXPECT_EQ(feeder->GetCurrentPos().y, 480);
    EXPECT_TRUE(feeder->IsBouncing());

    float bounced = 0.9f;
    while (!feeder->IsSettled() && bounced < 10.0f) {
        RunFrames(*_tank, 1, 0.05f);
        bounced += 0.05f;
        EXPECT_EQ(feeder->GetCurrentPos().y, 480);
    }
    EXPECT_NEAR(bounced, 4.0f, 0.06f) << "a 4 s bounce on the rope";
    for (int frame = 0; frame < 3000; ++frame) {
        RunFrames(*_tank, 1, 0.05f);
        ASSERT_GE(feeder->GetSwingAmplitude(), 0.5f);
        ASSERT_LE(feeder->GetSwingAmplitude(), 4.3f);
        ASSERT_LE(std::fabs(feeder->GetSwingAngle()), feeder->GetSwingAmplitude() + 1e-4f);
    }
    // Drawn at its place: the box at 20..60, 480..510, swinging about the
    // middle of its top.
    EXPECT_EQ(ReadPixelAt(40, 482), COMFORT_BOX);
}

TEST_F(ComfortLooksTest, TheMedicSlidesInAndItsPillFollowsThePath)
{
    WeakPointer<MedicComfort> medic = _tank->GetMedic();
    BuyComfort("Medic");
    RunFrames(*_tank, 10, 0.05f);
    EXPECT_NEAR(medic->GetBoxPosition().y, 500.0f + 30.0f * 0.25f, 0.01f) << "a quarter of its height up at 0.5 s";
    EXPECT_EQ(MessageServer::SendMessageReply("MedicComfort", "get fish point"), "650,90");
    RunFrames(*_tank, 12, 0.05f);
    EXPECT_NEAR(medic->GetBoxPosition().y, 500.0f, 1.0f) << "in place after 1 s";
    EXPECT_EQ(ReadPixelAt(760, 515), COMFORT_BOX);

    // Two pills in a row: the second starts again at the top. 0.625 s steps
    // take the pill a quarter of its way each.
    _tank->AcceptMessage("get pill");
    RunFrames(*_tank, 2, 0.625f);
    _tank->AcceptMessage("get pill");
    EXPECT_EQ(medic->GetPillProgress(), 0.0f);
    RunFrames(*_tank, 4, 0.625f);
    EXPECT_EQ(medic->GetPillProgress(), 1.0f);
    EXPECT_TRUE(medic->IsPillFalling());
    // At the path's end (20, -200 from the box) the pill, turned by 75
    // degrees about its corner, is still drawn.
    EXPECT_EQ(ReadPixelAt(754, 300), COMFORT_PILL);
    RunFrames(*_tank, 1, 0.05f);
    EXPECT_FALSE(medic->IsPillFalling());
    EXPECT_FALSE(ReadPixelAt(754, 300) == COMFORT_PILL);
}

TEST_F(ComfortLooksTest, TheCompressorFadesInThenWorksAndFollowsTheLight)
{
    WeakPointer<CompressorComfort> compressor = _tank->GetCompressor1();
    const DarkOrLightTexture& dark = *compressor->GetLook().GetPictures()[0];
    BuyComfort("Compressor1");
    float time = 0.0f;
    auto runTo = [&](float until) {
        while (time < until - 1e-4f) {
            RunFrames(*_tank, 1, 0.05f);
            time += 0.05f;
        }
    };
    runTo(0.5f);
    EXPECT_EQ(dark.GetAlpha(), 0.0f) << "invisible until 0.55 s";
    EXPECT_EQ(compressor->GetLook().CountWorkingEffects(), 0u);
    runTo(0.95f);
    EXPECT_NEAR(dark.GetAlpha(), 0.5f, 0.02f);
    runTo(1.35f);
    EXPECT_NEAR(dark.GetAlpha(), 1.0f, 1e-3f) << "full at 1.35 s";
    runTo(1.4f);
    EXPECT_EQ(dark.GetAlpha(), 1.0f);
    EXPECT_EQ(compressor->GetLook().CountWorkingEffects(), 1u) << "then its bubbles run";
    EXPECT_EQ(ReadPixelAt(100, 500), DARK);

    // The light: the lit picture fades in after 0.55 s over 0.3 s.
    PermanentStorage::SetLocalInt("1 Sunlight", 1);
    runTo(1.45f);
    EXPECT_TRUE(compressor->GetLook().IsLightingUp());
    runTo(2.3f);
    EXPECT_FALSE(compressor->GetLook().IsLightingUp());
    EXPECT_EQ(ReadPixelAt(100, 500), LIT);
}

TEST_F(ComfortLooksTest, TheThermometerSlidesInAndItsReadingWandersBelowOne)
{
    WeakPointer<ThermoregulatorComfort> thermometer = _tank->GetThermoregulator();
    BuyComfort("Thermoregulator");
    float previous = thermometer->GetValue();
    EXPECT_EQ(previous, 0.5f);
    float highest = 0.0f;
    bool turned = false;
    float time = 0.0f;
    // Long frames count as 0.1 s.
    for (int frame = 0; frame < 400; ++frame) {
        RunFrames(*_tank, 1, frame < 10 ? 0.5f : 0.05f);
        time += frame < 10 ? 0.1f : 0.05f;
        const float value = thermometer->GetValue();
        ASSERT_LE(value, 1.0f);
        if (!turned && value < previous) {
            turned = true;
            EXPECT_NEAR(highest, 0.85f, 1e-5f) << "it first turns at the target 0.65 plus 0.2";
        }
        highest = std::max(highest, value);
        previous = value;
        if (time < 1.95f) {
            EXPECT_FALSE(thermometer->IsShown()) << time;
        }
    }
    EXPECT_TRUE(turned);
    EXPECT_TRUE(thermometer->IsShown()) << "after 2 s";
    EXPECT_EQ(thermometer->GetSlideOffset(), 0.0f);
    EXPECT_EQ(ReadPixelAt(772, 305), COMFORT_BOX);
}

TEST_F(ComfortLooksTest, SunlightRaysGrowOneAFrameAndSparkleAtFirst)
{
    WeakPointer<SunlightBackComfort> sunlight = _tank->GetSunlight();
    BuyComfort("Sunlight");
    std::size_t count = 0;
    for (int frame = 0; frame < 20; ++frame) {
        RunFrames(*_tank, 1, 0.05f);
        const std::size_t now = sunlight->GetRays().GetRays().size();
        EXPECT_LE(now, count + 1);
        count = now;
    }
    EXPECT_EQ(count, 8u) << "the usual limit";
    EXPECT_TRUE(sunlight->IsSparkling());
    RunFrames(*_tank, 40, 0.05f);
    EXPECT_FALSE(sunlight->IsSparkling()) << "2 s after the purchase";
}

// A jump of the level from 0 to 2 is no purchase: no kind's start, no
// sample; the devices are bought all the same.
TEST_F(ComfortLooksTest, AJumpToTwoStartsNothing)
{
    for (const char* name : {"Feed", "Medic", "Thermoregulator", "Compressor1", "Sunlight"}) {
        PermanentStorage::SetLocalInt(std::string("1 ") + name, 2);
    }
    RunFrames(*_tank, 1, 0.05f);
    EXPECT_EQ(_sound->CountCalls("Play sound/buy.wav"), 0);
    EXPECT_EQ(_tank->GetMedic()->GetShowTimer(), 0.0f);
    EXPECT_FALSE(_tank->GetCompressor1()->GetLook().IsTurningOn());
    EXPECT_TRUE(_tank->GetSunlight()->IsStarted()) << "a bought sunlight starts at its update";
}

// A feeder on chains falls 40 units in 0.7 s, bounces 3 s on its chains
// and then sways sideways only.
TEST_F(ComfortLooksTest, AFeederOnChainsDropsBouncesAndSways)
{
    HardPointer<XmlElement> xe = Element(
        "<feederComfort variable=\".tankId. Chains\"><sounds buy=\"buy\"/><messageReceiver name=\"Chains\"/>"
        "<fishPos x=\"1\" y=\"2\"/><textures backId=\"comfort_box\" frontId=\"comfort_box\" "
        "chainsId=\"comfort_rope\" ropeOnTop=\"true\"/><position x=\"300\" y=\"400\"/>"
        "<kroshki shift=\"1\" textureId=\"comfort_pill\" x=\"5\" y=\"5\"/><effects name=\"FeederFood\"/>"
        "</feederComfort>");
    HardPointer<FeedComfort> feeder(new FeedComfort(xe, "1"));
    EXPECT_TRUE(feeder->IsChainMode());
    PermanentStorage::SetLocalInt("1 Chains", 1);
    feeder->Update(0.35f);
    EXPECT_EQ(feeder->GetCurrentPos().y, 420);
    feeder->Update(0.5f);
    EXPECT_TRUE(feeder->IsBouncing());
    float bounced = 0.0f;
    while (!feeder->IsSettled() && bounced < 10.0f) {
        feeder->Update(0.05f);
        bounced += 0.05f;
        ASSERT_GE(feeder->GetCurrentPos().y, 398);
        ASSERT_LE(feeder->GetCurrentPos().y, 405);
    }
    EXPECT_NEAR(0.5f + bounced, 3.0f, 0.1f) << "the arrival's frame bounced 0.5 s";
    for (int frame = 0; frame < 400; ++frame) {
        feeder->Update(0.05f);
        ASSERT_EQ(feeder->GetCurrentPos().y, 400);
        ASSERT_EQ(feeder->GetHangPoint().y, 400.0f);
        ASSERT_LE(std::fabs(feeder->GetHangPoint().x - 300.0f), 3.0f);
    }
    BeginFrame();
    feeder->Draw();
    EndFrame();
    EXPECT_EQ(ReadPixelAt(318, 402), COMFORT_BOX);
}

// A feeder with neither rope nor chains and a pill without a path are
// reported; the box still shows, the pills are still counted.
TEST_F(ComfortLooksTest, MissingRopeAndPillPathAreReported)
{
    HardPointer<XmlElement> feederXml = Element(
        "<feederComfort variable=\".tankId. Bare\"><sounds buy=\"buy\"/><messageReceiver name=\"Bare\"/>"
        "<textures backId=\"comfort_box\" frontId=\"comfort_box\"/><position x=\"300\" y=\"400\"/>"
        "<kroshki shift=\"1\" textureId=\"comfort_pill\" x=\"5\" y=\"5\"/><effects name=\"FeederFood\"/>"
        "</feederComfort>");
    PermanentStorage::SetLocalInt("1 Bare", 2);
    HardPointer<FeedComfort> feeder(new FeedComfort(feederXml, "1"));
    EXPECT_TRUE(checks::Logged("names neither \"ropeId\" nor \"chainsId\""));
    feeder->Update(0.05f);
    BeginFrame();
    feeder->Draw();
    EndFrame();
    EXPECT_EQ(ReadPixelAt(320, 410), COMFORT_BOX);

    HardPointer<XmlElement> medicXml = Element(
        "<medicComfort variable=\".tankId. NoPath\"><sounds buy=\"buy\"/><messageReceiver name=\"NoPath\"/>"
        "<texture backId=\"comfort_box\" frontId=\"comfort_box\" x=\"500\" y=\"300\"/>"
        "<pill textureId=\"comfort_pill\"/></medicComfort>");
    PermanentStorage::SetLocalInt("1 NoPath", 2);
    HardPointer<MedicComfort> medic(new MedicComfort(medicXml, "1"));
    EXPECT_TRUE(checks::Logged("\"pill\" has no \"node\""));
    medic->DropPill();
    medic->DropPill();
    medic->Update(0.5f);
    EXPECT_TRUE(medic->IsPillFalling());
    BeginFrame();
    medic->DrawBack();
    medic->DrawFront();
    EndFrame();
    EXPECT_EQ(ReadPixelAt(510, 310), COMFORT_BOX);
}

} // namespace
} // namespace aquarium_test
