/*
 * Exercises the movable water plant control end to end. Each test builds plants from element text
 * through the control factory under one recording tank, then drives them with commands, mouse
 * events and updates. It checks geometry, orders sent to the tank, saved state, log reports and
 * drawn pixels. SetUp writes the plant, mask, glint and small pictures, registers them as
 * textures, loads one particle system, two effects and a refusal sound, and seeds the random
 * source, so every test starts from the same resources and random draws. The tank is made on first
 * use, and every parsed document is kept until the fixture ends.
 */
#include "AquariumTestSupport.h"
#include "ReportedChecks.h"

#include "Utilites/Float.h"
#include "Utilites/Random.h"
#include "Utilites/String.h"
#include "aquarium/ExtendedWaterPlantControl.h"
#include "aquarium/WaterPlantLayer.h"
#include "controls/ControlFactory.h"
#include "controls/EffectLibrary.h"
#include "controls/EffectObserver.h"
#include "controls/FlarePosition.h"
#include "controls/InputEvents.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace aquarium_test {
namespace {

using image_test_files::Picture;
using image_test_files::Rgba;

// LEAF and STEM differ in every channel, so one pixel read tells which half of the plant picture
// was drawn at a point, for example after mirroring swaps the halves.
const Rgb LEAF{30, 200, 60};
const Rgb STEM{40, 80, 230};
// The plant picture: 40 x 60, its left half LEAF, its right half STEM.
const int PLANT_WIDTH = 40;
// The 40 x 60 size is what the width, height and hit checks expect when fog is off and the scale
// is 1.
const int PLANT_HEIGHT = 60;
// Shared by every texture in the resource list that SetUp builds.
const char* const TEXTURES = "upload=\"always\" storage=\"disk-preload\" filter=\"point\"";

// A tank that keeps what it is told about fish and fish effects instead of
// acting on it.
class RecordingTank : public ZOrderControl {
public:
    using ZOrderControl::ZOrderControl;

    // Keeps fish orders and fish actions for the tests to inspect and hands every other message on
    // to the normal tank handling.
    void AcceptMessage(const std::string& message) override
    {
        // rfind with start position 0 can only match at index 0, so this is a prefix test: "fish
        // command please to ..." and "action 200,100,..." are kept.
        if (message.rfind("fish command ", 0) == 0 || message.rfind("action ", 0) == 0) {
            _orders.push_back(message);
        } else {
            ZOrderControl::AcceptMessage(message);
        }
    }

    // Tests clear this between cases, because one tank serves all plants of a test.
    std::vector<std::string> _orders;
};

// The element of a plant standing at (x, y): "fern" of the shop, placeable
// (it has "disallowed"), with the layers given (the plant picture by
// default), without depth unless fog is asked for.
std::string PlantXml(int x, int y, const std::string& attributes = "fog=\"false\"",
    const std::string& children = "<disallowed centerX=\"20\" centerY=\"30\"/>",
    const std::string& layers = "<static textureId=\"plant\" x=\"0\" y=\"0\"/>")
{
    // For example, PlantXml(400, 100) gives a fog-free fern at (400, 100) with icon "plant_icon",
    // a "disallowed" point at (20, 30) and one static layer of the plant picture. Passing "" as
    // attributes drops fog="false", which gives the plant a depth, a scale and a fog rate.
    return "<ExtendedWaterPlantControl " + attributes + "><position x=\"" + std::to_string(x) + "\" y=\"" +
           std::to_string(y) + "\"/><shopItem tankItemId=\"fern\"/><icon textureId=\"plant_icon\"/>" + children +
           "<layers>" + layers + "</layers></ExtendedWaterPlantControl>";
}

// Fixture: pictures and effects come from SetUp, the tank from Tank(), plants from MakePlant(),
// and pixels are read after DrawPlant().
class WaterPlantTest : public AquariumTest {
protected:
    void SetUp() override
    {
        AquariumTest::SetUp();
        // Pixels are written one by one: columns 0 to 19 get LEAF and columns 20 to 39 get STEM,
        // all fully opaque.
        Picture plant = effects_test::FlatPicture(PLANT_WIDTH, PLANT_HEIGHT, Rgba{0, 0, 0, 0});
        for (int y = 0; y < PLANT_HEIGHT; ++y) {
            for (int x = 0; x < PLANT_WIDTH; ++x) {
                const Rgb c = x < PLANT_WIDTH / 2 ? LEAF : STEM;
                plant.At(x, y) = Rgba{static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                    static_cast<std::uint8_t>(c.b), 255};
            }
        }
        WritePicture("plant.png", plant);
        // The mask: only the left half is solid.
        Picture mask = effects_test::FlatPicture(PLANT_WIDTH, PLANT_HEIGHT, Rgba{0, 0, 0, 0});
        for (int y = 0; y < PLANT_HEIGHT; ++y) {
            for (int x = 0; x < PLANT_WIDTH / 2; ++x) {
                mask.At(x, y) = Rgba{255, 255, 255, 255};
            }
        }
        WritePicture("mask.png", mask);
        // "small" (20 x 30, grey 200) serves both as the plant icon and as the refusal sign, which
        // is why the refusal test looks for grey 200 in a 20 x 30 patch.
        WritePicture("glint.png", effects_test::FlatPicture(20, 20, Rgba{255, 255, 255, 255}));
        WritePicture("small.png", effects_test::FlatPicture(20, 30, Rgba{200, 200, 200, 255}));
        // Each id maps to "<id>.png". "plant_icon" and "placement_disallowed" are extra ids that
        // reuse small.png.
        std::string text = std::string("<Resources><Textures ") + TEXTURES + ">";
        for (const char* id : {"plant", "mask", "glint", "small"}) {
            text += std::string("<texture id=\"") + id + "\" path=\"" + id + ".png\"/>";
        }
        text += "<texture id=\"plant_icon\" path=\"small.png\"/><texture id=\"placement_disallowed\" "
                "path=\"small.png\"/></Textures></Resources>";
        ResourceManager::LoadResources(Element(text));
        // One particle system, "plant_dot", with 4 particles that live 0.5 s.
        WriteFile("plant_particles.xml", "<Particles><ParticleSystem name=\"plant_dot\" numOfParticles=\"4\" "
                                         "lifeInitial=\"0.5\" startTime=\"0\"/></Particles>");
        // "touch" carries a dead counter of 0.5 s and is used as a one-shot fish effect. "stream"
        // has no dead counter and shows up as a layer's looping effect in the looping test.
        WriteFile("plant_effects.xml",
            "<Effects><Effect name=\"touch\"><ParticleSystem name=\"plant_dot\" needStartDeadCounter=\"true\" "
            "deadCountTime=\"0.5\"/></Effect><Effect name=\"stream\"><ParticleSystem name=\"plant_dot\"/></Effect>"
            "</Effects>");
        EffectLibrary::LoadParticleSystems("plant_particles.xml");
        EffectLibrary::LoadEffects("plant_effects.xml");
        // Counted in the mirror test as the sound of a refused mirror.
        Sound::GetSoundSystem().LoadSample("not_allow", "not_allow.wav", 2);
        // A fixed seed makes the random fear points and fade lengths repeat from run to run.
        Math::SeedRandom(7);
        // Clears what loading wrote, so log checks in a test see only that test's own reports.
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        Core::EffectObserver::Instance().Update(0.0f);
        // Tanks are released before the base teardown runs, while the documents that back them
        // still exist.
        _tanks.clear();
        AquariumTest::TearDown();
    }

    // Creates the single recording tank on first call. Its parsed document goes into
    // _plantDocuments so the root element stays alive for the whole fixture.
    RecordingTank& Tank()
    {
        if (_tanks.empty()) {
            _plantDocuments.push_back(Parse(TankXml()));
            // An empty WeakPointer as parent: the tank has no parent control.
            _tanks.push_back(HardPointer<RecordingTank>(
                new RecordingTank(WeakPointer<Control>(), _plantDocuments.back()->GetRoot())));
        }
        return *_tanks.back();
    }

    // A plant of the tank (not among its clients).
    HardPointer<ExtendedWaterPlantControl> MakePlant(const std::string& xml)
    {
        // The document is stored before the control is created from its root, so the element
        // outlives the plant.
        _plantDocuments.push_back(Parse(xml));
        // The tank is the plant's parent, so messages the plant sends upward reach
        // RecordingTank::AcceptMessage. The plant is not added to the tank's clients.
        HardPointer<Control> control =
            ControlFactory::CreateControl(WeakPointer<Control>(&Tank()), _plantDocuments.back()->GetRoot());
        return control.DynamicCast<ExtendedWaterPlantControl>();
    }

    static void Move(Control& control, int x, int y)
    {
        // Feeds the event straight to the control, so hit tests and drags can be driven without an
        // input loop.
        HardPointer<MouseMoveEvent> event(new MouseMoveEvent(x, y, false));
        control.OnMouseMove(event);
    }

    static void Release(Control& control)
    {
        // Calls OnMouseUp directly. The click test uses it to end a press, with no "drop" command.
        HardPointer<MouseUpEvent> event(new MouseUpEvent(true));
        control.OnMouseUp(event);
    }

    // Whether the pixel is the colour, within the rounding of the blend.
    ::testing::AssertionResult PixelIs(int x, int y, const Rgb& colour)
    {
        // Tolerance is 2 per channel, so a grey of 200 read back as 199 or 202 still matches.
        const Rgb pixel = ReadPixelAt(x, y);
        if (std::abs(pixel.r - colour.r) <= 2 && std::abs(pixel.g - colour.g) <= 2 && std::abs(pixel.b - colour.b) <= 2) {
            return ::testing::AssertionSuccess();
        }
        // The failure names the point and both colours, so a wrong blend shows in the message.
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << pixel << ", not " << colour;
    }

    void DrawPlant(ExtendedWaterPlantControl& plant)
    {
        // ReadPixelAt reads the frame closed here, holding only this plant on the cleared frame;
        // the tests expect black wherever the plant draws nothing.
        BeginFrame();
        plant.Draw();
        EndFrame();
    }

    // Documents of the tank and of every plant, kept in creation order until the fixture is
    // destroyed.
    std::vector<HardPointer<XmlDocumentRead>> _plantDocuments;
    std::vector<HardPointer<RecordingTank>> _tanks;
};

// ---------------------------------------------------------------- the bottom item

TEST_F(WaterPlantTest, DepthAndScaleFollowTheHeightOnTheSand)
{
    // A foot height with the expected depth and scale. Plants are built with fog on, since an
    // empty attribute list drops fog="false".
    struct DepthCase {
        int y;
        float depth;
        float scale;
    };
    // Depth is (300 - y - 1) / 280 + 1/560 on the sand between 20 and 300, and it is clamped to
    // 559/560 above and 1/560 below. For y 160 that is 139/280 + 1/560. Scale runs linearly from
    // 1.2 at y 20 to 0.6 at y 300 and is not clamped: y -40 gives 1.2 + 0.6 x 60/280, about 1.329,
    // and y 580 gives 0.
    const DepthCase cases[] = {
        {-40, 559.0f / 560.0f, 1.2f + (-60.0f / 280.0f) * -0.6f},
        {20, 559.0f / 560.0f, 1.2f},
        {21, 278.0f / 280.0f + 1.0f / 560.0f, 1.2f - 0.6f / 280.0f},
        {160, 139.0f / 280.0f + 1.0f / 560.0f, 0.9f},
        {299, 0.0f / 280.0f + 1.0f / 560.0f, 0.6f + 0.6f / 280.0f},
        {300, 1.0f / 560.0f, 0.6f},
        {580, 1.0f / 560.0f, 0.0f},
    };
    for (const DepthCase& c : cases) {
        // Three x positions per height show that depth and scale do not depend on x.
        for (int x : {0, 333, 799}) {
            HardPointer<ExtendedWaterPlantControl> plant = MakePlant(PlantXml(x, c.y, ""));
            EXPECT_FLOAT_EQ(plant->GetDepth(), c.depth) << "y " << c.y << ", x " << x;
            EXPECT_NEAR(plant->GetScale(), c.scale, 1e-5f) << "y " << c.y;
        }
    }
    // With fog="false" the scale stays 1 and the fog rate 0, whatever the height.
    HardPointer<ExtendedWaterPlantControl> flat = MakePlant(PlantXml(100, 250, "fog=\"false\""));
    EXPECT_EQ(flat->GetScale(), 1.0f);
    EXPECT_EQ(flat->GetFogRate(), 0.0f);
    EXPECT_FLOAT_EQ(MakePlant(PlantXml(100, 300, ""))->GetFogRate(), 0.475f) << "beyond the last key of the table";
    // At y 250 the fog rate lies 43/91 of the way from 0.15 to 0.475, interpolated between table
    // keys.
    EXPECT_FLOAT_EQ(MakePlant(PlantXml(100, 250, ""))->GetFogRate(), 0.15f + 43.0f / 91.0f * 0.325f);
    // Heights outside the sand, such as -40 and 580, must not trigger an assertion.
    EXPECT_FALSE(checks::Logged("Assertion failed")) << testing_support::ReadLog();
}

TEST_F(WaterPlantTest, ValidPlacesAreTheSandOfTheTankType)
{
    HardPointer<ExtendedWaterPlantControl> plant = MakePlant(PlantXml(400, 100));
    // The check uses the screen position, which is set directly here without moving the plant.
    plant->SetScreenPos(Point(400, 19));
    EXPECT_FALSE(plant->HandleCommand("valid place")) << "in front of the sand";
    plant->SetScreenPos(Point(400, 20));
    // y 20 is the front edge of the sand: 19 fails and 20 passes.
    EXPECT_TRUE(plant->HandleCommand("valid place"));
    plant->SetScreenPos(Point(520, 273));
    EXPECT_TRUE(plant->HandleCommand("valid place")) << "the highest sand of type 1";
    plant->SetScreenPos(Point(520, 274));
    EXPECT_FALSE(plant->HandleCommand("valid place"));
    // The tank type is read from storage when the plant is built, so only the plant made after
    // this call sees type 2.
    PermanentStorage::SetLocalString("1 Tank Type", "2");
    HardPointer<ExtendedWaterPlantControl> other = MakePlant(PlantXml(790, 150));
    EXPECT_EQ(other->GetTankType(), 2);
    EXPECT_FALSE(other->HandleCommand("valid place")) << "type 2 ends at 142 on the right";
}

// A drop on an invalid place leaves the resting place; the plant glides
// back from where it was let go at 1000 units per second.
TEST_F(WaterPlantTest, AnInvalidDropGlidesBackAtItsSpeed)
{
    // Fog is off, so the scale is 1 and the grab offset equals the screen offset: the mouse at
    // (400, 110) holds the plant 10 above its foot.
    HardPointer<ExtendedWaterPlantControl> plant = MakePlant(PlantXml(400, 100));
    Move(*plant, 400, 110);
    plant->HandleCommand("dragIn");
    EXPECT_TRUE(plant->IsDragged());
    // The plant follows the mouse minus the grab offset: 510 - 10 = 500.
    Move(*plant, 400, 510);
    EXPECT_EQ(plant->GetPosition(), Point(400, 500));
    plant->Update(0.5f);
    EXPECT_EQ(plant->GetPosition(), Point(400, 500)) << "held: no glide";
    // y 500 is off the sand, so the target falls back to the resting place (400, 100).
    plant->HandleCommand("drop");
    EXPECT_EQ(plant->GetTargetPos(), Point(400, 100));
    plant->Update(0.1f);
    // At 1000 units per second, 0.1 s covers 100: 500 to 400.
    EXPECT_EQ(plant->GetPosition(), Point(400, 400));
    plant->Update(0.25f);
    // 0.25 s covers 250: 400 to 150.
    EXPECT_EQ(plant->GetPosition(), Point(400, 150));
    plant->Update(0.25f);
    // The next 0.25 s would overshoot by 150, so the plant stops on the target.
    EXPECT_EQ(plant->GetPosition(), Point(400, 100)) << "snapped at the end";

    // A valid drop stays; "backtrace" glides back to the place of the pick.
    Move(*plant, 400, 110);
    plant->HandleCommand("dragIn");
    // With the same 10 offset, the mouse at (300, 70) puts the foot at (300, 60). That place is on
    // the sand, so the drop keeps it.
    Move(*plant, 300, 70);
    plant->HandleCommand("drop");
    EXPECT_EQ(plant->GetTargetPos(), Point(300, 60));
    Move(*plant, 300, 70);
    plant->HandleCommand("dragIn");
    Move(*plant, 500, 110);
    // The last pick was at (300, 60), about 224 away. One second at 1000 units per second is
    // enough to arrive.
    plant->HandleCommand("backtrace");
    plant->Update(1.0f);
    EXPECT_EQ(plant->GetPosition(), Point(300, 60));
}

// The held point stays under the mouse at the size the plant will have
// where the mouse is; a plant too far back for a size is held at its foot.
TEST_F(WaterPlantTest, ADraggedPlantKeepsItsGrabPointAtTheNewScale)
{
    // Fog is on, so at y 100 the scale is 1.2 - 80/280 x 0.6, about 1.0286.
    HardPointer<ExtendedWaterPlantControl> plant = MakePlant(PlantXml(400, 100, ""));
    Move(*plant, 410, 130);
    plant->HandleCommand("dragIn");
    const float scale = 1.2f - 80.0f / 280.0f * 0.6f;
    // The screen offset (10, 30) is stored unscaled, divided by the scale: about (9.72, 29.17).
    EXPECT_NEAR(plant->GetGrabOffset().x, 10.0f / scale, 1e-4f);
    EXPECT_NEAR(plant->GetGrabOffset().y, 30.0f / scale, 1e-4f);
    Move(*plant, 500, 200);
    // The band runs from 20 + 1.2 h to 300 + 0.6 h for the grab height h.
    const float h = 30.0f / scale;
    const float s = 1.2f + (200.0f - (20.0f + 1.2f * h)) / ((300.0f + 0.6f * h) - (20.0f + 1.2f * h)) * -0.6f;
    // Worked numbers: h is about 29.17, so the band runs from 55.0 to 317.5 and s = 1.2 -
    // 145/262.5 x 0.6, about 0.8686. The rounded offsets become 8 and 25, putting the foot at
    // (492, 175).
    EXPECT_EQ(plant->GetPosition(),
        Point(500 - static_cast<int>(std::lround(10.0f / scale * s)), 200 - static_cast<int>(std::lround(h * s))));

    // At y 580 the scale is 0 (see the depth cases). The grab offset comes out 0 and no assertion
    // is logged.
    HardPointer<ExtendedWaterPlantControl> far = MakePlant(PlantXml(400, 580, ""));
    Move(*far, 420, 600);
    far->HandleCommand("dragIn");
    EXPECT_EQ(far->GetGrabOffset().x, 0.0f);
    EXPECT_EQ(far->GetGrabOffset().y, 0.0f);
    EXPECT_FALSE(checks::Logged("Assertion failed")) << testing_support::ReadLog();
}

// ---------------------------------------------------------------- plants

TEST_F(WaterPlantTest, MirrorTogglesOrIsRefusedWithASound)
{
    HardPointer<ExtendedWaterPlantControl> free = MakePlant(PlantXml(200, 100, "fog=\"false\" canBeMirrored=\"true\""));
    // The command returns false even when the mirror is done, so the test reads IsMirrored rather
    // than the return value.
    EXPECT_FALSE(free->HandleCommand("mirror"));
    EXPECT_TRUE(free->IsMirrored());
    free->HandleCommand("mirror");
    EXPECT_FALSE(free->IsMirrored());
    // No canBeMirrored here, but a <mirrored> block. Mirroring swaps to those layers, so the width
    // becomes the glint's 20.
    HardPointer<ExtendedWaterPlantControl> drawn = MakePlant(PlantXml(200, 100, "fog=\"false\"",
        "<disallowed centerX=\"0\" centerY=\"0\"/><mirrored><static textureId=\"glint\" x=\"0\" y=\"0\"/></mirrored>"));
    drawn->HandleCommand("mirror");
    EXPECT_TRUE(drawn->IsMirrored()) << "a plant with mirrored layers can be mirrored";
    EXPECT_EQ(drawn->GetWidth(), 20.0f) << "the mirrored layers are in use";
    EXPECT_EQ(_sound->CountCalls("Play sound/not_allow.wav"), 0);

    // Neither canBeMirrored nor mirrored layers: each attempt is refused and plays not_allow, two
    // attempts giving two calls.
    HardPointer<ExtendedWaterPlantControl> fixed = MakePlant(PlantXml(200, 100));
    fixed->HandleCommand("mirror");
    fixed->HandleCommand("mirror");
    EXPECT_FALSE(fixed->IsMirrored());
    EXPECT_EQ(_sound->CountCalls("Play sound/not_allow.wav"), 2);
}

// A release within a tenth of a second of the press sends a fish to the
// plant (to its fear zone when it has one); a longer press sends nothing.
TEST_F(WaterPlantTest, AQuickClickOrdersAFishALongPressDoesNot)
{
    HardPointer<ExtendedWaterPlantControl> plant = MakePlant(PlantXml(200, 100, ""));
    // The order carries the depth as an integer, scaled by 280 and truncated.
    const int depth = static_cast<int>(plant->GetDepth() * 280.0f);
    plant->HandleCommand("dragIn");
    // 0.05 s held is under the tenth of a second limit, so the release counts as a click.
    plant->Update(0.05f);
    Release(*plant);
    // The fields after "please to" are the plant position, its depth, 5 and 0. The last field
    // becomes 360 for a mirrored plant (see below).
    EXPECT_EQ(Tank()._orders, std::vector<std::string>{"fish command please to 200,100," + std::to_string(depth) + ",5,0"});
    plant->HandleCommand("drop");

    Tank()._orders.clear();
    plant->HandleCommand("dragIn");
    plant->Update(0.05f);
    // 0.05 + 0.06 = 0.11 s held, which is past the limit.
    plant->Update(0.06f);
    Release(*plant);
    EXPECT_TRUE(Tank()._orders.empty()) << "a long press";
    plant->HandleCommand("drop");
    // After the drop the plant is no longer held, so a release sends nothing.
    Release(*plant);
    EXPECT_TRUE(Tank()._orders.empty()) << "not held";

    plant->HandleCommand("mirror");
    // A plant built with mirror="true" sends 360 as the last field of its click order instead of
    // 0.
    HardPointer<ExtendedWaterPlantControl> mirrored = MakePlant(PlantXml(200, 100, "mirror=\"true\""));
    mirrored->HandleCommand("dragIn");
    Release(*mirrored);
    ASSERT_EQ(Tank()._orders.size(), 1u);
    EXPECT_EQ(Tank()._orders[0].substr(Tank()._orders[0].size() - 6), ",5,360") << Tank()._orders[0];
}

// The fear order: within 50 of the fear point (scaled), in the arc around
// the fear angle, facing the plant; a mirrored plant mirrors it.
TEST_F(WaterPlantTest, TheFearOrderGoesNearTheFearPoint)
{
    // Fear point (60, 40) from the foot, angle 90, arc 40, so ±20 degrees around the angle.
    const std::string fear = "<disallowed centerX=\"0\" centerY=\"0\"/><fear x=\"60\" y=\"40\" angle=\"90\" arc=\"40\"/>";
    for (bool mirrored : {false, true}) {
        Tank()._orders.clear();
        HardPointer<ExtendedWaterPlantControl> plant =
            MakePlant(PlantXml(200, 160, mirrored ? "mirror=\"true\"" : "", fear));
        // At y 160 the scale is 0.9, so the fear point lies at (200 + 54, 160 + 36).
        const float scale = plant->GetScale();
        for (int i = 0; i < 20; ++i) {
            // Each call draws a new random point. 20 calls with the fixed seed cover a spread of
            // the arc.
            EXPECT_TRUE(plant->HandleCommand("start fear effect"));
        }
        ASSERT_EQ(Tank()._orders.size(), 20u);
        for (const std::string& order : Tank()._orders) {
            std::string values = order;
            // The fields are x, y, depth, 5 and a heading in degrees.
            ASSERT_TRUE(String::RemoveHead(values, "fish command order to ")) << order;
            std::vector<std::string> parts;
            std::stringstream stream(values);
            for (std::string part; std::getline(stream, part, ',');) {
                parts.push_back(part);
            }
            ASSERT_EQ(parts.size(), 5u) << order;
            int x = std::stoi(parts[0]);
            const int y = std::stoi(parts[1]);
            int heading = std::stoi(parts[4]);
            EXPECT_EQ(std::stoi(parts[2]), static_cast<int>(plant->GetDepth() * 280.0f));
            EXPECT_EQ(parts[3], "5");
            if (mirrored) {
                // A mirrored plant reflects x about its foot x of 200 (400 - x) and the heading
                // about 360. Undoing both lets one set of checks serve both passes.
                x = 400 - x;
                heading = 360 - heading;
            }
            const float dx = static_cast<float>(x) - (200.0f + static_cast<int>(60.0f * scale));
            const float dy = static_cast<float>(y) - (160.0f + static_cast<int>(40.0f * scale));
            // 50 scaled units plus room for integer rounding of the point.
            EXPECT_LE(std::hypot(dx, dy), 51.5f) << order;
            // (0, d) turned by -(90 +- 20) degrees: to the right of the point.
            EXPECT_GE(dx, -1.0f) << order;
            // The fish must face the plant's foot: the heading is the angle of the vector from the
            // fish to (200, 160).
            const float toPlant = std::atan2(160.0f - y, 200.0f - x) * 180.0f / 3.1415926f;
            EXPECT_NEAR(heading, toPlant, 0.6f) << order;
        }
    }
}

// Effects start at most every half second: a failed start waits too.
TEST_F(WaterPlantTest, EffectStartsWaitForTheCooldown)
{
    HardPointer<ExtendedWaterPlantControl> plant = MakePlant(PlantXml(200, 100, "", "<disallowed centerX=\"0\" centerY=\"0\"/>",
        "<static textureId=\"plant\" x=\"0\" y=\"0\"/><onFishEffect name=\"touch\" x=\"10\" y=\"20\" actionTime=\"0.5\"/>"));
    // A plant with an onFishEffect answers true to "is effect?". A plant without one answers false
    // (last check).
    EXPECT_TRUE(plant->HandleCommand("is effect?"));
    // The start itself returns false, yet the effect is running: the fish effect count becomes 1.
    EXPECT_FALSE(plant->HandleCommand("startEffect"));
    EXPECT_EQ(plant->GetFishEffects().GetCount(), 1u);
    plant->Update(0.3f);
    // 0.3 s after the start is still inside the 0.5 s wait.
    EXPECT_FALSE(plant->HandleCommand("startEffect"));
    EXPECT_TRUE(Tank()._orders.empty());
    plant->Update(0.3f);
    // actionTime 0.5 passed during these 0.6 s. The plant then sends "action" with its position
    // and its depth as text.
    ASSERT_EQ(Tank()._orders.size(), 1u) << "the action half a second after the start";
    EXPECT_EQ(Tank()._orders[0], "action 200,100," + Float::ToImage(plant->GetDepth()));
    // The effect still runs: this start fails and the plant waits again.
    EXPECT_FALSE(plant->HandleCommand("startEffect"));
    EXPECT_NEAR(plant->GetCooldown(), 0.5f, 1e-6f);
    // 3.1 s of observer time outlasts the effect and its 0.5 s dead counter, so the plant's effect
    // list empties.
    Core::EffectObserver::Instance().Update(3.0f);
    Core::EffectObserver::Instance().Update(0.1f);
    ASSERT_TRUE(plant->GetFishEffects().IsEmpty());
    plant->Update(0.3f);
    // Only 0.3 s of the new 0.5 s wait has passed.
    EXPECT_FALSE(plant->HandleCommand("startEffect"));
    EXPECT_TRUE(plant->GetFishEffects().IsEmpty()) << "nothing started within the half second";
    plant->Update(0.3f);
    // 0.6 s since the failed start: the wait is over and a new effect starts.
    plant->HandleCommand("startEffect");
    EXPECT_EQ(plant->GetFishEffects().GetCount(), 1u);

    // A fear order answered by the effect: true, and no wait.
    HardPointer<ExtendedWaterPlantControl> feared = MakePlant(PlantXml(300, 100, "",
        "<disallowed centerX=\"0\" centerY=\"0\"/><fear x=\"0\" y=\"30\" angle=\"0\"/>",
        "<onFishEffect name=\"stream\" x=\"0\" y=\"0\"/>"));
    // The fear order comes first. The next startEffect is then answered by the effect, returns
    // true and sets no wait.
    EXPECT_TRUE(feared->HandleCommand("start fear effect"));
    EXPECT_TRUE(feared->HandleCommand("startEffect"));
    EXPECT_LE(feared->GetCooldown(), 0.0f);
    // Without a pending fear order, the start fails and the wait is set.
    EXPECT_FALSE(feared->HandleCommand("startEffect"));
    EXPECT_GT(feared->GetCooldown(), 0.0f);
    EXPECT_FALSE(MakePlant(PlantXml(300, 100))->HandleCommand("is effect?"));
}

TEST_F(WaterPlantTest, ALoopingEffectRunsFromTheStartWarmedUp)
{
    HardPointer<ExtendedWaterPlantControl> plant = MakePlant(
        PlantXml(200, 100, "", "<disallowed centerX=\"0\" centerY=\"0\"/>", "<onFishEffect name=\"stream\" x=\"5\" y=\"6\"/>"));
    // "stream" has no dead counter, so the first layer holds it as a looping effect.
    const ParticleEffect* effect = plant->GetLayersInUse()[0]->GetLoopingEffect();
    ASSERT_NE(effect, nullptr);
    // The effect begins already aged about 7 s, and it sits at the element's x of 5.
    EXPECT_NEAR(effect->GetTime(), 7.0f, 0.05f);
    EXPECT_EQ(effect->_x, 5.0f);
    // For a plant with only a looping effect, startEffect returns false, restarts the loop at time
    // 0 and adds nothing to the fish effects.
    EXPECT_FALSE(plant->HandleCommand("startEffect"));
    EXPECT_EQ(plant->GetLayersInUse()[0]->GetLoopingEffect()->GetTime(), 0.0f) << "restarted";
    EXPECT_TRUE(plant->GetFishEffects().IsEmpty());
}

// A plant without "disallowed" is scenery: never saved, deaf to the mouse.
TEST_F(WaterPlantTest, AFixedPlantIgnoresTheMouseAndIsNotSaved)
{
    // Empty children: no "disallowed" element, which makes the plant fixed.
    HardPointer<ExtendedWaterPlantControl> plant = MakePlant(PlantXml(200, 100, "fog=\"false\"", ""));
    EXPECT_TRUE(plant->IsFixed());
    // (190, 130) lies on the picture, yet a fixed plant reports no hit.
    Move(*plant, 190, 130);
    EXPECT_FALSE(plant->IsUnderMouse());
    // dragIn and a release on a fixed plant send no order to the tank.
    plant->HandleCommand("dragIn");
    Release(*plant);
    EXPECT_TRUE(Tank()._orders.empty());
    EXPECT_EQ(plant->SaveState(), nullptr);
}

TEST_F(WaterPlantTest, SavedPlantsKeepTheirRestingPlaceAndMirror)
{
    HardPointer<ExtendedWaterPlantControl> plant = MakePlant(PlantXml(200, 100, "mirror=\"true\" canBeMirrored=\"true\""));
    HardPointer<XmlElement> state = plant->SaveState();
    ASSERT_NE(state, nullptr);
    // The saved element stores the shop item id, the foot position and the mirror flag, and it is
    // the element name the tank reads back.
    EXPECT_EQ(state->RefName(), "InsertWaterPlantControl");
    EXPECT_EQ(state->GetAttributeValue("item"), "fern");
    EXPECT_EQ(state->GetIntAttribute("x"), 200);
    EXPECT_EQ(state->GetIntAttribute("y"), 100);
    EXPECT_EQ(state->GetAttributeValue("mirror"), "true");
    plant->HandleCommand("mirror");
    // The mirror attribute is written only while the plant is mirrored.
    EXPECT_FALSE(plant->SaveState()->HasAttribute("mirror"));

    // Held away from its place, or waiting for the shop: saved where it rests.
    Move(*plant, 200, 100);
    plant->HandleCommand("dragIn");
    // The state is taken in the middle of the drag, with the plant far from its resting place.
    Move(*plant, 600, 420);
    state = plant->SaveState();
    ASSERT_NE(state, nullptr) << "a commit during a drag keeps the plant";
    EXPECT_EQ(state->GetIntAttribute("x"), 200);
    EXPECT_EQ(state->GetIntAttribute("y"), 100);

    // A purchase being placed is not the player's yet.
    Move(Tank(), 350, 200);
    HardPointer<ExtendedWaterPlantControl> bought =
        MakePlant(PlantXml(0, 0, "", "<disallowed centerX=\"0\" centerY=\"0\"/><createInDragging/>"));
    // createInDragging builds the plant as a purchase being placed, and nothing is saved until it
    // is dropped.
    EXPECT_TRUE(bought->IsBeingPlaced());
    EXPECT_EQ(bought->SaveState(), nullptr);
    bought->HandleCommand("dragIn");
    // A drop of a purchase on a valid place makes it the player's, and it is saved where it now
    // stands.
    bought->HandleCommand("drop");
    state = bought->SaveState();
    ASSERT_NE(state, nullptr) << "placed";
    EXPECT_EQ(state->GetIntAttribute("x"), bought->GetPosition().x);
    EXPECT_EQ(state->GetIntAttribute("y"), bought->GetPosition().y);
}

// A purchase appears with its middle under the mouse, at the height its
// size has there, never with its foot in front of the sand.
TEST_F(WaterPlantTest, APurchaseAppearsUnderTheMouse)
{
    Move(Tank(), 350, 200);
    HardPointer<ExtendedWaterPlantControl> bought =
        MakePlant(PlantXml(0, 0, "", "<ground groundLine=\"5\"/><disallowed centerX=\"0\" centerY=\"0\"/><createInDragging/>"));
    EXPECT_EQ(bought->GetPosition().x, 350);
    // The plant's middle is at the mouse, so the foot is half the height below: y = 200 - height /
    // 2.
    EXPECT_EQ(bought->GetPosition().y, 200 - static_cast<int>(bought->GetHeight()) / 2);
    // The mouse point is remembered as given, not the foot.
    EXPECT_EQ(bought->GetRememberedPos(), Point(350, 200));
    bought->HandleCommand("dragIn");
    // A purchase is held at its foot, with no grab offset.
    EXPECT_EQ(bought->GetGrabOffset().x, 0.0f);
    Move(Tank(), 100, 30);
    HardPointer<ExtendedWaterPlantControl> low =
        MakePlant(PlantXml(0, 0, "", "<ground groundLine=\"5\"/><disallowed centerX=\"0\" centerY=\"0\"/><createInDragging/>"));
    // Here 30 minus half the height would put the foot in front of the sand, so it goes to 20 +
    // groundLine 5 = 25.
    EXPECT_EQ(low->GetPosition(), Point(100, 25)) << "raised to the front of the sand plus the foot line";
}

// Sways: nodes above the static line circle by up to maxShift (a twentieth
// of it up and down), nodes on the line keep still.
TEST_F(WaterPlantTest, MeshNodesSwayAboveTheStaticLineOnly)
{
    // bottomStaticLine 20 splits the 60-high picture into two meshes. The upper one is 2 x 4
    // cells, so its points run 0..2 across and 0..4 up.
    HardPointer<ExtendedWaterPlantControl> plant = MakePlant(PlantXml(200, 100, "fog=\"false\"", "",
        "<mesh textureId=\"plant\" x=\"0\" y=\"0\" bottomStaticLine=\"20\" meshWidth=\"2\" meshHeight=\"4\" "
        "maxShift=\"6\"/>"));
    const WaterPlantLayer& layer = *plant->GetLayersInUse()[0];
    ASSERT_EQ(layer.GetMeshes().size(), 2u);
    Render::TextureMesh& swaying = *layer.GetMeshes()[0];
    EXPECT_FLOAT_EQ(swaying.GetPoint(0, 4).y, 40.0f) << "the swaying part spans 20 .. 60";
    // The second mesh is the still part below the line. Its row 1 sits at the line, y 20.
    EXPECT_FLOAT_EQ(layer.GetMeshes()[1]->GetPoint(1, 1).y, 20.0f);
    bool topMoved = false;
    // 20 frames of 0.05 s. Row 0 of the swaying mesh must match its rest point exactly every
    // frame, the top row must stay within the shift bounds, and at least one frame must move it.
    for (int frame = 0; frame < 20; ++frame) {
        plant->Update(0.05f);
        for (int i = 0; i <= 2; ++i) {
            EXPECT_EQ(swaying.GetVertex(i, 0).x, swaying.GetPoint(i, 0).x);
            EXPECT_EQ(swaying.GetVertex(i, 0).y, swaying.GetPoint(i, 0).y);
            const FPoint top = swaying.GetVertex(i, 4);
            const FPoint rest = swaying.GetPoint(i, 4);
            EXPECT_LE(std::fabs(top.x - rest.x), 6.001f);
            EXPECT_LE(std::fabs(top.y - rest.y), 0.121f);
            topMoved = topMoved || top.x != rest.x;
            // Halfway up: radius 6 x sqrt(0.5).
            EXPECT_LE(std::fabs(swaying.GetVertex(i, 2).x - swaying.GetPoint(i, 2).x), 4.25f);
        }
    }
    EXPECT_TRUE(topMoved);
}

TEST_F(WaterPlantTest, TheFadeCycleHidesFadesInShowsAndFadesOut)
{
    // Arguments give 2 s shown, 1 s hidden, 0.5 s per fade and no variety. The cycle is 1 + 0.5 +
    // 2 + 0.5 = 4 s and starts hidden at alpha 0.
    ExtendedWaterPlantControl::Visible visible(2.0f, 1.0f, 0.5f, 0.0f);
    EXPECT_NEAR(visible.GetCountdown(), 4.0f, 0.003f);
    EXPECT_EQ(visible.GetAlpha(), 0.0f);
    // Cumulative times 0.9, 1.25, 1.5, 3.5, 3.75 and 3.95 s. Still hidden at 0.9, half faded in at
    // 1.25, fully shown from 1.5 to 3.5, then fading out: 0.5 at 3.75 and 0.1 at 3.95.
    const std::pair<float, float> steps[] = {{0.9f, 0.0f}, {0.35f, 0.5f}, {0.25f, 1.0f}, {2.0f, 1.0f}, {0.25f, 0.5f},
        {0.2f, 0.1f}};
    for (const auto& step : steps) {
        visible.Update(step.first);
        EXPECT_NEAR(visible.GetAlpha(), step.second, 0.01f) << "countdown " << visible.GetCountdown();
    }
    // 4.05 s passes the end of the cycle, so a fresh 4 s cycle starts from alpha 0.
    visible.Update(0.1f);
    EXPECT_NEAR(visible.GetCountdown(), 4.0f, 0.003f) << "a new cycle";
    EXPECT_EQ(visible.GetAlpha(), 0.0f);

    // Variety 0.5 lets the shown time range over [1.5, 2.5) and keeps the hidden time at 0.5 or
    // more. It is drawn anew each cycle.
    ExtendedWaterPlantControl::Visible varied(2.0f, 1.0f, 0.5f, 0.5f);
    for (int cycle = 0; cycle < 20; ++cycle) {
        EXPECT_GE(varied.GetVisibleTime(), 1.5f);
        EXPECT_LT(varied.GetVisibleTime(), 2.5f);
        EXPECT_GE(varied.GetHideTime(), 0.5f);
        // Each update jumps just past the countdown, so every pass of the loop checks a new cycle.
        varied.Update(varied.GetCountdown() + 0.01f);
    }
}

TEST_F(WaterPlantTest, WidthAndHeightComeFromTheLayers)
{
    HardPointer<ExtendedWaterPlantControl> plant = MakePlant(PlantXml(200, 100, "",
        "<disallowed centerX=\"0\" centerY=\"0\"/>",
        "<static textureId=\"plant\" x=\"10\" y=\"5\"/>"
        "<rotation textureId=\"small\" x=\"30\" y=\"40\" pivotX=\"5\" pivotY=\"5\" maxShift=\"10\" cyclic=\"false\"/>"
        "<onFishEffect name=\"touch\" x=\"500\" y=\"500\"/>"));
    const float scale = plant->GetScale();
    // The static layer ends at x 10 + 40 = 50 and y 5 + 60 = 65. The rotation layer stays inside
    // that box and the effect at (500, 500) is not counted.
    EXPECT_FLOAT_EQ(plant->GetWidth(), 50.0f * scale);
    EXPECT_FLOAT_EQ(plant->GetHeight(), 65.0f * scale);
    HardPointer<ExtendedWaterPlantControl> turning = MakePlant(PlantXml(200, 100, "fog=\"false\"", "",
        "<rotation textureId=\"small\" x=\"40\" y=\"40\" pivotX=\"5\" pivotY=\"5\" maxShift=\"10\" cyclic=\"false\"/>"));
    // 20 - 5 + 40: the small picture's width less the pivot, plus the layer x.
    EXPECT_EQ(turning->GetWidth(), 55.0f) << "width - pivot + x";
    // 40 + 15: the layer y plus half the 30-high picture.
    EXPECT_EQ(turning->GetHeight(), 55.0f) << "y + half the height";
}

// The mask's left half is solid: the hit follows it, mirrored with the
// plant; a point beside the box is never a hit.
TEST_F(WaterPlantTest, TheMouseHitsOpaquePartsMirroredWithThePlant)
{
    // The plant spans x 180..220 around its foot x of 200, with a foot line of 10.
    HardPointer<ExtendedWaterPlantControl> plant = MakePlant(PlantXml(200, 100, "fog=\"false\" canBeMirrored=\"true\"",
        "<ground groundLine=\"10\"/><disallowed centerX=\"0\" centerY=\"0\"/>",
        "<static maskId=\"mask\" x=\"0\" y=\"0\"/>"));
    struct HitCase {
        int x;
        int y;
        bool hit;
        bool mirroredHit;
    };
    // Points at x 199 and 201 straddle the centre line. Points at x 170 and 230 lie outside the
    // box and never hit. y 89 lies below the picture, while 95 and 141 lie inside it.
    const HitCase cases[] = {
        {185, 120, true, false}, {215, 120, false, true}, {199, 120, true, false}, {201, 120, false, true},
        {185, 95, true, false}, {185, 89, false, false}, {185, 141, true, false}, {170, 120, false, false},
        {230, 120, false, false},
    };
    for (bool mirrored : {false, true}) {
        for (const HitCase& c : cases) {
            Move(*plant, c.x, c.y);
            EXPECT_EQ(plant->IsUnderMouse(), mirrored ? c.mirroredHit : c.hit)
                << "(" << c.x << ", " << c.y << ")" << (mirrored ? " mirrored" : "");
        }
        // Mirrors after each pass. After the two passes the plant is unmirrored again, which the
        // opaque checks below rely on.
        plant->HandleCommand("mirror");
    }
    // Coordinates are relative to the foot. The mask's bottom row is at -10, and its top row is at
    // 49.
    EXPECT_TRUE(plant->IsOpaqueAt(0, -10)) << "the picture's bottom row, the foot line 10 above it";
    EXPECT_FALSE(plant->IsOpaqueAt(0, -11));
    EXPECT_TRUE(plant->IsOpaqueAt(10, 49));
    EXPECT_FALSE(plant->IsOpaqueAt(10, 50));
    EXPECT_FALSE(plant->IsOpaqueAt(30, 10));
    plant->HandleCommand("mirror");
    EXPECT_TRUE(plant->IsOpaqueAt(30, 10)) << "mirrored: the right half";
}

// Bad plant data is reported and the plant is built from the rest.
TEST_F(WaterPlantTest, BadLayersAndZonesAreReportedAndTheRestIsBuilt)
{
    struct BadCase {
        const char* name;
        std::string xml;
        const char* report;
    };
    // Each case pairs a bad layer or zone with the report it must log, next to a good plant layer
    // that must still be built.
    const std::vector<BadCase> cases = {
        {"unknown layer kind", PlantXml(200, 100, "fog=\"false\"", "",
             "<sparkle textureId=\"glint\" x=\"0\" y=\"0\"/><static textureId=\"plant\" x=\"0\" y=\"0\"/>"),
            "Assertion failed: false"},
        {"negative arc", PlantXml(200, 100, "fog=\"false\"",
             "<disallowed centerX=\"0\" centerY=\"0\"/><fear x=\"0\" y=\"0\" angle=\"0\" arc=\"-10\"/>"),
            "Assertion failed: _fearArc >= 0.f"},
        {"layer without picture", PlantXml(200, 100, "fog=\"false\"", "",
             "<static x=\"0\" y=\"0\"/><static textureId=\"plant\" x=\"0\" y=\"0\"/>"),
            "Water plant layer 'static' without"},
        {"unknown fish effect", PlantXml(200, 100, "fog=\"false\"", "",
             "<static textureId=\"plant\" x=\"0\" y=\"0\"/><onFishEffect name=\"splash\" x=\"0\" y=\"0\"/>"),
            "Water plant fish effect 'splash' not found"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ClearLog();
        HardPointer<ExtendedWaterPlantControl> plant = MakePlant(c.xml);
        ASSERT_NE(plant, nullptr);
        EXPECT_TRUE(checks::Logged(c.report)) << testing_support::ReadLog();
        // Only the good plant layer counts toward the width.
        EXPECT_EQ(plant->GetWidth(), 40.0f) << "the good layer";
        plant->Update(0.1f);
        DrawPlant(*plant);
        // Update and Draw run with the bad part present, and the good layer's left half must
        // appear at (185, 130).
        EXPECT_TRUE(PixelIs(185, 130, LEAF));
    }
    testing_support::ClearLog();
    // An empty shop id still yields a saved state, but it logs the failed check on GetShopId().
    HardPointer<ExtendedWaterPlantControl> nameless =
        MakePlant("<ExtendedWaterPlantControl><shopItem tankItemId=\"\"/><disallowed centerX=\"0\" centerY=\"0\"/>"
                  "<layers><static textureId=\"plant\" x=\"0\" y=\"0\"/></layers></ExtendedWaterPlantControl>");
    EXPECT_NE(nameless->SaveState(), nullptr);
    EXPECT_TRUE(checks::Logged("GetShopId() != \"\"")) << testing_support::ReadLog();
}

// A layer whose picture is missing (an unknown id, or no attributes at all)
// is named once, when the plant is built, and left out: through whole glint
// and fade cycles, a drag and the mouse's hit tests the plant moves, draws
// and answers with its other layer, and no pointer's own check fails.
TEST_F(WaterPlantTest, ALayerWithoutItsPictureIsNamedOnceAndLeftOut)
{
    const std::string mesh = "bottomStaticLine=\"10\" meshWidth=\"2\" meshHeight=\"3\" maxShift=\"4\"";
    const std::string rotation = "pivotX=\"5\" pivotY=\"5\" maxShift=\"10\" cyclic=\"false\"";
    const std::string flare =
        "flareLife=\"0.3\" flareOnce=\"false\" minFlarePause=\"0.2\" maxFlarePause=\"0.4\" beforeFirstFlare=\"0.1\"";
    const std::string fade = "visible=\"0.3\" hide=\"0.2\" change=\"0.2\" variety=\"0.1\"";
    struct LeftOutCase {
        std::string layer;
        std::string named;
    };
    // The report expected for an unknown picture id, whichever layer kind refers to it.
    const std::string unknown = "Texture 'nothing' not found";
    const std::vector<LeftOutCase> cases = {
        {"<mesh textureId=\"nothing\" x=\"5\" y=\"5\" " + mesh + "/>", unknown},
        {"<rotation textureId=\"nothing\" x=\"5\" y=\"5\" " + rotation + "/>", unknown},
        {"<flare textureId=\"nothing\" x=\"5\" y=\"5\" " + flare + "/>", unknown},
        {"<static textureId=\"nothing\" x=\"5\" y=\"5\"/>", unknown},
        {"<alpha textureId=\"nothing\" x=\"5\" y=\"5\" " + fade + "/>", unknown},
        {"<static maskId=\"nothing\" x=\"5\" y=\"5\"/>", unknown},
        {"<onFishEffect name=\"nothing\" x=\"5\" y=\"5\"/>", "Water plant fish effect 'nothing' not found"},
        {"<mesh/>", "Water plant layer 'mesh' without \"textureId\" or \"maskId\""},
        {"<rotation/>", "Water plant layer 'rotation' without \"textureId\" or \"maskId\""},
        {"<flare/>", "Water plant layer 'flare' without \"textureId\" or \"maskId\""},
        {"<static/>", "Water plant layer 'static' without \"textureId\" or \"maskId\""},
        {"<alpha/>", "Water plant layer 'alpha' without \"textureId\" or \"maskId\""},
    };
    // Each case is the good plant layer plus one layer whose picture is missing. The named report
    // must appear exactly once, even after many frames of updates and drawing.
    for (const LeftOutCase& c : cases) {
        SCOPED_TRACE(c.layer);
        testing_support::ClearLog();
        HardPointer<ExtendedWaterPlantControl> plant = MakePlant(PlantXml(200, 100, "fog=\"false\"",
            "<disallowed centerX=\"20\" centerY=\"30\"/>", "<static textureId=\"plant\" x=\"0\" y=\"0\"/>" + c.layer));
        ASSERT_NE(plant, nullptr);
        EXPECT_EQ(plant->GetWidth(), 40.0f) << "the good layer";
        EXPECT_EQ(plant->GetHeight(), 60.0f);
        // (190, 120) hits the good layer, so the drag can start.
        Move(*plant, 190, 120);
        EXPECT_TRUE(plant->IsUnderMouse());
        plant->HandleCommand("dragIn");
        // 60 frames of 0.05 s give 3 s of updates, enough for the flare and fade cycles of the
        // left-out layer. The mouse moves 1 unit per frame and the plant is drawn every sixth
        // frame.
        for (int frame = 0; frame < 60; ++frame) {
            Move(*plant, 190 + frame, 120);
            plant->Update(0.05f);
            if (frame % 6 == 0) {
                DrawPlant(*plant);
            }
        }
        // Back at the mouse point of the pick, so the foot returns to (200, 100) and the drop
        // lands there.
        Move(*plant, 190, 120);
        plant->HandleCommand("drop");
        EXPECT_EQ(plant->GetPosition(), Point(200, 100)) << "put back where it was picked";
        DrawPlant(*plant);
        EXPECT_TRUE(PixelIs(185, 130, LEAF));
        EXPECT_TRUE(PixelIs(215, 130, STEM));
        Move(*plant, 230, 120);
        EXPECT_FALSE(plant->IsUnderMouse()) << "beside the good layer";
        const std::string log = testing_support::ReadLog();
        // The log is HTML, so the quotes in the report are escaped before counting.
        EXPECT_EQ(checks::CountOf(log, HtmlLog::Escape(c.named)), 1u) << log;
        EXPECT_FALSE(checks::Logged("Assertion failed")) << log;
    }
}

// Held over a place it may not stand, the plant shows the refusal sign on
// its "disallowed" point.
TEST_F(WaterPlantTest, AHeldPlantShowsTheRefusalSignOffTheSand)
{
    HardPointer<ExtendedWaterPlantControl> plant = MakePlant(PlantXml(200, 100, "fog=\"false\"",
        "<disallowed centerX=\"20\" centerY=\"30\"/>", "<static textureId=\"mask\" x=\"0\" y=\"0\"/>"));
    Move(*plant, 200, 100);
    plant->HandleCommand("dragIn");
    DrawPlant(*plant);
    // (210, 130) is in the transparent half, so black shows that no sign is drawn while the plant
    // stands on the sand.
    EXPECT_TRUE(PixelIs(210, 130, Rgb{0, 0, 0})) << "on the sand: no sign";
    // The grab offset is 0, so the foot goes to (200, 400), off the sand.
    Move(*plant, 200, 400);
    DrawPlant(*plant);
    // The sign (20 x 30, grey) is centred on (180 + 20, 400 + 30).
    EXPECT_TRUE(PixelIs(205, 430, Rgb{200, 200, 200}));
    EXPECT_TRUE(PixelIs(191, 416, Rgb{200, 200, 200}));
    // (212, 430) and (200, 413) lie just outside the sign.
    EXPECT_TRUE(PixelIs(212, 430, Rgb{0, 0, 0}));
    EXPECT_TRUE(PixelIs(200, 413, Rgb{0, 0, 0}));
}

// ---------------------------------------------------------------- drawing

TEST_F(WaterPlantTest, APlantIsDrawnFromItsFootMirroredWhenAsked)
{
    HardPointer<ExtendedWaterPlantControl> plant = MakePlant(PlantXml(200, 100, "fog=\"false\" canBeMirrored=\"true\""));
    DrawPlant(*plant);
    // The picture is drawn upward from the foot at y 100 and centred on x 200: the left half on
    // 180..200, the right half on 200..220.
    EXPECT_TRUE(PixelIs(185, 130, LEAF));
    EXPECT_TRUE(PixelIs(215, 130, STEM));
    // y 98 is below the foot and x 175 is left of the picture, so both stay black.
    EXPECT_EQ(ReadPixelAt(185, 98), (Rgb{0, 0, 0})) << "below the foot";
    EXPECT_EQ(ReadPixelAt(175, 130), (Rgb{0, 0, 0}));
    plant->HandleCommand("mirror");
    DrawPlant(*plant);
    EXPECT_TRUE(PixelIs(185, 130, STEM));
    EXPECT_TRUE(PixelIs(215, 130, LEAF));

    // A layer that keeps its side: drawn unmirrored, shifted, in a mirrored plant.
    HardPointer<ExtendedWaterPlantControl> sign = MakePlant(PlantXml(200, 100, "fog=\"false\" mirror=\"true\"",
        "<disallowed centerX=\"0\" centerY=\"0\"/>",
        "<static textureId=\"plant\" x=\"0\" y=\"0\" skipMirrorX=\"-40\"/>"));
    // The plant is mirrored, but this layer is not. With skipMirrorX of -40 its halves land where
    // an unmirrored plant's would.
    DrawPlant(*sign);
    EXPECT_TRUE(PixelIs(185, 130, LEAF));
    EXPECT_TRUE(PixelIs(215, 130, STEM));
    EXPECT_FALSE(checks::Logged("Assertion failed")) << testing_support::ReadLog();
}

// The glint adds its picture while its flare runs, at the flare's sine.
TEST_F(WaterPlantTest, TheGlintShowsWhileItsFlareRuns)
{
    // A flare lasting 1 s, starting at once, then pausing 5 s. The glint is white and drawn
    // additively over black.
    HardPointer<ExtendedWaterPlantControl> plant = MakePlant(PlantXml(200, 100, "fog=\"false\"", "",
        "<flare textureId=\"glint\" x=\"0\" y=\"0\" flareLife=\"1\" flareOnce=\"false\" minFlarePause=\"5\" "
        "maxFlarePause=\"5\" beforeFirstFlare=\"0\"/>"));
    DrawPlant(*plant);
    EXPECT_LE(ReadPixelAt(200, 110).r, 3) << "not started";
    plant->Update(0.5f);
    DrawPlant(*plant);
    // Half of the flare's 1 s life: sin(0.5 π) = 1, so a full 255.
    EXPECT_GE(ReadPixelAt(200, 110).r, 250) << "the middle of the flare";
    plant->Update(0.25f);
    DrawPlant(*plant);
    const int quarter = ReadPixelAt(200, 110).g;
    // At 0.75 of the life, sin(0.75 π) is about 0.707, so about 180.
    EXPECT_NEAR(quarter, 255 * std::sin(3.1415926 * 0.75), 6);
    plant->Update(0.5f);
    DrawPlant(*plant);
    // 1.25 s is past the 1 s life and inside the 5 s pause.
    EXPECT_LE(ReadPixelAt(200, 110).r, 3) << "over";
}

// With "temp:dev" a band marks the foot line: half-transparent, 10 high.
TEST_F(WaterPlantTest, TheDeveloperBandMarksTheFootLine)
{
    HardPointer<ExtendedWaterPlantControl> plant =
        MakePlant(PlantXml(200, 100, "fog=\"false\"", "", "<static textureId=\"small\" x=\"0\" y=\"40\"/>"));
    DrawPlant(*plant);
    EXPECT_EQ(ReadPixelAt(200, 105), (Rgb{0, 0, 0}));
    PermanentStorage::SetGlobalBool("temp:dev", true);
    DrawPlant(*plant);
    const Rgb band = ReadPixelAt(200, 105);
    // The band spans 10 from the foot at y 100: y 105 is inside it, about half white, and y 112 is
    // beyond it.
    EXPECT_NEAR(band.r, 128, 3);
    EXPECT_EQ(ReadPixelAt(200, 112), (Rgb{0, 0, 0}));
    // Turned off again so the flag does not stay on for later tests.
    PermanentStorage::SetGlobalBool("temp:dev", false);
}

// ---------------------------------------------------------------- in the tank

TEST_F(WaterPlantTest, SavedPlantsAreRebuiltByTheTankAndUnknownOnesKept)
{
    // The tank looks up "<item>ControlTemplate" to rebuild a saved plant, so only "fern" has a
    // template.
    TemplateLib::RegisterTemplate("fernControlTemplate", Element(PlantXml(0, 0, "canBeMirrored=\"true\"")));
    const std::string rock = "<InsertWaterPlantControl item=\"rock\" x=\"100\" y=\"90\"/>";
    const std::string far = "<InsertWaterPlantControl item=\"fern\" x=\"90000\" y=\"90\"/>";
    // Four saved plants: a mirrored fern, a rock without a template, a fern at an x with no place
    // in the tank, and a plain fern at (500, 60).
    StoreContent("<InsertWaterPlantControl item=\"fern\" x=\"300\" y=\"120\" mirror=\"true\"/>" + rock + far +
                 "<InsertWaterPlantControl item=\"fern\" x=\"500\" y=\"60\"/>");
    HardPointer<ZOrderControl> tank = MakeTank();
    EXPECT_TRUE(checks::Logged("Saved water plant 'rock': no water plant template 'rockControlTemplate'"));
    EXPECT_TRUE(checks::Logged("Saved water plant 'fern' at '90000', '90': no place in a tank"));
    // Only the two buildable ferns become clients, and no fish are created.
    ASSERT_EQ(tank->GetClients().size(), 2u);
    EXPECT_EQ(tank->GetFishCount(), 0);
    EXPECT_TRUE(tank->GetFishMap().empty());
    EXPECT_EQ(tank->GetPlantPoints().size(), 2u);
    HardPointer<ExtendedWaterPlantControl> first = tank->GetClients()[0].DynamicCast<ExtendedWaterPlantControl>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPosition(), Point(300, 120));
    // A rebuilt plant rests at its saved place, so its target equals its position.
    EXPECT_EQ(first->GetTargetPos(), Point(300, 120));
    EXPECT_TRUE(first->IsMirrored());
    EXPECT_FALSE(first->IsFixed());
    EXPECT_FALSE(tank->GetClients()[1].DynamicCast<ExtendedWaterPlantControl>()->IsMirrored());

    // After a few frames the commit writes the bottom again. It still holds four entries: the two
    // unbuilt ones are carried over as they were.
    RunFrames(*tank, 3);
    ASSERT_TRUE(PermanentStorage::Commit());
    EXPECT_EQ(StoredContent(), (std::vector<std::string>{"InsertWaterPlantControl", "InsertWaterPlantControl",
                                   "InsertWaterPlantControl", "InsertWaterPlantControl"}));
    WeakPointer<XmlElement> stored = PermanentStorage::GetLocalXml("1 Aquarium bottom");
    int unknownKept = 0;
    for (WeakPointer<XmlElement> child = stored->FindFirstChildElement(); child != NULL; child = child->FindNextElement()) {
        // A bool adds as 0 or 1, counting the rock entry and the far fern entry.
        unknownKept += child->GetAttributeValue("item") == "rock" || child->GetAttributeValue("x") == "90000";
    }
    EXPECT_EQ(unknownKept, 2);
}

} // namespace
} // namespace aquarium_test
