/*
 * Tests of the textures that wrap a base texture. A partial texture shows one rectangle of its
 * base; it is checked on a real device by reading pixels back, and against TextureStandIn by its
 * recorded draws and hit-test points. A transparent extension texture frames its base inside a
 * larger rectangle. The factory picks the wrapper kind and upload policy from XML attributes, and
 * group lists are split into names. A wrapper reaches its base only while a UsingPointer holds it,
 * so the tests check the base's reference count and the report logged when no user is present.
 */
#include "ResourceTestSupport.h"
#include "TextureStandIn.h"

#include "Utilites/UsingPointer.h"
#include "render/GroupLoadingTexture.h"
#include "render/NativeTexture.h"
#include "render/NativeTextureLoader.h"
#include "render/PartialTexture.h"
#include "render/ReferenceCountingTexture.h"
#include "render/ResourceManager.h"
#include "render/TextureFactory.h"
#include "render/TransparentExtensionTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Render;
using resource_test::ResourceTest;
using resource_test::TextureStandIn;
using texture_test::BLACK_RGB;
using texture_test::Rgb;

namespace {

class TextureWrappersTest : public ResourceTest {};

// The picture's own pixels (x, y, 200) come back from the partial texture's
// rectangle, on both kinds of device.
TEST_F(TextureWrappersTest, APartialTextureShowsItsRectangleOfTheBase)
{
    WritePng("sheet.png", resource_test::CoordinatePicture(256, 128));
    // Both passes must give the same pixels, so padding the base to a power of two must not shift
    // the partial rectangle.
    for (bool pow2 : {false, true}) {
        SCOPED_TRACE(pow2 ? "power of two" : "as is");
        CreateDevice(pow2);
        Load("<Resources><Textures upload=\"refcount\" storage=\"disk-preload\" filter=\"point\">"
             "<texture id=\"sheet\" path=\"sheet.png\"/></Textures>"
             "<Textures><texture id=\"part" + std::string(pow2 ? "2" : "1") +
             "\" kind=\"partial\" base=\"sheet\" x=\"64\" y=\"0\" width=\"32\" height=\"32\"/></Textures>"
             "</Resources>");
        {
            UsingPointer<Texture> part = ResourceManager::GetTexture(pow2 ? "part2" : "part1");
            EXPECT_GT(NativeTextureLoader::GetCurrentLoaded(), 0);
            BeginFrame();
            part->Draw(0, 0);
            // The coordinate picture gives pixel (x, y) the colour (x, y, 200), and the part
            // starts at base x 64. So its (0,0) reads (64,0,200), (31,0) reads (95,0,200) and
            // (17,31) reads (81,31,200).
            EXPECT_EQ(PixelAt(0, 0), (Rgb{64, 0, 200}));
            EXPECT_EQ(PixelAt(31, 0), (Rgb{95, 0, 200}));
            EXPECT_EQ(PixelAt(17, 31), (Rgb{81, 31, 200}));
            // One pixel past the 32 x 32 part reads black, so the draw covers the part only.
            EXPECT_EQ(PixelAt(32, 0), BLACK_RGB);
            EXPECT_EQ(PixelAt(0, 32), BLACK_RGB);
            EndFrame();
        }
        // The last user of the partial texture let the base go.
        EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
        // Resources and device are released so that the next pass can create a device of the other
        // kind.
        ResourceManager::ReleaseAll();
        device.Release();
    }
    EXPECT_FALSE(checks::Logged("ERROR"));
}

TEST_F(TextureWrappersTest, APartialTextureMapsCoordinatesAndHitTestsIntoItsBase)
{
    HardPointer<TextureStandIn> base(new TextureStandIn(256, 128));
    HardPointer<PartialTexture> part(new PartialTexture(base, 64, 0, 32, 32));
    // Creating the partial texture does not reference the base; only a user does.
    EXPECT_EQ(base->references, 0);
    {
        UsingPointer<Texture> user(part);
        EXPECT_EQ(base->references, 1);
        // Draw turns into a DrawRect on the base in its normalised coordinates: x runs from 64/256
        // = 0.25 to 96/256 = 0.375, and y from 0 to 32/128 = 0.25.
        part->Draw(0, 0);
        // A sub-range is scaled into the part's range: x runs from 0.25 + 0.5 * 0.125 = 0.3125 to
        // 0.375, and y from 0 to 0.5 * 0.25 = 0.125.
        part->DrawSilhouette(Rect(0, 0, 8, 8), 0.5f, 1.0f, 0.0f, 0.5f);
        EXPECT_EQ(base->draws, (std::vector<std::string>{"rect 0.250000 0.375000 0.000000 0.250000",
                                   "silhouette 0.312500 0.375000 0.000000 0.125000"}));
        EXPECT_TRUE(part->IsPointOpaque(Point(31, 31)));
        // Points outside 0..31 get false without the base being asked. Only (31,31) reaches the
        // base, moved by the part's x offset to (95,31).
        EXPECT_FALSE(part->IsPointOpaque(Point(32, 0)));
        EXPECT_FALSE(part->IsTransparentAt(Point(-1, 0)));
        ASSERT_EQ(base->queries.size(), 1u);
        EXPECT_TRUE(base->queries[0] == Point(95, 31));
        EXPECT_FALSE(checks::Logged("ERROR"));

        // A rectangle that runs backwards is reported and still forwarded.
        part->DrawRect(Rect(0, 0, 8, 8), 1.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_TRUE(checks::Logged("0.0f <= src.xStart && src.xStart <= src.xEnd && src.xEnd <= 1.0f"));
        EXPECT_EQ(base->draws.size(), 3u);
    }
    EXPECT_EQ(base->references, 0);
    testing_support::ClearLog();
    // With no user left, the hit test reports the missing user and answers false.
    EXPECT_FALSE(part->IsPointOpaque(Point(1, 1)));
    EXPECT_TRUE(checks::Logged("_using != NULL"));
}

TEST_F(TextureWrappersTest, AnExtensionTextureFramesItsBase)
{
    TextureStandIn* base = new TextureStandIn(50, 40);
    HardPointer<TransparentExtensionTexture> extension(
        new TransparentExtensionTexture(HardPointer<Texture>(base), Rect(10, 20, 50, 40), Rect(0, 0, 100, 100)));
    testing_support::ClearLog();
    EXPECT_FALSE(extension->IsTransparentAt(Point(5, 5)));
    EXPECT_TRUE(checks::Logged("_using != NULL"));

    UsingPointer<Texture> user(extension);
    EXPECT_EQ(base->references, 1);
    struct Case {
        Point p;
        bool transparent;
        bool asked;
    };
    // (5,5) lies in the whole but outside the inner rectangle, so it is transparent without asking
    // the base. (59,50) is in the inner rectangle's last column and asks the base at (49,30).
    // (60,50) is one column past it. (100,0) lies outside the whole and counts as not transparent.
    for (const Case& c : {Case{Point(5, 5), true, false}, Case{Point(59, 50), false, true},
             Case{Point(60, 50), true, false}, Case{Point(100, 0), false, false}}) {
        base->queries.clear();
        EXPECT_EQ(extension->IsTransparentAt(c.p), c.transparent) << c.p.x << ", " << c.p.y;
        EXPECT_EQ(base->queries.size(), c.asked ? 1u : 0u);
    }
    base->queries.clear();
    EXPECT_TRUE(extension->IsPointOpaque(Point(59, 50)));
    EXPECT_FALSE(extension->IsPointOpaque(Point(5, 5)));
    ASSERT_EQ(base->queries.size(), 1u);
    EXPECT_TRUE(base->queries[0] == Point(49, 30));
    EXPECT_TRUE(extension->GetInnerRect().IsEqualToHW(Rect(10, 20, 50, 40)));

    // Drawing is shifted by the inner offset: (200,300) + (10,20) gives (210,320).
    extension->Draw(200, 300);
    EXPECT_EQ(base->draws, (std::vector<std::string>{"draw 210.000000 320.000000 0.000000 0.000000"}));
    testing_support::ClearLog();
    // The extension does not support a rectangle draw: it reports and adds nothing to the base's
    // draws.
    extension->DrawRect(Rect(0, 0, 10, 10), 0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));
    EXPECT_EQ(base->draws.size(), 1u);
}

TEST_F(TextureWrappersTest, TheFactoryChoosesKindAndUploadPolicyFromTheElement)
{
    CreateDevice(true);
    WritePng("pic.png", resource_test::CoordinatePicture(20, 10));
    auto element = [this](const std::string& attributes, const std::string& child = "") {
        return Parse("<texture path=\"pic.png\" storage=\"disk-preload\" " + attributes + ">" + child + "</texture>");
    };
    // A refcount upload wraps the power-of-two native texture and loads nothing until a user
    // appears.
    HardPointer<Texture> counted = CreateTextureFromXml(element("upload=\"refcount\""));
    EXPECT_TRUE(counted.IsKindOf<ReferenceCountingTexture<Pow2NativeTexture>>());
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);

    HardPointer<Texture> grouped = CreateTextureFromXml(element("upload=\"manual\" groups=\"g\""));
    EXPECT_TRUE(grouped.IsKindOf<GroupLoadingTexture<Pow2NativeTexture>>());

    // Nested extensions around a texture with upload always load it at once, so the loaded count
    // rises on creation.
    HardPointer<Texture> chain = CreateTextureFromXml(element(
        "kind=\"extension\" x=\"1\" y=\"1\" wholeWidth=\"40\" wholeHeight=\"30\" innerWidth=\"30\" innerHeight=\"20\"",
        "<texture kind=\"extension\" x=\"5\" y=\"5\" wholeWidth=\"30\" wholeHeight=\"20\" innerWidth=\"20\" "
        "innerHeight=\"10\"><texture path=\"pic.png\" storage=\"disk-preload\" upload=\"always\"/></texture>"));
    EXPECT_TRUE(chain.IsKindOf<TransparentExtensionTexture>());
    EXPECT_GT(NativeTextureLoader::GetCurrentLoaded(), 0);
    EXPECT_FALSE(checks::Logged("ERROR"));

    struct Case {
        const char* attributes;
        const char* report;
    };
    // An unknown upload word reports false. Kind Partial with a capital, and a manual upload
    // without groups, both leave no object to wrap and are reported as _object != NULL.
    for (const Case& c : {Case{"upload=\"sometimes\"", "Assertion failed: false"},
             Case{"kind=\"Partial\"", "Assertion failed: _object != NULL"},
             Case{"upload=\"manual\"", "Assertion failed: _object != NULL"}}) {
        SCOPED_TRACE(c.attributes);
        testing_support::ClearLog();
        HardPointer<Texture> texture = CreateTextureFromXml(element(c.attributes));
        EXPECT_TRUE(checks::LoggedReport(c.report));
    }
    // Dropping the chain brings the loaded count back to zero.
    chain = nullptr;
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
}

TEST_F(TextureWrappersTest, GroupListsNameEveryNonEmptyName)
{
    struct Case {
        const char* groups;
        std::vector<std::string> names;
        bool reported;
    };
    // Empty names are skipped. A trailing semicolon passes silently, but an empty name at the
    // start or between two names is also reported.
    for (const Case& c : {Case{"a;b", {"a", "b"}, false}, Case{"a;", {"a"}, false}, Case{"", {}, false},
             Case{";a", {"a"}, true}, Case{"a;;b", {"a", "b"}, true}}) {
        SCOPED_TRACE(c.groups);
        testing_support::ClearLog();
        EXPECT_EQ(SplitTextureGroups(c.groups), c.names);
        EXPECT_EQ(checks::Logged("startPos < semiPos"), c.reported);
    }
}

} // namespace
