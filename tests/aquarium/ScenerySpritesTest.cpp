// The tank's living scenery: the sprite kinds as the background builds them
// from its template, their motion rules and their bad data.
#include "AquariumTestSupport.h"

#include "Utilites/Random.h"
#include "aquarium/GlowSprites.h"
#include "aquarium/MeshSprites.h"
#include "aquarium/WanderingSprites.h"
#include "aquarium/ZOrderBackground.h"
#include "controls/ControlContainer.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"

#include <cmath>
#include <functional>

namespace aquarium_test {
namespace {

// Adds a pointer container to the base fixture. Tests move the mouse only through it, and sprites
// that watch the pointer react to those moves.
class ScenerySpritesTest : public AquariumTest {
protected:
    void SetUp() override
    {
        AquariumTest::SetUp();
        // The container is built from a template with one child list; this file uses it only to
        // receive OnMouseMove.
        _pointer.reset(new ControlContainer(Element("<ControlContainer><FixedChildrenListControl/></ControlContainer>")));
        // Parks the pointer far off screen, so every test starts with it away from any sprite
        // until it moves it.
        MovePointer(-1000, -1000);
    }

    void TearDown() override
    {
        // Released before the base teardown, the reverse of the order in SetUp.
        _pointer.reset();
        AquariumTest::TearDown();
    }

    void MovePointer(int x, int y) { _pointer->OnMouseMove(x, y); }

    // The background of one layer with the elements.
    void Load(ZOrderBackground& background, const std::string& elements)
    {
        // Each Load registers the same template name again, so the registration from an earlier
        // call in the same test is removed first.
        TemplateLib::UnregisterTemplate("1 Background");
        // All the elements go into a single layer. The fog colour is black, the same black the
        // pixel checks expect where nothing is drawn.
        TemplateLib::RegisterTemplate("1 Background",
            Element("<background fogColor=\"#000000\" tank=\".tankId.\"><layer>" + elements + "</layer></background>"));
        background.LoadBackground("1");
    }

    // Reads every vertex column by column: (columns + 1) × (rows + 1) of them, since node indices
    // run up to GetColumns and GetRows inclusive. PeekMesh hands out a const mesh, and GetVertex
    // is called through a non-const pointer.
    static std::vector<FPoint> Vertices(const SwayingMesh& grid)
    {
        std::vector<FPoint> vertices;
        Render::TextureMesh* mesh = const_cast<Render::TextureMesh*>(grid.PeekMesh());
        // With no mesh the outer loop never runs, so the result is empty.
        for (int i = 0; mesh != nullptr && i <= mesh->GetColumns(); ++i) {
            for (int j = 0; j <= mesh->GetRows(); ++j) {
                vertices.push_back(mesh->GetVertex(i, j));
            }
        }
        return vertices;
    }

    // Equal up to the rounding of an angle taken back by a full turn and the
    // radius of a still node, which the random draw leaves up to 0.001 below
    // its bounds.
    static bool Same(const std::vector<FPoint>& a, const std::vector<FPoint>& b)
    {
        // Lists of different length never match, for example a grid that lost its mesh against one
        // that has it.
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            // A vertex at x 10.0015 against 10.0 passes; one at 10.003 fails.
            if (std::fabs(a[i].x - b[i].x) > 2e-3f || std::fabs(a[i].y - b[i].y) > 2e-3f) {
                return false;
            }
        }
        return true;
    }

    // Each call fetches the "lit" texture, which every sprite built directly in these tests takes
    // as its picture.
    UsingPointer<Render::Texture> Lit() { return ResourceManager::GetTexture("lit"); }

    std::unique_ptr<ControlContainer> _pointer;
};

// Every kind is built by its element name from the element and the layer's
// fallback, draws at its place and leaves the device's blend mode normal.
TEST_F(ScenerySpritesTest, EveryKindIsBuiltFromItsElementAndDrawsAtItsPlace)
{
    // probeX -1 skips the pixel check, as for Prizrak. Every other case names a pixel that its
    // sprite must colour.
    struct Case {
        const char* element;
        int probeX;
        int probeY;
    };
    // Most sprites sit at (100, 100) and are probed at (150, 150). MovingThing has no position and
    // is probed at (20, 50), and WalkingShadow at its single spline point (200, 200).
    const Case cases[] = {
        {"<UnderWaterLight minAlpha=\"255\" maxAlpha=\"255\" timeScale=\"1\" x=\"100\" y=\"100\"/>", 150, 150},
        {"<CristmasSmallLamp x=\"100\" y=\"100\"/>", 150, 150},
        {"<MovingThing timescale=\"0\" trPointX=\"0\" trPointY=\"0\"/>", 20, 50},
        {"<waterplant x=\"100\" y=\"100\"/>", 150, 150},
        {"<shadow x=\"100\" y=\"100\"/>", 150, 150},
        {"<tentenaki x=\"100\" y=\"100\"/>", 150, 150},
        {"<parus x=\"100\" y=\"100\"/>", 150, 150},
        {"<Bridge colls=\"5\" rows=\"4\" timeScale=\"1\" maxShift=\"4\" x=\"100\" y=\"100\"/>", 150, 150},
        {"<contrajur cols=\"8\" x=\"100\" y=\"100\"/>", 150, 150},
        {"<ChristmasMeshLamps meshId=\"lit\" tx=\"0\" ty=\"0\" timeScale=\"1\" x=\"100\" y=\"100\"/>", 150, 150},
        {"<Prizrak x=\"100\" y=\"100\"/>", -1, -1},
        {"<WalkingShadow texture=\"lit\" timeScale=\"0\"><spline><point x=\"200\" y=\"200\"/></spline>"
         "<alpha><value val=\"1\"/></alpha></WalkingShadow>", 200, 200},
        {"<spriteVariable name=\"1 Dno\" x=\"100\" y=\"100\"/>", 150, 150},
        {"<SpriteRolShowVariable name=\".tankId. Dno2\" maskId=\"white\" x=\"100\" y=\"100\"/>", 150, 150},
    };
    // Stored before any case loads; the spriteVariable case names the key "1 Dno" as it stands.
    PermanentStorage::SetLocalInt("1 Dno", 1);
    PermanentStorage::SetLocalInt("1 Dno2", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // A fresh background per case, so the layer holds only that case's sprite.
        ZOrderBackground background;
        // def_layer_params wraps the element and supplies textureId "lit" and shift 2, which most
        // elements here do not set themselves.
        Load(background, std::string("<def_layer_params textureId=\"lit\" shift=\"2\">") + c.element +
                             "</def_layer_params>");
        // Exactly one main sprite shows that the element name was recognised and built.
        ASSERT_EQ(background.GetLayers().at(0).mainSprites.size(), 1u);
        // One 0.05 s update before drawing gives time-driven sprites a state to draw.
        background.UpdateBackground(0.05f);
        BeginFrame();
        background.DrawPlain();
        // Read while the frame is still open, right after the sprite drew.
        EXPECT_EQ(Render::device.GetBlendMode(), 0);
        EndFrame();
        if (c.probeX >= 0) {
            Rgb probe = ReadPixelAt(c.probeX, c.probeY);
            // Any colour but black passes; the exact colour differs by sprite.
            EXPECT_FALSE(probe == (Rgb{0, 0, 0})) << probe;
        }
    }
    // No case may log anything, so a rejected attribute in any element fails here.
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ScenerySpritesTest, TheEyesOpenAtOnePerSecondNearThePointerAndCloseAtTwoAway)
{
    // At (100, 100), with the pointer at (150, 180), the eyes count as near.
    HelloweenEyes eyes(Lit());
    eyes.SetPosition(100, 100);
    MovePointer(150, 180);
    // Held from here on, whatever the random wait: it restarts only closed
    // eyes.
    eyes.Update(0.0f);
    // Two quarter seconds at one per second: the phase goes 0 → 0.25 → 0.5.
    eyes.Update(0.25f);
    eyes.Update(0.25f);
    EXPECT_EQ(eyes.GetState(), HelloweenEyes::HELD);
    EXPECT_FLOAT_EQ(eyes.GetPhase(), 0.5f);
    // The alpha follows ease(0.5, 0.2, 0.2), not the phase itself.
    EXPECT_FLOAT_EQ(eyes.GetAlpha(), ease(0.5f, 0.2f, 0.2f));
    MovePointer(100, 201);
    eyes.Update(0.1f);
    EXPECT_EQ(eyes.GetState(), HelloweenEyes::CLOSING) << "the first frame away only lets go";
    EXPECT_FLOAT_EQ(eyes.GetPhase(), 0.5f);
    eyes.Update(0.1f);
    // Closing at two per second: 0.5 − 0.1 × 2 = 0.3.
    EXPECT_FLOAT_EQ(eyes.GetPhase(), 0.3f);
    eyes.Update(0.1f);
    // Two more 0.1 s steps would take 0.3 below 0; the eyes end CLOSED with an alpha of exactly 0.
    eyes.Update(0.1f);
    EXPECT_EQ(eyes.GetState(), HelloweenEyes::CLOSED);
    EXPECT_EQ(eyes.GetAlpha(), 0.0f);
    // At the picture's reach the pointer is near; a wait that ran out
    // meanwhile may first start the eyes opening.
    MovePointer(200, 100);
    // Two 2 s steps: one may go to starting the opening, and the other at one per second would
    // carry the phase far past 1.
    eyes.Update(2.0f);
    eyes.Update(2.0f);
    EXPECT_EQ(eyes.GetState(), HelloweenEyes::HELD);
    EXPECT_FLOAT_EQ(eyes.GetPhase(), 1.0f) << "the phase stops at 1";
}

// Settings that would stand still, divide by zero or make no colours.
TEST_F(ScenerySpritesTest, DegenerateSettingsGiveStillOrEmptySprites)
{
    // With a last argument of 0, a full second of 0.05 s updates must leave the angle at -10.
    MovingThing still(Lit(), 10, 10, 0.0f);
    for (int i = 0; i < 20; ++i) {
        still.Update(0.05f);
    }
    EXPECT_FLOAT_EQ(still.GetAngle(), -10.0f);

    // A second argument of 0 gives an empty mote list, so drawing leaves (50, 50) black.
    DustInLight none(Lit(), 1.0f, 0, 0, 100, 0, 100);
    none.Update(0.05f);
    BeginFrame();
    none.Draw();
    EndFrame();
    EXPECT_TRUE(none.GetMotes().empty());
    EXPECT_EQ(ReadPixelAt(50, 50), (Rgb{0, 0, 0}));

    // A first argument of 0 must not make the mote phases infinite or NaN. Both x bounds are 10.
    DustInLight frozen(Lit(), 0.0f, 50, 10, 10, 0, 100);
    for (const DustInLight::Mote& mote : frozen.GetMotes()) {
        EXPECT_TRUE(std::isfinite(mote.phase));
        EXPECT_GE(mote.phase, 0.0f);
        EXPECT_LT(mote.phase, 1.2f);
        EXPECT_NEAR(mote.x, 10.0f, 0.001f) << "min x equal to max x places every mote there";
    }
    // Neither degenerate setting may log a report.
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// Light columns flicker within 102..255 at any frame rate.
TEST_F(ScenerySpritesTest, LightColumnsStayWithinTheirAlphaRange)
{
    // Six columns give nodes 0..6 across and 0..1 down, the ranges the loops below cover.
    Contrajur columns(Lit(), 6);
    const Render::TextureMesh* mesh = columns.GetGrid().PeekMesh();
    ASSERT_NE(mesh, nullptr);
    for (int frame = 0; frame < 400; ++frame) {
        // Every third frame lasts 0.09 s and the rest 0.01 s: 134 long and 266 short frames, about
        // 14.7 s in all.
        columns.Update(frame % 3 == 0 ? 0.09f : 0.01f);
        for (int i = 0; i <= 6; ++i) {
            for (int j = 0; j <= 1; ++j) {
                // Checked after every frame, so a single alpha outside 102..255 fails at once.
                int alpha = const_cast<Render::TextureMesh*>(mesh)->GetAlpha(i, j);
                ASSERT_GE(alpha, 102);
                ASSERT_LE(alpha, 255);
            }
        }
    }
}

// Nodes that must not move: a bridge without inner nodes, the foot of a
// plant, the middle of the tentacles, every node at shift 0; and a frame of
// more than 0.1 s turns no sway.
TEST_F(ScenerySpritesTest, StillNodesStayAndLongFramesTurnNoSway)
{
    // stillNodes are grid indices whose vertex must end at GetPoint for that node. allStill says
    // whether the whole grid must end where the first update left it.
    struct Case {
        const char* name;
        std::function<MeshSprite*()> make;
        std::vector<std::pair<int, int>> stillNodes;
        bool allStill;
    };
    UsingPointer<Render::Texture> lit = Lit();
    // Each maker returns a fresh sprite, so no case shares state. A float argument of 0 builds the
    // still variants, and a 2 x 2 bridge has no inner node.
    const std::vector<Case> cases = {
        {"bridge 2 x 2", [&] { return new Bridge(lit, 20.0f, 1.0f, 2, 2); }, {}, true},
        {"plant", [&] { return new Waterplant(lit, 8.0f); }, {{0, 0}, {1, 0}, {2, 0}}, false},
        {"tentacles", [&] { return new Tentenaki(lit, 8.0f); }, {{2, 2}}, false},
        {"still plant", [&] { return new Waterplant(lit, 0.0f); }, {}, true},
        {"still tentacles", [&] { return new Tentenaki(lit, 0.0f); }, {}, true},
        {"still sail", [&] { return new Parus(lit, 0.0f); }, {}, true},
        {"still crumbs", [&] { return new Kroshki(lit, 0.0f); }, {}, true},
        {"sail", [&] { return new Parus(lit, 5.0f); }, {{0, 0}, {2, 2}}, false},
        {"crumbs", [&] { return new Kroshki(lit, 5.0f); }, {}, false},
        {"bridge", [&] { return new Bridge(lit, 20.0f, 1.0f, 4, 5); }, {{0, 0}, {4, 1}}, false},
        {"lamps", [&] { return new ChristmasMeshLamps(lit, lit, 1.0f, 0.0f, 0.0f); }, {{0, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The HardPointer owns the new sprite for this pass of the loop.
        HardPointer<MeshSprite> sprite(c.make());
        const Render::TextureMesh* mesh = sprite->GetGrid().PeekMesh();
        ASSERT_NE(mesh, nullptr);
        // The first 0.05 s update sets the baseline that both checks compare against.
        sprite->Update(0.05f);
        std::vector<FPoint> settled = Vertices(sprite->GetGrid());
        // A 0.5 s frame is longer than 0.1 s, so no node may move.
        sprite->Update(0.5f);
        EXPECT_TRUE(Same(Vertices(sprite->GetGrid()), settled)) << "a long frame";
        // Twenty ordinary frames, one second in all, to give any swaying sprite time to move off
        // the baseline.
        for (int i = 0; i < 20; ++i) {
            sprite->Update(0.05f);
        }
        std::vector<FPoint> moved = Vertices(sprite->GetGrid());
        // Compared with allStill, so the check works both ways: a still sprite must not move, and
        // a swaying one must.
        EXPECT_EQ(Same(moved, settled), c.allStill);
        for (const std::pair<int, int>& node : c.stillNodes) {
            FPoint vertex = const_cast<Render::TextureMesh*>(mesh)->GetVertex(node.first, node.second);
            // The vertex read through the non-const mesh is compared with the point GetPoint gives
            // for the same node.
            FPoint rest = mesh->GetPoint(node.first, node.second);
            EXPECT_NEAR(vertex.x, rest.x, 2e-3) << node.first << ", " << node.second;
            EXPECT_NEAR(vertex.y, rest.y, 2e-3) << node.first << ", " << node.second;
        }
    }
}

// Grid sizes from the data: below 1 nothing is drawn, a huge one is cut;
// both are reported by name.
TEST_F(ScenerySpritesTest, BadGridSizesAreReportedAndCut)
{
    // columns is the expected column count of the mesh; 0 also stands for no mesh at all.
    struct Case {
        const char* element;
        const char* report;
        int columns;
    };
    // 1000000 columns are cut to 63. Counting the edge node, that makes the 64 nodes a side the
    // report names.
    const Case cases[] = {
        {"<Bridge colls=\"0\" rows=\"3\"/>", "Bridge: \"colls\" 0 is below 1; nothing is drawn", 0},
        {"<Bridge colls=\"1000000\" rows=\"3\"/>", "Bridge: \"colls\" 1000000 makes more than 64 nodes a side", 63},
        {"<Bridge colls=\"3\" rows=\"-2\"/>", "Bridge: \"rows\" -2 is below 1; nothing is drawn", 0},
        {"<contrajur cols=\"0\"/>", "contrajur: \"cols\" 0 is below 1; nothing is drawn", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // Cleared per case, so Logged sees only the report for this element.
        testing_support::ClearLog();
        ZOrderBackground background;
        // The layer defaults supply the picture, timeScale and maxShift, so the element carries
        // only its sizes.
        Load(background, std::string("<def_layer_params textureId=\"lit\" timeScale=\"1\" maxShift=\"3\">") +
                             c.element + "</def_layer_params>");
        EXPECT_TRUE(checks::Logged(c.report)) << testing_support::ReadLog();
        const HardPointer<BaseSprite>& sprite = background.GetLayers().at(0).mainSprites.at(0);
        // A missing mesh counts as 0 columns, so the below-1 cases compare against 0.
        const Render::TextureMesh* mesh = sprite.DynamicCast<MeshSprite>()->GetGrid().PeekMesh();
        EXPECT_EQ(mesh != nullptr ? mesh->GetColumns() : 0, c.columns);
        // Updating and drawing a sprite whose mesh is missing or cut must still run through.
        background.UpdateBackground(0.05f);
        BeginFrame();
        background.DrawPlain();
        EndFrame();
    }
}

TEST_F(ScenerySpritesTest, SnowSettlesInsideItsPolygon)
{
    ZOrderBackground background;
    // The first SnowLight has a 200 × 200 square from (100, 100) to (300, 300) and countP 50. The
    // second has an empty points list and is skipped, so only one sprite remains.
    Load(background, "<SnowLight><texture textureId=\"white\"/><points><point x=\"100\" y=\"100\"/>"
                     "<point x=\"300\" y=\"100\"/><point x=\"300\" y=\"300\"/><point x=\"100\" y=\"300\"/></points>"
                     "<attributes timeScale=\"1\" countP=\"50\"/></SnowLight>"
                     "<SnowLight><texture textureId=\"white\"/><points/><attributes timeScale=\"1\" countP=\"5\"/>"
                     "</SnowLight>");
    EXPECT_TRUE(checks::Logged("SnowLight without a \"points\"/\"point\": skipped"));
    ASSERT_EQ(background.GetLayers().at(0).mainSprites.size(), 1u);
    SnowLight& snow = *background.GetLayers()[0].mainSprites[0].DynamicCast<SnowLight>();
    // A point on an edge counts that edge: on the edges facing the far
    // point (10000, 10000) it is inside.
    EXPECT_TRUE(snow.IsInside(150, 300)) << "on the upper edge";
    EXPECT_TRUE(snow.IsInside(300, 150)) << "on the right edge";
    EXPECT_TRUE(snow.IsInside(150, 220));
    // One unit left of the square's left edge, at mid height.
    EXPECT_FALSE(snow.IsInside(99, 200));
    // One unit past the y 300 edge, which itself counts as inside.
    EXPECT_FALSE(snow.IsInside(150, 301));
    // A square over its bounding box: every new flake is inside, so after
    // a frame no flake is dead unless its life ran out.
    for (int i = 0; i < 3; ++i) {
        snow.Update(0.05f);
    }
    int live = 0;
    // Dead flakes are left out; each live flake must lie inside the square.
    for (const SnowLight::Flake& flake : snow.GetFlakes()) {
        if (!flake.dead) {
            EXPECT_TRUE(snow.IsInside(flake.x, flake.y));
            ++live;
        }
    }
    // More than 40 of the 50 flakes must be alive after 0.15 s.
    EXPECT_GT(live, 40);
    BeginFrame();
    snow.Draw();
    // Snow must also leave the blend mode normal after drawing.
    EXPECT_EQ(Render::device.GetBlendMode(), 0);
    EndFrame();
}

TEST_F(ScenerySpritesTest, TheGhostFleesThePointerAndComesBackFadedIn)
{
    // Fixed at (300, 300); where it drifts to is read from GetOffset.
    Prizrak ghost(Lit());
    ghost.SetPosition(300, 300);
    // Two seconds of drawn frames bring it to DRIFTING with an alpha of at least 140.
    for (int i = 0; i < 40; ++i) {
        ghost.Update(0.05f);
        BeginFrame();
        ghost.Draw();
        EndFrame();
    }
    EXPECT_EQ(ghost.GetState(), Prizrak::DRIFTING);
    EXPECT_GE(ghost.GetAlpha(), 140.0f);
    FPoint at = ghost.GetOffset();
    // Puts the pointer 50 units right of and below the ghost's current place (position plus
    // offset), close enough to make it flee.
    MovePointer(300 + static_cast<int>(at.x) + 50, 300 + static_cast<int>(at.y) + 50);
    ghost.Update(0.05f);
    EXPECT_EQ(ghost.GetState(), Prizrak::FLEEING);
    float fled = 0.0f;
    // Bounded at 2 s, so a ghost that never leaves FLEEING cannot hang the test.
    while (ghost.GetState() == Prizrak::FLEEING && fled < 2.0f) {
        ghost.Update(0.05f);
        fled += 0.05f;
        EXPECT_LE(ghost.GetAlpha(), 198.0f);
    }
    // About 1.05 s of fleeing, give or take one 0.05 s frame.
    EXPECT_NEAR(fled, 1.05f, 0.06f);
    EXPECT_EQ(ghost.GetState(), Prizrak::REAPPEARING) << "the pointer is ignored while it flees";
    // Half a second into REAPPEARING, the alpha stands near 70.
    ghost.Update(0.5f);
    EXPECT_NEAR(ghost.GetAlpha(), 70.0f, 0.5f);
    // Another 0.55 s, 1.05 s after it reappeared, and it drifts again.
    ghost.Update(0.55f);
    EXPECT_EQ(ghost.GetState(), Prizrak::DRIFTING);
}

// Snow whose element lacks its picture or its attributes names what is
// missing once and shows no flake.
TEST_F(ScenerySpritesTest, SnowWithoutItsPictureOrItsAttributesIsNamedAndShowsNothing)
{
    // The same square as in the snow test above.
    const std::string points = "<points><point x=\"100\" y=\"100\"/><point x=\"300\" y=\"100\"/>"
                               "<point x=\"300\" y=\"300\"/><point x=\"100\" y=\"300\"/></points>";
    ZOrderBackground background;
    // The first SnowLight lacks its texture and the second its attributes.
    Load(background, "<SnowLight>" + points + "<attributes timeScale=\"1\" countP=\"50\"/></SnowLight>" +
                         "<SnowLight><texture textureId=\"white\"/>" + points + "</SnowLight>");
    // Both are still built, unlike a snow with empty points.
    ASSERT_EQ(background.GetLayers().at(0).mainSprites.size(), 2u);
    SnowLight& unseen = *background.GetLayers()[0].mainSprites[0].DynamicCast<SnowLight>();
    SnowLight& none = *background.GetLayers()[0].mainSprites[1].DynamicCast<SnowLight>();
    // Without attributes there is no flake at all, even before any update.
    EXPECT_TRUE(none.GetFlakes().empty());
    for (int i = 0; i < 3; ++i) {
        unseen.Update(0.05f);
        none.Update(0.05f);
    }
    BeginFrame();
    unseen.Draw();
    none.Draw();
    EndFrame();
    // The middle of the square stays black: the first has flakes but no picture, and the second
    // has no flakes.
    EXPECT_EQ(ReadPixelAt(200, 200), (Rgb{0, 0, 0}));
    // Each missing part is named exactly once for the file.
    EXPECT_EQ(NamedAsMissing("test.xml", "SnowLight", "texture"), 1u) << testing_support::ReadLog();
    EXPECT_EQ(NamedAsMissing("test.xml", "SnowLight", "attributes"), 1u) << testing_support::ReadLog();
}

} // namespace
} // namespace aquarium_test
