/*
 * Tests frame animations read from <Animations> sections: texture sets named by frame number, a
 * sheet cut into cells, subsets and joins of other animations, and packed frames with a side
 * table. The fixture registers the resource sections and creates the device before each test.
 * TearDown clears the Animations, Sounds and Music readers again. Play drives an AnimationService
 * in 0.02 s steps and collects the frames it shows. WriteFrames writes pictures that differ only
 * in width, so a frame is told apart by its rectangle width. NativeTextureLoader::GetCurrentLoaded
 * shows that texture memory is held only while an animation is in use.
 */
#include "ResourceTestSupport.h"

#include "Utilites/UsingPointer.h"
#include "controls/AnimationService.h"
#include "controls/Animations.h"
#include "controls/ResourceSections.h"
#include "render/LoadScreen.h"
#include "render/NativeTextureLoader.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Render;
using resource_test::ResourceTest;
using texture_test::Rgb;

namespace {

class FrameAnimationTest : public ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        RegisterResourceSections();
        CreateDevice(false);
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        // Drops the section readers so the next test starts without them.
        for (const char* section : {"Animations", "Sounds", "Music"}) {
            ResourceManager::SetSectionReader(section, nullptr);
        }
        ResourceTest::TearDown();
    }

    // Frame numbers shown by a service of the animation over n updates of one
    // frame time (50 frames a second).
    std::vector<int> Play(const std::string& id, int mode, int updates)
    {
        AnimationService service(ResourceManager::FindAnimation(id));
        service.SetPlayMode(mode);
        // The frame before any update comes first, so the result holds updates + 1 entries.
        std::vector<int> shown{service.GetCurrentFrame()};
        for (int i = 0; i < updates; ++i) {
            service.Update(0.02f);
            shown.push_back(service.GetCurrentFrame());
        }
        return shown;
    }

    // A picture of the given width, 10 high, for frames told apart by size.
    void WriteFrames(const std::vector<std::pair<std::string, int>>& frames)
    {
        for (const auto& [name, width] : frames) {
            WritePng(name, resource_test::CoordinatePicture(width, 10));
        }
    }
};

// These texture attributes are shared by every animation here; the tests check that memory is
// loaded only while an animation is held.
const char* const TEXTURE = "upload=\"refcount\" storage=\"disk-preload\" filter=\"point\"";

TEST_F(FrameAnimationTest, ATextureSetNamesItsFramesByPaddedNumbers)
{
    WriteFrames({{"fish00.png", 10}, {"fish05.png", 20}, {"fish10.png", 30}});
    int steps = 0;
    // Counts load-screen steps; the section is expected to take exactly one.
    Core::SetLoadScreenHook([&steps] { ++steps; });
    Load(std::string("<Resources><Animations><TextureSetAnimation id=\"fish\" start=\"0\" step=\"5\" count=\"3\">"
                     "<texture path=\"fish[frameId].png\" ") +
         TEXTURE + "/></TextureSetAnimation></Animations></Resources>");
    Core::SetLoadScreenHook(nullptr);
    EXPECT_EQ(steps, 1);
    // Loading the section alone loads no texture memory.
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
    {
        UsingPointer<Animation> fish = ResourceManager::GetAnimation("fish");
        ASSERT_EQ(fish->GetFrameCount(), 3);
        // Three frames of 10, 20 and 30 by 10 pixels at 4 bytes each: 60 * 10 * 4 = 2400 bytes.
        EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), (10 + 20 + 30) * 10 * 4);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(fish->GetFrame(i)->GetRectangle().width, 10 * (i + 1));
        }
        // Frame index -1 names the last frame, the 30 wide one.
        UsingPointer<Texture> last = ResourceManager::GetTexture("animation_frame:fish;-1");
        EXPECT_EQ(last->GetRectangle().width, 30);
    }
    // The pointers above are released at the closing brace, so nothing stays loaded.
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
    EXPECT_FALSE(checks::Logged("ERROR"));
}

// Frames from the top row first: frame 4 of a 256 x 128 picture in 64 x 64
// cells is the bottom-left cell.
TEST_F(FrameAnimationTest, OneTextureIsCutRowByRowFromTheTop)
{
    // A 256 x 128 sheet holds 4 x 2 = 8 cells of 64, so 'tooMany' asking for 9 is reported.
    WritePng("sheet.png", resource_test::CoordinatePicture(256, 128));
    Load(std::string("<Resources><Animations>"
                     "<OneTextureAnimation id=\"cells\" frameWidth=\"64\" frameHeight=\"64\" count=\"6\">"
                     "<texture path=\"sheet.png\" ") +
         TEXTURE +
         "/></OneTextureAnimation>"
         "<OneTextureAnimation id=\"tooMany\" frameWidth=\"64\" frameHeight=\"64\" count=\"9\">"
         "<texture path=\"sheet.png\" " +
         TEXTURE + "/></OneTextureAnimation></Animations></Resources>");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: i == count"));
    {
        AnimationService service(ResourceManager::FindAnimation("cells"));
        service.SetCurrentFrame(4);
        BeginFrame();
        service.DrawInRect(0, 0, 64, 64);
        // The expected colours carry the sheet's coordinates: frame 4 begins at (0, 0) and frame
        // 1, the second cell, at (64, 64).
        EXPECT_EQ(PixelAt(0, 0), (Rgb{0, 0, 200}));
        EXPECT_EQ(PixelAt(63, 63), (Rgb{63, 63, 200}));
        service.SetCurrentFrame(1);
        service.DrawInRect(100, 0, 64, 64);
        EXPECT_EQ(PixelAt(100, 0), (Rgb{64, 64, 200}));
        EndFrame();
    }
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
}

TEST_F(FrameAnimationTest, PlayModesGiveTheirFrameSequences)
{
    WriteFrames({{"f0.png", 4}, {"f1.png", 4}, {"f2.png", 4}, {"f3.png", 4}});
    Load(std::string("<Resources><Animations><TextureSetAnimation id=\"four\" start=\"0\" step=\"1\" count=\"4\">"
                     "<texture path=\"f[frameId].png\" ") +
         TEXTURE + "/></TextureSetAnimation></Animations></Resources>");
    // Mode 0 stops on the last frame, 2 runs back and stops on 0, 4 loops and 6 swings back and
    // forth.
    EXPECT_EQ(Play("four", 0, 5), (std::vector<int>{0, 1, 2, 3, 3, 3}));
    EXPECT_EQ(Play("four", 2, 7), (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 0}));
    EXPECT_EQ(Play("four", 4, 6), (std::vector<int>{0, 1, 2, 3, 0, 1, 2}));
    EXPECT_EQ(Play("four", 6, 8), (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1, 2}));

    AnimationService looped(ResourceManager::FindAnimation("four"));
    looped.SetPlayMode(4);
    // A large step advances several frames; a pause of a million loops is
    // over at once.
    looped.Update(0.061f);
    // 0.061 s is three frame times of 0.02 plus a remainder, so frame 0 moves to frame 3.
    EXPECT_EQ(looped.GetCurrentFrame(), 3);
    looped.Update(80000.0f);
    EXPECT_TRUE(0 <= looped.GetCurrentFrame() && looped.GetCurrentFrame() <= 3);
    // A copy plays on from the same frame and holds the animation too.
    AnimationService copy(looped);
    EXPECT_EQ(copy.GetCurrentFrame(), looped.GetCurrentFrame());
    // Two services hold the animation, looped and its copy; the services made by Play are already
    // gone.
    EXPECT_EQ(ResourceManager::FindAnimation("four")->GetReferenceCount(), 2);
    EXPECT_FALSE(checks::Logged("ERROR"));

    // Below 1 frame a second is refused; dt 0 and an unknown mode are reported.
    AnimationService service(ResourceManager::FindAnimation("four"));
    // 0.5 frames a second is refused and the 0.02 s rate stays, so the next update shows frame 1.
    service.SetFrameRate(0.5f);
    EXPECT_TRUE(checks::Logged("0 < oneFrameTime && oneFrameTime <= 1"));
    service.Update(0.02f);
    EXPECT_EQ(service.GetCurrentFrame(), 1);
    testing_support::ClearLog();
    service.Update(0.0f);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: dt > 0"));
    service.SetPlayMode(3);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));
    // Frame 4 lies outside 0 .. 3, so it is reported and the frame stays at 1.
    service.SetCurrentFrame(4);
    EXPECT_TRUE(checks::Logged("_firstFrame <= frame && frame <= _lastFrame"));
    EXPECT_EQ(service.GetCurrentFrame(), 1);

    VariableSpeedAnimationService faster(ResourceManager::FindAnimation("four"), 10.0f);
    faster.Update(0.1f, 30.0f);
    EXPECT_EQ(faster.GetCurrentFrame(), 2);
}

TEST_F(FrameAnimationTest, SubsetsAndJoinsShowFramesOfOtherAnimations)
{
    WriteFrames({{"f0.png", 10}, {"f1.png", 20}, {"f2.png", 30}, {"f3.png", 40}});
    Load(std::string("<Resources><Animations><TextureSetAnimation id=\"four\" start=\"0\" step=\"1\" count=\"4\">"
                     "<texture path=\"f[frameId].png\" ") +
         TEXTURE +
         "/></TextureSetAnimation>"
         "<SubsetAnimation id=\"middle\" base=\"four\" start=\"1\" count=\"2\"/>"
         "<CutJoinAnimation id=\"joined\"><part base=\"four\" start=\"3\" count=\"1\"/>"
         "<part base=\"middle\" start=\"0\" count=\"2\"/></CutJoinAnimation>"
         "<SubsetAnimation id=\"four\" base=\"four\" start=\"0\" count=\"1\"/>"
         "<Unknown id=\"odd\"/></Animations></Resources>");
    // The second 'four' definition is refused as a duplicate, and the unknown element type creates
    // nothing.
    EXPECT_TRUE(checks::Logged("Animation 'four' already loaded"));
    EXPECT_TRUE(checks::Logged("Animation 'odd' not created"));
    testing_support::ClearLog();
    {
        UsingPointer<Animation> middle = ResourceManager::GetAnimation("middle");
        EXPECT_EQ(middle->GetFrameCount(), 2);
        // 'middle' is frames 1 and 2 of 'four', so its frame 1 is f2, 30 wide.
        EXPECT_EQ(middle->GetFrame(1)->GetRectangle().width, 30);
        UsingPointer<Animation> joined = ResourceManager::GetAnimation("joined");
        ASSERT_EQ(joined->GetFrameCount(), 3);
        // 'joined' is frame 3 of 'four' (40 wide) followed by both frames of 'middle' (20 and 30),
        // three frames in all.
        EXPECT_EQ(joined->GetFrame(0)->GetRectangle().width, 40);
        EXPECT_EQ(joined->GetFrame(2)->GetRectangle().width, 30);
        // A frame out of range is reported and draws nothing.
        EXPECT_FALSE(joined->GetFrame(3));
        EXPECT_TRUE(checks::Logged("0 <= index && index < (int)_using.size()"));
        AnimationService service(ResourceManager::FindAnimation("joined"));
        BeginFrame();
        service.DrawInRect(0, 0, 40, 10);
        // The first frame is 40 wide, so x = 39 is its right edge.
        EXPECT_EQ(PixelAt(39, 0), (Rgb{39, 0, 200}));
        EndFrame();
    }
    // The join keeps no base in use after it began, and nothing is loaded
    // once no one holds an animation.
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
}

// Packed frames: the table beside the picture places each frame's rectangle
// (measured from the top) inside a frame of the common size.
TEST_F(FrameAnimationTest, PackedFramesAreTheirRectanglesInTransparentFrames)
{
    WritePng("packed.png", resource_test::CoordinatePicture(64, 32));
    Write("packed.xml", "<frames count=\"2\" frameWidth=\"20\" frameHeight=\"20\">"
                        "<frame x=\"0\" y=\"0\" width=\"10\" height=\"8\" innerX=\"2\" innerY=\"1\"/>"
                        "<frame x=\"10\" y=\"4\" width=\"16\" height=\"16\" innerX=\"0\" innerY=\"0\"/></frames>");
    Load(std::string("<Resources><Animations><PackedOneTextureAnimation id=\"packed\"><texture path=\"packed.png\" ") +
         TEXTURE + "/></PackedOneTextureAnimation></Animations></Resources>");
    UsingPointer<Animation> packed = ResourceManager::GetAnimation("packed");
    ASSERT_EQ(packed->GetFrameCount(), 2);
    UsingPointer<Texture> first = packed->GetFrame(0);
    EXPECT_TRUE(first->GetRectangle().IsEqualToHW(Rect(0, 0, 20, 20)));
    // The inner rectangle is measured from the bottom: frame height 20 - innerY 1 - height 8 = 11.
    EXPECT_TRUE(first->GetInnerRect().IsEqualToHW(Rect(2, 11, 10, 8)));
    BeginFrame();
    first->Draw(0, 0);
    // The picture's top-left rectangle: rows 24 .. 31 from its bottom.
    EXPECT_EQ(PixelAt(2, 11), (Rgb{0, 24, 200}));
    EXPECT_EQ(PixelAt(11, 18), (Rgb{9, 31, 200}));
    // Outside the inner rectangle the frame is transparent and leaves the black background.
    EXPECT_EQ(PixelAt(1, 11), (Rgb{0, 0, 0}));
    EndFrame();
    EXPECT_FALSE(checks::Logged("ERROR"));
}

} // namespace
