/*
 * Tests how ZOrderBackground turns the "1 Background" template into layers: which settings a
 * sprite takes from earlier elements, how a light-dependent layer splits its sprites into lit and
 * dark lists, what is reported for unknown or misplaced elements, and that only the sprites of the
 * current light move. Each test swaps in its own template, loads tank "1", then checks the layers
 * and reads pixels back.
 */
#include "AquariumTestSupport.h"

#include "aquarium/ZOrderBackground.h"
#include "controls/RotationSprites.h"
#include "controls/TemplateLib.h"

namespace aquarium_test {
namespace {

class BackgroundLayersTest : public AquariumTest {
protected:
    void UseBackground(const std::string& layers)
    {
        // The fixture's own "1 Background" is removed first so that these layers stand in its
        // place.
        TemplateLib::UnregisterTemplate("1 Background");
        TemplateLib::RegisterTemplate("1 Background",
            Element("<background fogColor=\"#102030\" tank=\".tankId.\">" + layers + "</background>"));
    }

    // The colour each sprite of the list draws, read back where it stands.
    std::vector<Rgb> Colours(const std::vector<HardPointer<BaseSprite>>& sprites)
    {
        std::vector<Rgb> colours;
        for (const HardPointer<BaseSprite>& sprite : sprites) {
            // Each sprite gets a frame of its own, so the pixel read back is that sprite's alone;
            // one pixel in from its corner lies inside its picture.
            BeginFrame();
            sprite->Draw();
            EndFrame();
            colours.push_back(ReadPixelAt(sprite->GetX() + 1, sprite->GetY() + 1));
        }
        return colours;
    }
};

// Settings an element lacks come from the latest "def_layer_params" of its
// layer, before any from the layer's first child; sprites after an "else"
// go back to the lit list.
TEST_F(BackgroundLayersTest, LayersTakeTheirFallbacksAndLightLists)
{
    // Traced: x 10 names "lit" and x 20 takes it from the layer's first child; x 30 and x 40 both
    // take "dark" from the latest "def_layer_params", giving LIT, LIT, DARK, DARK. In the light
    // layer x 50 and x 80 are lit, x 60 and x 70 dark.
    UseBackground("<layer><sprite textureId=\"lit\" x=\"10\"/><sprite x=\"20\"/>"
                  "<def_layer_params textureId=\"dark\"><sprite x=\"30\"/></def_layer_params><sprite x=\"40\"/></layer>"
                  "<layerIfLight><sprite textureId=\"lit\" x=\"50\"/><else><sprite textureId=\"dark\" x=\"60\"/>"
                  "<sprite x=\"70\" textureId=\"white\"/></else><sprite x=\"80\" textureId=\"white\"/></layerIfLight>");
    ZOrderBackground background;
    background.LoadBackground("1");
    ASSERT_EQ(background.GetLayers().size(), 2u);
    const ZOrderBackground::Layer& plain = background.GetLayers()[0];
    EXPECT_FALSE(plain.isLightDependent);
    EXPECT_EQ(Colours(plain.mainSprites), (std::vector<Rgb>{LIT, LIT, DARK, DARK}));
    const ZOrderBackground::Layer& light = background.GetLayers()[1];
    EXPECT_TRUE(light.isLightDependent);
    EXPECT_EQ(light.mainSprites.size(), 2u);
    EXPECT_EQ(light.darkSprites.size(), 2u);
    // The sprite after the "else" has gone back to the lit list.
    EXPECT_EQ(light.mainSprites[1]->GetX(), 80);
    // The fog colour #102030 has blue 0x30.
    EXPECT_EQ(background.GetFogColor().b, 0x30);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(BackgroundLayersTest, UnknownSpritesAndStrayElsesAreReported)
{
    // "Kraken" is no known sprite, and an "else" in a plain layer trips an assertion.
    UseBackground("<layer><sprite textureId=\"lit\"/><Kraken textureId=\"lit\"/><else><sprite/></else></layer>");
    ZOrderBackground background;
    background.LoadBackground("1");
    EXPECT_TRUE(checks::Logged("Background sprite 'Kraken' is not known; skipped"));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: walk.isLayerIfLight"));
    ASSERT_EQ(background.GetLayers().size(), 1u);
    EXPECT_EQ(background.GetLayers()[0].mainSprites.size(), 1u);
    EXPECT_EQ(background.GetLayers()[0].darkSprites.size(), 1u) << "read as an else all the same";
}

TEST_F(BackgroundLayersTest, HiddenSpritesStandStill)
{
    UseBackground("<layerIfLight><rotation textureId=\"lit\" acc_time_max=\"1\" acc_time_min=\"1\" acc_max=\"90\" "
                  "acc_min=\"90\" stop_time_max=\"0\" stop_time_min=\"0\" rotate_speed=\"0\" angle_value=\"0\" "
                  "center_x=\"50\" center_y=\"50\"/><else><rotation textureId=\"dark\"/></else></layerIfLight>");
    ZOrderBackground background;
    background.LoadBackground("1");
    const ZOrderBackground::Layer& layer = background.GetLayers().at(0);
    auto angle = [](const HardPointer<BaseSprite>& sprite) { return sprite.DynamicCast<RotationSpontan>()->GetAngle(); };
    // The light is still off, so these ten 0.1 s updates should turn only the dark list's sprite.
    for (int i = 0; i < 10; ++i) {
        background.UpdateBackground(0.1f);
    }
    EXPECT_EQ(angle(layer.mainSprites[0]), 0.0f) << "the lit sprite waits while the light is off";
    EXPECT_NE(angle(layer.darkSprites[0]), 0.0f);
    float dark = angle(layer.darkSprites[0]);
    // Once the light is on, the dark sprite must keep the angle it had.
    background.SetLightOn(true);
    for (int i = 0; i < 3; ++i) {
        background.UpdateBackground(0.1f);
    }
    EXPECT_EQ(angle(layer.darkSprites[0]), dark);
    EXPECT_NE(angle(layer.mainSprites[0]), 0.0f);
}

} // namespace
} // namespace aquarium_test
