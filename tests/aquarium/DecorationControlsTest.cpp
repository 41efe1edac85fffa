// Decorations of a screen that glow or sway by themselves.
#include "AquariumTestSupport.h"

#include "aquarium/DecorationControls.h"
#include "controls/ControlFactory.h"
#include "render/RenderDevice.h"

#include <algorithm>
#include <cmath>

namespace aquarium_test {
namespace {

// Builds decorations through ControlFactory exactly as a screen would, and reads their meshes node
// by node.
class DecorationControlsTest : public AquariumTest {
protected:
    template <class Kind>
    HardPointer<Kind> Make(const std::string& xml)
    {
        // The control has no parent. The Cast result is null if the factory builds a different
        // kind.
        HardPointer<Control> control = ControlFactory::CreateControl(WeakPointer<Control>(), Element(xml));
        return control.Cast<Kind>();
    }

    static int Alpha(const SwayingMesh& grid, int i, int j)
    {
        // PeekMesh returns a const mesh; the const_cast lets GetAlpha be called on it, and the
        // node's alpha is only read.
        return const_cast<Render::TextureMesh*>(grid.PeekMesh())->GetAlpha(i, j);
    }

    static FPoint Vertex(const SwayingMesh& grid, int i, int j)
    {
        return const_cast<Render::TextureMesh*>(grid.PeekMesh())->GetVertex(i, j);
    }

    // A node is at rest when its drawn vertex lies within 2e-3 of its rest point on both axes.
    static bool AtRest(const SwayingMesh& grid, int i, int j)
    {
        FPoint vertex = Vertex(grid, i, j);
        FPoint rest = grid.PeekMesh()->GetPoint(i, j);
        // A still node's radius is drawn up to 0.001 below its bounds of 0.
        return std::abs(vertex.x - rest.x) < 2e-3 && std::abs(vertex.y - rest.y) < 2e-3;
    }
};

// Over 40 frames of 0.05 s (2 s in all), a zero timescale keeps the lamps at alpha 0, and a zero
// timescale_tolight keeps the eyes at alpha 0 as well.
TEST_F(DecorationControlsTest, GlowsPulseAndStayDarkWithoutTime)
{
    HardPointer<LampsControl> still =
        Make<LampsControl>("<LampsControl><texture textureId=\"lit\" timescale=\"0\"/><position x=\"100\" y=\"100\"/>"
                           "</LampsControl>");
    HardPointer<PumkinEyesControl> dark = Make<PumkinEyesControl>(
        "<PumkinEyesControl><texture textureId=\"lit\" timescale_tolight=\"0\" timescale_todark=\"1\"/>"
        "<position x=\"300\" y=\"100\"/></PumkinEyesControl>");
    HardPointer<PumkinEyesControl> eyes = Make<PumkinEyesControl>(
        "<PumkinEyesControl><texture textureId=\"lit\" timescale_tolight=\"1\" timescale_todark=\"0.5\"/>"
        "<position x=\"500\" y=\"100\"/></PumkinEyesControl>");
    // The peak is tracked frame by frame because the eyes go dark again afterwards. At 0.05 s
    // steps the half-second peak falls exactly on the tenth frame.
    float brightest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        still->Update(0.05f);
        dark->Update(0.05f);
        eyes->Update(0.05f);
        brightest = std::max(brightest, eyes->GetAlpha());
        ASSERT_EQ(still->GetAlpha(), 0.0f);
        ASSERT_EQ(dark->GetAlpha(), 0.0f);
    }
    // Rising at 1 the eyes are fully lit after 0.5 s, then go dark over 1 s.
    EXPECT_FLOAT_EQ(brightest, 200.0f);
    BeginFrame();
    still->Draw();
    dark->Draw();
    eyes->Draw();
    // After all three are drawn, the blend mode is 0.
    EXPECT_EQ(Render::device.GetBlendMode(), 0);
    EndFrame();
    // Pixels 50 px inside the lamps and dark eyes (placed at 100,100 and 300,100) stay black. The
    // lit eyes at 500 are not sampled.
    EXPECT_EQ(ReadPixelAt(150, 150), (Rgb{0, 0, 0}));
    EXPECT_EQ(ReadPixelAt(350, 150), (Rgb{0, 0, 0}));
}

// A garland's and a strip of light columns' alphas stay in 102..255; only
// a garland with "withoutColorAdd" (of any value) draws without adding.
TEST_F(DecorationControlsTest, LightColumnsFlickerWithinTheirRange)
{
    // No withoutColorAdd attribute, so this garland draws additively.
    HardPointer<GirlandsControl> garland = Make<GirlandsControl>(
        "<GirlandsControl><texture textureId=\"lit\" cols=\"10\" timescale=\"3\"/><position x=\"0\" y=\"0\"/>"
        "</GirlandsControl>");
    HardPointer<GirlandsControl> plain = Make<GirlandsControl>(
        "<GirlandsControl><texture textureId=\"lit\" cols=\"10\" timescale=\"1\" withoutColorAdd=\"false\"/>"
        "</GirlandsControl>");
    HardPointer<ContrajurControl> columns =
        Make<ContrajurControl>("<ContrajurControl><texture textureId=\"lit\"/></ContrajurControl>");
    EXPECT_TRUE(garland->IsAdditive());
    EXPECT_FALSE(plain->IsAdditive());
    // A strip of light columns has 8 columns when its texture gives none.
    EXPECT_EQ(columns->GetGrid().GetColumns(), 8) << "8 columns without \"column\"";
    for (int frame = 0; frame < 300; ++frame) {
        // Every fourth frame is a long 0.09 s step and the rest are 0.016 s, about 10.35 s in all.
        // The alpha must stay in range after both long and short steps.
        float dt = frame % 4 == 0 ? 0.09f : 0.016f;
        garland->Update(dt);
        columns->Update(dt);
        for (const SwayingMesh* grid : {&garland->GetGrid(), &columns->GetGrid()}) {
            // Node columns run from 0 to GetColumns inclusive, e.g. 9 node columns for 8 cells.
            // Row 1 must carry the same alpha as row 0 for each column.
            for (int i = 0; i <= grid->GetColumns(); ++i) {
                ASSERT_GE(Alpha(*grid, i, 0), 102);
                ASSERT_LE(Alpha(*grid, i, 0), 255);
                ASSERT_EQ(Alpha(*grid, i, 1), Alpha(*grid, i, 0));
            }
        }
    }
    // Neither decoration logs anything while flickering.
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(DecorationControlsTest, APlantSwaysAtItsFreeEndAndKeepsItsPinnedNodes)
{
    // The block element to add, the nodes that must stay at rest, and the nodes whose x must
    // change.
    struct Case {
        const char* block;
        std::vector<std::pair<int, int>> pinned;
        std::vector<std::pair<int, int>> moving;
    };
    // "lit" is 100 high: 2 x 3 cells, the last row at 100.
    const Case cases[] = {
        {"", {{0, 3}, {1, 3}, {2, 3}}, {{0, 0}, {2, 0}, {1, 2}}},
        {"<block blockRight=\"1\"/>", {{2, 0}, {2, 2}}, {{1, 0}}},
        {"<block blockDown=\"1\"/>", {{0, 0}, {1, 0}, {2, 0}}, {{0, 1}}},
    };
    // With no block, the bottom row (row 3) is pinned and the top sways. blockRight pins column 2
    // and blockDown pins row 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        HardPointer<WaterPlantNewControl> plant = Make<WaterPlantNewControl>(
            std::string("<WaterPlantNewControl><texture textureId=\"lit\" maxShift=\"8\" timescale=\"1\"/>"
                        "<position x=\"10\" y=\"20\"/>") +
            c.block + "</WaterPlantNewControl>");
        ASSERT_EQ(plant->GetGrid().GetRows(), 3);
        // Positions are recorded before any update, so movement is measured from the starting
        // grid.
        std::vector<FPoint> first;
        for (const auto& node : c.moving) {
            first.push_back(Vertex(plant->GetGrid(), node.first, node.second));
        }
        // 20 steps of 0.05 s make 1 s of swaying.
        for (int i = 0; i < 20; ++i) {
            plant->Update(0.05f);
        }
        for (const auto& node : c.pinned) {
            EXPECT_TRUE(AtRest(plant->GetGrid(), node.first, node.second)) << node.first << ", " << node.second;
        }
        for (std::size_t k = 0; k < c.moving.size(); ++k) {
            FPoint now = Vertex(plant->GetGrid(), c.moving[k].first, c.moving[k].second);
            // Only x has to differ from the starting vertex.
            EXPECT_NE(now.x, first[k].x) << c.moving[k].first << ", " << c.moving[k].second;
        }
    }
}

// Centre node 1,3 stays at rest while node 4,0, away from it, sways.
TEST_F(DecorationControlsTest, TentaclesSwayAroundTheirCentreAndAMissingCentreIsReported)
{
    HardPointer<TentenakiControl> tentacles =
        Make<TentenakiControl>("<TentenakiControl maxShift=\"6\"><texture textureId=\"lit\"/><center x=\"1\" y=\"3\"/>"
                               "</TentenakiControl>");
    // A valid centre logs nothing.
    EXPECT_EQ(testing_support::ReadLog(), "");
    EXPECT_EQ(tentacles->GetCentre().x, 1);
    EXPECT_EQ(tentacles->GetCentre().y, 3);
    for (int i = 0; i < 20; ++i) {
        tentacles->Update(0.05f);
    }
    EXPECT_TRUE(AtRest(tentacles->GetGrid(), 1, 3));
    EXPECT_FALSE(AtRest(tentacles->GetGrid(), 4, 0));

    // The centre element to add and the report expected for it.
    struct Case {
        const char* centre;
        const char* report;
    };
    const Case cases[] = {
        {"", "TentenakiControl without \"center\": the middle node is taken"},
        {"<center x=\"9\" y=\"1\"/>", "TentenakiControl: \"center\" 9, 1 lies outside the grid; the middle node is taken"},
    };
    // With no centre, or a centre at 9,1 outside a grid of width 6, the report is logged and the
    // middle node 3,2 is used and stays at rest.
    for (const Case& c : cases) {
        testing_support::ClearLog();
        HardPointer<TentenakiControl> faulty = Make<TentenakiControl>(
            std::string("<TentenakiControl width=\"6\"><texture textureId=\"lit\"/>") + c.centre + "</TentenakiControl>");
        EXPECT_TRUE(checks::Logged(c.report)) << testing_support::ReadLog();
        EXPECT_EQ(faulty->GetCentre().x, 3);
        EXPECT_EQ(faulty->GetCentre().y, 2);
        faulty->Update(0.05f);
        EXPECT_TRUE(AtRest(faulty->GetGrid(), 3, 2));
    }
}

// A decoration whose file lacks its "texture" names it once and draws
// nothing, and its updates go on.
TEST_F(DecorationControlsTest, WithoutItsTextureADecorationIsNamedAndDrawsNothing)
{
    // This file name is the one that must appear in each missing-texture report.
    const std::string file = "ui/decorations_without_a_texture.xml";
    // The XML carries every attribute any of the six kinds reads, so only the missing texture
    // differs between kinds.
    for (const std::string kind : {"LampsControl", "GirlandsControl", "PumkinEyesControl", "WaterPlantNewControl",
             "TentenakiControl", "ContrajurControl"}) {
        SCOPED_TRACE(kind);
        const std::string xml = "<" + kind +
                                "><texture textureId=\"lit\" timescale=\"1\" cols=\"4\" maxShift=\"2\" "
                                "timescale_tolight=\"1\" timescale_todark=\"1\"/><position x=\"100\" y=\"100\"/>"
                                "<center x=\"2\" y=\"2\"/></" +
                                kind + ">";
        // ParseWithout drops the "texture" element, yet the factory still returns a control.
        HardPointer<Control> control =
            ControlFactory::CreateControl(WeakPointer<Control>(), ParseWithout(file, xml, "texture"));
        ASSERT_TRUE(control != NULL);
        // Ten updates must run without a texture.
        for (int i = 0; i < 10; ++i) {
            control->Update(0.1f);
        }
        BeginFrame();
        control->Draw();
        // Nothing is drawn: the blend mode is 0 and the pixel at 150,150, inside the position
        // 100,100, stays black.
        EXPECT_EQ(Render::device.GetBlendMode(), 0);
        EndFrame();
        EXPECT_EQ(ReadPixelAt(150, 150), (Rgb{0, 0, 0}));
        EXPECT_EQ(NamedAsMissing(file, kind, "texture"), 1u) << testing_support::ReadLog();
    }
    // Six ERROR lines, one per kind, so repeated updates and draws report nothing more.
    EXPECT_EQ(checks::CountOf(testing_support::ReadLog(), "ERROR"), 6u) << testing_support::ReadLog();
}

} // namespace
} // namespace aquarium_test
