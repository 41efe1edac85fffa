// Particles on the render device (headless): colours, blending, fog, frames
// of an animation sheet, and a system whose picture is missing.

#include "EffectsTestSupport.h"

#include "controls/EffectLibrary.h"
#include "controls/EffectObserver.h"
#include "controls/ParticleEffect.h"
#include "render/RenderDevice.h"

using namespace effects_test;
using image_test_files::WHITE_RGBA;

namespace {

// Fixture with a headless device, an 8 x 8 white dot, and a 16 x 16 sheet of four coloured frames.
// It loads two effects: "red", one red additive particle of size 10, and "frames", one animated
// particle at 10 frames per second.
class ParticleDrawTest : public EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        CreateDevice();
        WritePicture("textures/Particles/dot.png", FlatPicture(8, 8, WHITE_RGBA));
        // Frames of 8 x 8 from the top left, row by row: red, green, blue,
        // yellow.
        const Rgba frames[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
        Picture sheet = FlatPicture(16, 16, WHITE_RGBA);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // The frame index is (y / 8) * 2 + x / 8. Pixel (12, 3) gives 0 * 2 + 1 = 1,
                // green, and pixel (3, 12) gives 1 * 2 + 0 = 2, blue.
                sheet.At(x, y) = frames[(y / 8) * 2 + x / 8];
            }
        }
        WritePicture("textures/Particles/sheet.png", sheet);
        WriteFile("effects.xml",
            "<Effects>"
            "<Effect name=\"red\"><ParticleSystem texture=\"dot.png\" numOfParticles=\"1\" lifeInitial=\"100\">"
            "<Param name=\"size\" initial=\"10\"/><Param name=\"red\" initial=\"255\"/>"
            "<Param name=\"alpha\" initial=\"255\"/></ParticleSystem></Effect>"
            "<Effect name=\"frames\"><ParticleSystem texture=\"sheet.png\" additive=\"false\" numOfParticles=\"1\" "
            "lifeInitial=\"100\" isAnimation=\"true\" frameWidth=\"8\" frameHeight=\"8\">"
            "<Param name=\"size\" initial=\"10\"/><Param name=\"fps\" initial=\"10\"/>"
            "<Param name=\"red\" initial=\"255\"/><Param name=\"green\" initial=\"255\"/>"
            "<Param name=\"blue\" initial=\"255\"/><Param name=\"alpha\" initial=\"255\"/>"
            "</ParticleSystem></Effect>"
            "</Effects>");
        EffectLibrary::LoadEffects("effects.xml");
        testing_support::ClearLog();
    }

    // The effect placed at (400, 300) and born.
    ParticleEffect Placed(const std::string& name)
    {
        // A copy of the library's effect, so moving it does not move the library's definition.
        ParticleEffect effect(EffectLibrary::FindEffect(name));
        effect._x = 400.0f;
        effect._y = 300.0f;
        effect.Restart();
        // The short update after Restart lets the particle be born, so it is there to draw.
        effect.Update(0.01f);
        // The effect is returned by value; each caller holds its own copy.
        return effect;
    }
};

TEST_F(ParticleDrawTest, AnAdditiveParticleShowsItsColourWithinItsSize)
{
    ParticleEffect effect = Placed("red");
    BeginFrame();
    Render::device.EnableFog(true);
    effect.Draw();
    EXPECT_TRUE(Render::device.IsFogEnabled());
    // Drawing leaves the fog as it was set and the blend mode at 0.
    EXPECT_EQ(Render::device.GetBlendMode(), 0);
    Render::device.EnableFog(false);
    // The particle's size is 10, so its centre is red and points 12 pixels right or up are left
    // black.
    EXPECT_EQ(ReadPixelAt(400, 300), (Rgb{255, 0, 0}));
    EXPECT_EQ(ReadPixelAt(412, 300), (Rgb{0, 0, 0}));
    EXPECT_EQ(ReadPixelAt(400, 288), (Rgb{0, 0, 0}));
    EndFrame();
    EXPECT_FALSE(checks::Logged("ERROR"));
}

// Systems of one picture drawn one after the other, each in its own place,
// go to the driver in one call.
TEST_F(ParticleDrawTest, SystemsOfOnePictureDrawnInARowShareACall)
{
    ParticleEffect first = Placed("red");
    ParticleEffect second = Placed("red");
    BeginFrame();
    // The statistics are reset after BeginFrame, so only the two particle draws are counted.
    Render::device.GetDevice()->ResetStats();
    first.Draw();
    Render::device.PushMatrix();
    // The second system is moved 40 pixels right. Its centre is at 440, and the gap at 420 stays
    // black.
    Render::device.Translate(40.0f, 0.0f);
    second.Draw();
    Render::device.PopMatrix();
    EXPECT_EQ(ReadPixelAt(400, 300), (Rgb{255, 0, 0}));
    EXPECT_EQ(ReadPixelAt(420, 300), (Rgb{0, 0, 0}));
    EXPECT_EQ(ReadPixelAt(440, 300), (Rgb{255, 0, 0}));
    // Both systems went out in one driver call despite the matrix change between them.
    EXPECT_EQ(Render::device.GetDevice()->GetStats().drawCalls, 1);
    EndFrame();
}

TEST_F(ParticleDrawTest, TheCurrentColourAndAlphaTintTheParticles)
{
    ParticleEffect effect = Placed("red");
    BeginFrame();
    // An alpha of 0.5 halves the red: 255 * 0.5 = 127.5, hence a tolerance of 2 around 127.
    Render::device.PushAlpha(0.5f);
    effect.Draw();
    Render::device.PopAlpha();
    Rgb half = ReadPixelAt(400, 300);
    EXPECT_NEAR(half.r, 127, 2);
    EXPECT_EQ(half.g, 0);
    EndFrame();
}

TEST_F(ParticleDrawTest, AnAnimatedSystemShowsItsCurrentFrame)
{
    const Rgb colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    ParticleEffect effect = Placed("frames");
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        // The frame is read before each draw, so the expected colour is whatever frame the
        // particle shows, not an assumed start frame.
        int frame = effect.GetSystems()[0].GetParticles()[0].currentFrame;
        seen.push_back(frame);
        BeginFrame();
        effect.Draw();
        EXPECT_EQ(ReadPixelAt(400, 300), colours[frame]) << "frame " << frame;
        EndFrame();
        // At 10 frames per second, 0.1 s moves one frame.
        effect.Update(0.1f);
    }
    std::sort(seen.begin(), seen.end());
    // Over four steps all four frames were shown, in whatever order they came.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ParticleDrawTest, ASystemWithoutItsPictureDrawsNothingAndKeepsItsSchedule)
{
    // The effect names a picture that does not exist, lives 1 s and uses needStartDeadCounter.
    // Loading it reports the picture's name.
    WriteFile("lost.xml",
        "<Effects><Effect name=\"lost\"><ParticleSystem texture=\"nowhere.png\" numOfParticles=\"1\" "
        "lifeInitial=\"1\" needStartDeadCounter=\"true\"><Param name=\"size\" initial=\"10\"/>"
        "<Param name=\"red\" initial=\"255\"/><Param name=\"alpha\" initial=\"255\"/></ParticleSystem>"
        "</Effect></Effects>");
    EffectLibrary::LoadEffects("lost.xml");
    EXPECT_TRUE(checks::Logged("nowhere.png"));
    EffectList list;
    ParticleEffect* effect = list.AddEffect("lost");
    effect->_x = 400.0f;
    effect->_y = 300.0f;
    effect->Restart();
    // The list's effects are advanced by the observer, not by the list.
    Core::EffectObserver::Instance().Update(0.05f);
    BeginFrame();
    list.Draw();
    EXPECT_EQ(ReadPixelAt(400, 300), (Rgb{0, 0, 0}));
    EndFrame();
    // Thirty steps of 0.05 s give 1.5 s, past the 1 s life, so the effect is expected to end
    // although nothing was drawn.
    for (int i = 0; i < 30 && !list.IsEmpty(); ++i) {
        Core::EffectObserver::Instance().Update(0.05f);
    }
    EXPECT_TRUE(list.IsEmpty());
}

} // namespace
