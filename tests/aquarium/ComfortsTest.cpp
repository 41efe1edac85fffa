/*
 * Checks the tank's comforts: equipment bought per tank through storage levels, the buy and
 * working sounds, light watchers, level names built from the tank id, and what a tank does when a
 * comfort or one of its parts is missing from the template. Each test builds a tank with MakeTank
 * and changes per-tank values such as "1 Compressor1", where the leading number is the tank id. It
 * then advances frames with RunFrames so the comforts see the change on their next update. Message
 * server replies, logged reports, sounds and pixels are all checked.
 */
#include "AquariumTestSupport.h"

#include "aquarium/BaseComfort.h"
#include "aquarium/CompressorComfort.h"
#include "aquarium/MedicComfort.h"
#include "aquarium/ZOrderControl.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "storage/PermanentStorage.h"

namespace aquarium_test {
namespace {

// Adds nothing to AquariumTest; each test gets its storage, sound recorder and templates from that
// fixture.
class ComfortsTest : public AquariumTest {};

// With every level at 0, three frames play no sound, yet each message receiver is registered and
// answers with the fish point from its template.
TEST_F(ComfortsTest, NothingBoughtPlaysNothingAndTheReceiversAnswer)
{
    HardPointer<ZOrderControl> tank = MakeTank();
    RunFrames(*tank, 3);
    EXPECT_EQ(_sound->CountCalls("Play"), 0);
    EXPECT_FALSE(tank->IsSunlightBought());
    EXPECT_EQ(MessageServer::SendMessageReply("FeederComfort", "get fish point"), "120,340");
    EXPECT_EQ(MessageServer::SendMessageReply("MedicComfort", "get fish point"), "650,90");
    EXPECT_TRUE(PermanentStorage::IsLocalNameDefined("1 Medic")) << "the levels are created with 0";

    // The medic answers "get pill" even though it is not bought: the pill starts falling at
    // progress 0, the colour reply is empty, and the test expects the "false" assertion report in
    // the log.
    MessageServer::SendMessage("Aquarium bottom", "get pill");
    EXPECT_TRUE(tank->GetMedic()->IsPillFalling());
    EXPECT_EQ(tank->GetMedic()->GetPillProgress(), 0.0f);
    EXPECT_EQ(MessageServer::SendMessageReply("MedicComfort", "get colour"), "");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));
}

TEST_F(ComfortsTest, PurchaseOfAnEquipmentPlaysItsSamples)
{
    HardPointer<ZOrderControl> tank = MakeTank();
    // A purchase is a level going from 0 to 1. The next frame plays the buy sample once and starts
    // the air sample as a loop.
    PermanentStorage::SetLocalInt("1 Compressor1", 1);
    RunFrames(*tank, 1);
    EXPECT_EQ(_sound->CountCalls("Play sound/buy.wav"), 1);
    ASSERT_NE(_sound->Playing("sound/air.wav"), nullptr);
    EXPECT_TRUE(_sound->Playing("sound/air.wav")->loop);
    EXPECT_EQ(_sound->CountCalls("Play sound/air.wav"), 1) << "the working loop starts once";
    // Taken back (a developer key) and bought again while it still works:
    // no second loop.
    PermanentStorage::SetLocalInt("1 Compressor1", 0);
    // Dropping to 0 and back to 1 plays the buy sample a second time (count 2). The air sample is
    // still looping, so it is not started again and its count stays 1.
    RunFrames(*tank, 1);
    PermanentStorage::SetLocalInt("1 Compressor1", 1);
    RunFrames(*tank, 1);
    EXPECT_EQ(_sound->CountCalls("Play sound/buy.wav"), 2);
    EXPECT_EQ(_sound->CountCalls("Play sound/air.wav"), 1);

    // Another tank: the old working samples stop, the new tank's bought ones
    // start at once.
    PermanentStorage::SetLocalString("2 Tank Type", "1");
    PermanentStorage::SetLocalInt("2 Compressor1", 0);
    PermanentStorage::SetLocalString("Current Tank", "2");
    tank->AcceptMessage("Change Aquarium");
    EXPECT_EQ(_sound->Playing("sound/air.wav"), nullptr);
    PermanentStorage::SetLocalInt("2 Sunlight", 2);
    PermanentStorage::SetLocalString("Current Tank", "1");
    // Switching back to tank 1, whose compressor is still 1, starts the air loop again inside
    // AcceptMessage itself.
    tank->AcceptMessage("Change Aquarium");
    EXPECT_NE(_sound->Playing("sound/air.wav"), nullptr);
}

TEST_F(ComfortsTest, LightWatchersSeeTheLightComeOn)
{
    // Counts OnLightOn calls made by a real CompressorComfort, so the test can see when the
    // light-on step is reported.
    struct Watcher : CompressorComfort {
        using CompressorComfort::CompressorComfort;
        void OnLightOn() override { ++lightOns; }
        int lightOns = 0;
    };
    // The light variable ".tankId. Sunlight" with tank id "1" becomes "1 Sunlight", the name the
    // test writes below.
    HardPointer<XmlElement> xe = Element("<compressor1Comfort variable=\".tankId. Compressor1\"><sounds buy=\"buy\"/>"
                                         "<lightVariable name=\".tankId. Sunlight\"/><textures/></compressor1Comfort>");
    HardPointer<Watcher> watcher(new Watcher(xe, "1"));
    watcher->Update(0.1f);
    // A jump from 0 straight to 2 makes IsLightOn true but makes no OnLightOn call.
    PermanentStorage::SetLocalInt("1 Sunlight", 2);
    watcher->Update(0.1f);
    EXPECT_EQ(watcher->lightOns, 0) << "only the step from 0 to 1";
    EXPECT_TRUE(watcher->IsLightOn());
    // Going back to 0 and then to 1 gives exactly one call.
    PermanentStorage::SetLocalInt("1 Sunlight", 0);
    watcher->Update(0.1f);
    PermanentStorage::SetLocalInt("1 Sunlight", 1);
    watcher->Update(0.1f);
    EXPECT_EQ(watcher->lightOns, 1);
}

TEST_F(ComfortsTest, LevelNamesTakeTheTankId)
{
    // The variable attribute, the storage name expected after substitution, and whether the
    // missing-placeholder assertion is expected.
    struct Case {
        const char* variable;
        const char* created;
        bool reported;
    };
    // With tank id "7", ".tankId. Feed" becomes "7 Feed" and ".tankId..tankId." becomes
    // "7.tankId.", so only the first placeholder is replaced. "Feed" has no placeholder, is
    // created as written, and raises the assertion.
    for (const Case& c : {Case{".tankId. Feed", "7 Feed", false}, Case{".tankId..tankId.", "7.tankId.", false},
             Case{"Feed", "Feed", true}}) {
        // The log is cleared for each case, so the report check sees only the comfort built in
        // that case.
        testing_support::ClearLog();
        HardPointer<XmlElement> xe = Element(std::string("<c variable=\"") + c.variable + "\"><sounds buy=\"buy\"/></c>");
        HardPointer<BaseComfort> comfort(new BaseComfort(xe, "7"));
        EXPECT_TRUE(PermanentStorage::IsLocalNameDefined(c.created)) << c.variable;
        EXPECT_EQ(checks::LoggedReport("Assertion failed: _variableName.find(\".tankId.\") != std::string::npos"),
            c.reported)
            << c.variable;
    }
}

// A comfort that cannot be built leaves its slot empty; the others work.
TEST_F(ComfortsTest, MissingComfortIsReportedAndSkipped)
{
    // The template for tank 1 is replaced by one with no medicComfort and a feederComfort that has
    // no sounds. Only the sunlight comfort is complete.
    TemplateLib::UnregisterTemplate("1 Comforts");
    TemplateLib::RegisterTemplate("1 Comforts",
        Element("<comforts><sunlightComfort variable=\".tankId. Sunlight\"><sounds buy=\"buy\"/>"
                "<rays minAngle=\"-45\" maxAngle=\"45\" minX=\"700\" maxX=\"780\" minY=\"500\">"
                "<usual maxCount=\"0\" maxY=\"550\"/><upgraded maxCount=\"0\" maxY=\"550\"/></rays></sunlightComfort>"
                "<feederComfort variable=\".tankId. Feed\"><messageReceiver name=\"Feeder\"/></feederComfort>"
                "</comforts>"));
    HardPointer<ZOrderControl> tank = MakeTank();
    // Each missing element is named exactly once with its file and parent element, checked through
    // NamedAsMissing.
    EXPECT_EQ(NamedAsMissing("test.xml", "comforts", "medicComfort"), 1u) << testing_support::ReadLog();
    EXPECT_EQ(NamedAsMissing("test.xml", "feederComfort", "sounds"), 1u) << testing_support::ReadLog();
    EXPECT_EQ(tank->GetMedic(), nullptr);
    // The feeder is not built, so its "Feeder" receiver is never registered.
    EXPECT_EQ(tank->GetFeeder(), nullptr) << "its sounds are missing";
    EXPECT_FALSE(MessageServer::IsReceiverRegistered("Feeder"));
    ASSERT_NE(tank->GetSunlight(), nullptr);
    // The medic level is set to 1 with no medic in its slot. The sunlight still lights the patch
    // within 40 frames.
    PermanentStorage::SetLocalInt("1 Medic", 1);
    PermanentStorage::SetLocalInt("1 Sunlight", 1);
    RunFrames(*tank, 40);
    EXPECT_EQ(ReadPixelAt(PATCH_X + 50, PATCH_Y + 50), LIT);
    EXPECT_FALSE(tank->IsMedicBought()) << "an empty slot is never bought";
    // "get pill" is sent with no medic present; the test only requires that this call returns.
    tank->AcceptMessage("get pill");
}

// A comfort whose template lacks a part it needs is named with the part
// and left out; the tank and the other comforts go on.
TEST_F(ComfortsTest, AComfortWithoutAPartItNeedsIsNamedAndLeftOut)
{
    // Each pass registers this template parsed with the element at one path left out, so exactly
    // one comfort loses one part.
    const std::string file = "comforts_without_a_part.xml";
    const std::string comforts =
        "<comforts><thermoregulatorComfort variable=\".tankId. Thermoregulator\"><sounds buy=\"buy\"/>"
        "<textures face=\"comfort_face\" back=\"comfort_face\" spirt=\"comfort_spirit\" x=\"770\" y=\"300\"/>"
        "<spirtPos x=\"7\" y=\"10\"/><arrowPos x=\"7\" y=\"-10\"/><effPos x=\"8\" y=\"12\"/>"
        "</thermoregulatorComfort><medicComfort variable=\".tankId. Medic\"><sounds buy=\"buy\"/>"
        "<messageReceiver name=\"MedicComfort\"/><fishPos x=\"650\" y=\"90\"/>"
        "<texture backId=\"comfort_box\" frontId=\"comfort_box\" x=\"740\" y=\"500\"/>"
        "<pill textureId=\"comfort_pill\"><node x=\"20\" y=\"0\"/></pill></medicComfort></comforts>";
    // Both comforts are bought, so a comfort that fails to build shows up as a null getter and not
    // as an unbought slot.
    BuyComfort("Thermoregulator");
    BuyComfort("Medic");
    // Each path is "comfort/part"; the slash splits it into the parent to report and the part
    // taken out.
    for (const std::string path : {"thermoregulatorComfort/textures", "thermoregulatorComfort/effPos",
             "medicComfort/pill", "medicComfort/fishPos"}) {
        SCOPED_TRACE(path);
        const std::size_t slash = path.find('/');
        // Compares only the text before the slash, so the check is true for both thermoregulator
        // paths.
        const bool thermometer = path.compare(0, slash, "thermoregulatorComfort") == 0;
        TemplateLib::UnregisterTemplate("1 Comforts");
        TemplateLib::RegisterTemplate("1 Comforts", HardPointer<XmlElement>(new XmlElement(ParseWithout(file, comforts, path))));
        HardPointer<ZOrderControl> tank = MakeTank();
        RunFrames(*tank, 3);
        // Exactly one of the two comforts is null, namely the one whose part was removed.
        EXPECT_EQ(tank->GetThermoregulator() == nullptr, thermometer);
        EXPECT_EQ(tank->GetMedic() == nullptr, !thermometer);
        EXPECT_EQ(NamedAsMissing(file, path.substr(0, slash), path.substr(slash + 1)), 1u) << testing_support::ReadLog();
    }
    // Across all four passes, a missing part is reported as a named error and never as a failed
    // assertion.
    EXPECT_FALSE(checks::Logged("Assertion failed")) << testing_support::ReadLog();
}

} // namespace
} // namespace aquarium_test
