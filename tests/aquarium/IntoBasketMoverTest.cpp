/*
 * Checks the mover that flies a texture from a start point along keyed positions and sizes over
 * wholeTime seconds. On arrival it sends its message to the named receiver and stops drawing. Bad
 * keys, a zero time or size, and a restart mid-flight are all reported.
 */
#include "AquariumTestSupport.h"
#include "ReportedChecks.h"
#include "TankTalkRecorder.h"

#include "aquarium/IntoBasketMover.h"
#include "render/ResourceManager.h"

namespace aquarium_test {
namespace {

class IntoBasketMoverTest : public AquariumTest {
protected:
    HardPointer<IntoBasketMover> Make(const std::string& keys, const std::string& wholeTime = "0.5")
    {
        // Key times must end at 1; a last key at 0.9 is reported.
        _document = Parse("<mover wholeTime=\"" + wholeTime + "\" range=\"0.5\">" + keys + "</mover>");
        return HardPointer<IntoBasketMover>(new IntoBasketMover(_document->GetRoot()));
    }

    void TearDown() override
    {
        _document = nullptr;
        AquariumTest::TearDown();
    }

    HardPointer<XmlDocumentRead> _document;
};

TEST_F(IntoBasketMoverTest, AFlightStartsAtItsPointAndReportsOnArrival)
{
    TankTalkRecorder talk({"Basket"});
    HardPointer<IntoBasketMover> mover =
        Make("<key time=\"0.5\" x=\"300\" y=\"300\" size=\"0.8\"/><key time=\"1\" x=\"600\" y=\"100\" size=\"0.5\"/>");
    mover->Start(ResourceManager::GetTexture("white"), 100.0f, 200.0f, "Basket", "arrived");
    EXPECT_EQ(mover->GetPosition().x, 100.0f);
    EXPECT_EQ(mover->GetPosition().y, 200.0f);
    BeginFrame();
    // The mover is drawn with an offset of (10, 20), so the start point lands at (110, 220) and
    // the pixel (112, 222) next to it reads white.
    mover->Draw(FPoint(10.0f, 20.0f));
    EndFrame();
    EXPECT_EQ(ReadPixelAt(112, 222), (texture_test::Rgb{255, 255, 255}));

    // Four steps of 0.1 make 0.4 s, short of the 0.5 s wholeTime; the fifth step arrives and sends
    // "arrived" to Basket once.
    for (int i = 0; i < 4; ++i) {
        mover->Update(0.1f);
    }
    EXPECT_TRUE(mover->IsFlying());
    EXPECT_TRUE(talk.Journal().empty());
    mover->Update(0.1f);
    EXPECT_FALSE(mover->IsFlying()) << "0.5 s reached";
    EXPECT_EQ(talk.Of("Basket"), std::vector<std::string>{"arrived"});
    BeginFrame();
    mover->Draw(FPoint(0.0f, 0.0f));
    EndFrame();
    EXPECT_EQ(ReadPixelAt(600, 100), (texture_test::Rgb{0, 0, 0})) << "no more drawn";
    mover->Update(0.1f);
    EXPECT_EQ(talk.Of("Basket").size(), 1u);
}

TEST_F(IntoBasketMoverTest, BadKeysAndASecondStartAreReported)
{
    HardPointer<IntoBasketMover> mover = Make("<key time=\"0.9\" x=\"1\" y=\"1\" size=\"1\"/>");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: prevTime == 1.0f"));
    testing_support::ClearLog();
    // This mover is dropped at once; only its two reports are checked.
    Make("<key time=\"1\" x=\"1\" y=\"1\" size=\"0\"/>", "0");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _wholeTime > 0.0f"));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: size > 0"));

    mover->Start(ResourceManager::GetTexture("white"), 0.0f, 0.0f, "null", "null");
    // A second start while the first flight is still going is reported.
    mover->Start(ResourceManager::GetTexture("white"), 50.0f, 60.0f, "null", "null");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _texture == NULL"));
    EXPECT_EQ(mover->GetPosition().x, 50.0f) << "the new flight replaces the old";
}

} // namespace
} // namespace aquarium_test
