// Pictures of the tank's background that a player's variable brings in: a
// fade and a roll-up reveal with its sound and flashes.
#include "AquariumTestSupport.h"

#include "aquarium/VariableSprites.h"
#include "controls/SoundSystem.h"
#include "render/ResourceManager.h"

#include <cstdlib>

namespace aquarium_test {
namespace {

class VariableSpritesTest : public AquariumTest {
protected:
    void SetUp() override
    {
        AquariumTest::SetUp();
        Sound::GetSoundSystem().LoadSample("dno_buy", "dno_buy.wav", 2);
    }

    // Advances the sprite to the time (seconds since the switch) in steps of
    // 0.05 s, then draws it alone over black.
    void RunTo(BaseSprite& sprite, float time)
    {
        while (_time + 0.025f < time) {
            sprite.Update(0.05f);
            _time += 0.05f;
        }
        BeginFrame();
        sprite.Draw();
        EndFrame();
    }

    static bool Near(const Rgb& a, const Rgb& b, int tolerance)
    {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }

    static Rgb Scaled(const Rgb& c, float f)
    {
        return Rgb{static_cast<int>(c.r * f), static_cast<int>(c.g * f), static_cast<int>(c.b * f)};
    }

    float _time = 0.0f;
};

const Rgb BLACK{0, 0, 0};

// The picture ("lit", 100 x 100 at (100, 100)) switched on while shown, by 1
// or by 5: from the update after the one that notices it, hidden for 0.55 s,
// then faded in over 0.3 s.
TEST_F(VariableSpritesTest, ASwitchedOnPictureWaitsAndFadesIn)
{
    for (int value : {1, 5}) {
        SCOPED_TRACE(value);
        PermanentStorage::SetLocalInt("1 Dno", 0);
        SpriteVariable sprite(ResourceManager::GetTexture("lit"), "1 Dno");
        sprite.SetPosition(100, 100);
        _time = 0.0f;
        RunTo(sprite, 0.0f);
        EXPECT_EQ(ReadPixelAt(150, 150), BLACK);
        PermanentStorage::SetLocalInt("1 Dno", value);
        RunTo(sprite, 0.55f);
        EXPECT_EQ(ReadPixelAt(150, 150), BLACK);
        RunTo(sprite, 0.75f);
        EXPECT_TRUE(Near(ReadPixelAt(150, 150), Scaled(LIT, 0.5f), 30)) << ReadPixelAt(150, 150);
        RunTo(sprite, 1.0f);
        EXPECT_EQ(ReadPixelAt(150, 150), LIT);
    }
}

// "1 Dno2" from 0 to 1 while shown: nothing for 0.5 s; the picture rolls up
// from its bottom edge over 1 s under an alpha reaching 1 at half way, with
// "dno_buy" asked once as it starts; then two additive flashes of the mask.
TEST_F(VariableSpritesTest, TheBottomRollsUpWithItsSoundAndTwoFlashes)
{
    PermanentStorage::SetLocalInt("1 Dno2", 0);
    SpriteRolShowVariable sprite(ResourceManager::GetTexture("lit"), ResourceManager::GetTexture("white"),
        ".tankId. Dno2");
    sprite.SetPosition(100, 100);
    RunTo(sprite, 0.0f);
    PermanentStorage::SetLocalInt("1 Dno2", 1);
    RunTo(sprite, 0.45f);
    EXPECT_EQ(ReadPixelAt(150, 101), BLACK);
    EXPECT_EQ(_sound->CountCalls("Play sound/dno_buy.wav"), 0);

    // A quarter of the way: the lowest quarter at half alpha, nothing above
    // the soft edge (1.5 x the revealed height).
    RunTo(sprite, 0.75f);
    EXPECT_EQ(_sound->CountCalls("Play sound/dno_buy.wav"), 1);
    EXPECT_TRUE(Near(ReadPixelAt(150, 110), Scaled(LIT, 0.5f), 30)) << ReadPixelAt(150, 110);
    EXPECT_EQ(ReadPixelAt(150, 145), BLACK);
    // Three quarters: the picture opaque up to 175, fading to 200.
    RunTo(sprite, 1.25f);
    EXPECT_TRUE(Near(ReadPixelAt(150, 160), LIT, 3)) << ReadPixelAt(150, 160);
    Rgb edge = ReadPixelAt(150, 195);
    EXPECT_LT(edge.r, LIT.r / 2) << edge;

    // The flashes brighten the picture where the mask ("white", 8 x 8) lies,
    // then it stays plain.
    int brighter = 0;
    while (_time < 2.3f) {
        RunTo(sprite, _time + 0.05f);
        Rgb pixel = ReadPixelAt(104, 104);
        brighter += pixel.b > LIT.b + 10 ? 1 : 0;
        EXPECT_GE(pixel.r, LIT.r - 3);
    }
    EXPECT_GE(brighter, 6);
    EXPECT_EQ(sprite.GetStage(), 0);
    EXPECT_EQ(ReadPixelAt(104, 104), LIT);
    EXPECT_EQ(_sound->CountCalls("Play sound/dno_buy.wav"), 1) << "once per reveal";

    // Off hides it; a switch on and off between two updates is never seen.
    PermanentStorage::SetLocalInt("1 Dno2", 0);
    RunTo(sprite, _time + 0.05f);
    EXPECT_EQ(ReadPixelAt(150, 150), BLACK);
    PermanentStorage::SetLocalInt("1 Dno2", 1);
    PermanentStorage::SetLocalInt("1 Dno2", 0);
    RunTo(sprite, _time + 1.0f);
    EXPECT_EQ(sprite.GetStage(), 0);
    EXPECT_EQ(_sound->CountCalls("Play sound/dno_buy.wav"), 1);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
} // namespace aquarium_test
