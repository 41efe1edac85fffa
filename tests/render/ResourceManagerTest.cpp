/*
 * Tests that load resource descriptions written as XML and check what the resource manager's
 * tables then hold. These include fonts and aliases, new-style and old-style textures, frame and
 * 3D animations, models, groups and handovers between screens. Most tests create the device, write
 * picture files into the fixture's folder, call Load with a document, then query the manager's
 * static lookups. They check byte counts from NativeTextureLoader and the reports logged through
 * checks::Logged. The tables, counters and log are shared, process-wide state. Tests clear the log
 * between checks so an earlier report cannot satisfy a later expectation.
 */
#include "ResourceTestSupport.h"
#include "TextureStandIn.h"

#include "Utilites/UsingPointer.h"
#include "render/Animation.h"
#include "render/LoadScreen.h"
#include "render/NativeTextureLoader.h"
#include "render/OldTexture.h"
#include "render/PartialTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/TextureHandover.h"
#include "render/TransparentExtensionTexture.h"
#include "storage/PermanentStorage.h"

#include "GeneratedModels.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

using namespace Render;
using resource_test::ResourceTest;
using resource_test::TextureStandIn;

namespace {

// Frames given at construction, held in use while the animation is.
class FrameListAnimation : public Animation {
public:
    explicit FrameListAnimation(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            _frames.emplace_back(new TextureStandIn());
        }
    }
    // Frames count as in use only between BeginUse and EndUse, because GetFrame and GetFrameCount
    // read _using, not _frames.
    void BeginUse() override { _using.assign(_frames.begin(), _frames.end()); }
    void EndUse() override { _using.clear(); }
    // Negative indices are rejected here, so the "fish;-1" lookup in the test below, which yields
    // the third frame, must be turned into a count-based index before this is called.
    UsingPointer<Texture> GetFrame(int index) override
    {
        // Verify logs "Assertion failed: " followed by the expression; the out-of-range case below
        // expects exactly that text.
        if (!Verify(0 <= index && index < (int)_using.size())) {
            return UsingPointer<Texture>();
        }
        return _using[index];
    }
    // Reports 0 outside a BeginUse/EndUse pair, since _using is empty then.
    int GetFrameCount() override { return static_cast<int>(_using.size()); }

    std::vector<HardPointer<Texture>> _frames;
    // In-use handles, filled by BeginUse and cleared by EndUse.
    std::vector<UsingPointer<Texture>> _using;
};

// Adds the picture files that the resource documents below refer to.
class ResourceManagerTest : public ResourceTest {
protected:
    // Writes a 256 x 128 sheet, a 3 x 5 picture and six 16 x 8 pictures split across the pics and
    // frames folders.
    void WritePictures()
    {
        WritePng("sheet.png", resource_test::CoordinatePicture(256, 128));
        WritePng("small.png", resource_test::CoordinatePicture(3, 5));
        ::mkdir((_folder + "pics").c_str(), 0755);
        ::mkdir((_folder + "frames").c_str(), 0755);
        // "File.PNG" is upper case so the ForEachFile test can show that expanded ids come out in
        // lower case.
        for (const char* name : {"pics/File.PNG", "pics/b.png", "pics/c.png", "frames/f0.png", "frames/f5.png",
                 "frames/f10.png"}) {
            WritePng(name, resource_test::CoordinatePicture(16, 8));
        }
    }
};

// Holds faulty entries on purpose. "early" aliases an id declared later, "sheet" appears twice,
// and "repeats" repeats the section's storage attribute. "framed" nests two extension textures
// around small.png. Counted for the load screen: 2 fonts, 5 entries in the first Textures section
// and 3 top-level entries in the second.
const char* const EVERY_SECTION =
    "<Resources>"
    "<Fonts><font name=\"Test\" track=\"1\"/><font name=\"Green_34\" aliasOf=\"Test\"/></Fonts>"
    "<Textures upload=\"refcount\" storage=\"disk-preload\">"
    "  <texture id=\"sheet\" path=\"sheet.png\"/>"
    "  <texture id=\"alias\" aliasOf=\"sheet\"/>"
    "  <texture id=\"early\" aliasOf=\"later\"/>"
    "  <texture id=\"sheet\" path=\"small.png\"/>"
    "  <texture id=\"repeats\" path=\"small.png\" storage=\"disk-onquery\"/>"
    "</Textures>"
    "<Textures>"
    "  <texture id=\"part\" kind=\"partial\" base=\"sheet\" x=\"64\" y=\"0\" width=\"32\" height=\"32\"/>"
    "  <texture id=\"framed\" kind=\"extension\" x=\"1\" y=\"1\" wholeWidth=\"40\" wholeHeight=\"30\" "
    "   innerWidth=\"30\" innerHeight=\"20\"><texture kind=\"extension\" x=\"5\" y=\"5\" wholeWidth=\"30\" "
    "   wholeHeight=\"20\" innerWidth=\"3\" innerHeight=\"5\"><texture path=\"small.png\" upload=\"refcount\" "
    "   storage=\"disk-preload\"/></texture></texture>"
    "  <texture id=\"later\" aliasOf=\"part\"/>"
    "</Textures>"
    "<Textures2D><texture2D id=\"lazy\" path=\"small.png\" upload=\"false\"/>"
    "  <texture2D id=\"now\" path=\"small.png\" group=\"g\"/></Textures2D>"
    "<FrameAnimations><animation id=\"fish\" path=\"frames/\" prefix=\"f\" format=\"png\" keys=\"3\" start=\"0\" "
    "  step=\"5\"/></FrameAnimations>"
    "<OldAnimations><animation id=\"swim\" texture=\"#now\"><frames width=\"1\" height=\"1\" count=\"15\" "
    "  last=\"14\" first=\"0\"/><playback fps=\"10\" play=\"1\" loop=\"1\" forward=\"0\" pingpong=\"0\"/></animation>"
    "  <animation id=\"own\" texture=\"sheet.png\"><frames width=\"64\" height=\"64\" count=\"8\" last=\"7\" "
    "  first=\"2\"/><playback fps=\"25\" play=\"0\" loop=\"0\" forward=\"1\" pingpong=\"1\"/></animation>"
    "</OldAnimations>"
    "<ForEachFile directory=\"pics\"><Resources><Textures><texture id=\"[name]\" path=\"[directory]/[name].[ext]\" "
    "  upload=\"refcount\" storage=\"disk-preload\"/></Textures></Resources></ForEachFile>"
    "</Resources>";

// Every section of EVERY_SECTION is read, faulty entries are only reported, and ReleaseAll brings
// all counts back to zero.
TEST_F(ResourceManagerTest, AResourcesFileFillsEveryTableAndReleaseAllEmptiesThem)
{
    CreateDevice(false);
    WritePictures();
    resource_test::WriteStandardFont(_folder, "Test");
    Load(EVERY_SECTION);

    // Fonts: the alias shares the font.
    EXPECT_EQ(device.GetFontHeight("Green_34"), 18);

    // Textures, with the reported entries left out.
    EXPECT_TRUE(ResourceManager::FindTexture("alias") == ResourceManager::FindTexture("sheet"));
    // The first "sheet" wins: the second entry, pointing at the 3-pixel-wide small.png, is
    // rejected and the width stays 256.
    EXPECT_EQ(ResourceManager::FindTexture("sheet")->GetRectangle().width, 256);
    // "later" aliases "part", which was declared before it, so this alias resolves while "early"
    // does not.
    EXPECT_TRUE(ResourceManager::FindTexture("later") == ResourceManager::FindTexture("part"));
    EXPECT_TRUE(ResourceManager::FindTexture("part").IsKindOf<PartialTexture>());
    // The outer extension's wholeWidth, 40, not the width of the picture inside.
    EXPECT_EQ(ResourceManager::FindTexture("framed")->GetRectangle().width, 40);
    EXPECT_TRUE(checks::Logged("_textures.find(aliasOf) != _textures.end()"));
    EXPECT_TRUE(checks::Logged("Texture 'sheet' already loaded"));
    // Reported for "repeats", whose storage attribute is also set on its section.
    EXPECT_TRUE(checks::Logged("!textureXml->HasAttribute(attributeName)"));
    testing_support::ClearLog();
    // A failed FindTexture both returns an empty pointer and logs "not found", hence the log is
    // cleared first.
    EXPECT_FALSE(ResourceManager::FindTexture("early"));
    EXPECT_TRUE(checks::Logged("Texture 'early' not found"));
    testing_support::ClearLog();
    {
        // The entry kept its own storage: sized only while loaded.
        UsingPointer<Texture> repeats = ResourceManager::GetTexture("repeats");
        // Read while held through the UsingPointer; the block ends its use at once.
        EXPECT_EQ(repeats->GetRectangle().width, 3);
    }
    {
        UsingPointer<Texture> framed = ResourceManager::GetTexture("framed");
        // The outer layer puts its 30 x 20 inner area at (1,1), so (0,0) lies outside it. For
        // (6,6), the outer offset gives (5,5) in the middle layer, whose inner area starts at
        // (5,5), so the point lands on pixel (0,0) of small.png and is opaque.
        EXPECT_TRUE(framed->IsTransparentAt(Point(0, 0)));
        EXPECT_FALSE(framed->IsTransparentAt(Point(6, 6)));
    }

    // Old-style textures: the one not uploaded has its header's size only.
    RectangleTexture* lazy = ResourceManager::FindRectangleTexture("lazy");
    ASSERT_NE(lazy, nullptr);
    EXPECT_FALSE(lazy->IsUploaded());
    // Never uploaded, yet the image width of 3 is known, read from the file's header.
    EXPECT_EQ(lazy->_imageWidth, 3);
    EXPECT_EQ(lazy->_textureHeight, 8);
    EXPECT_TRUE(ResourceManager::FindRectangleTexture("now")->IsUploaded());
    KeyFrameTextureSet* fish = ResourceManager::GetKeyFrameTextureSet("fish");
    ASSERT_NE(fish, nullptr);
    // keys="3", start="0" and step="5" name frames 0, 5 and 10, so index 2 is 0 + 2 * 5 = 10, i.e.
    // f10.png.
    EXPECT_EQ(fish->GetFrameFileName(2), "frames/f10.png");
    EXPECT_TRUE(fish->GetFrame(2)->IsUploaded());
    EXPECT_EQ(fish->GetFrame(2)->_imageWidth, 16);

    // ForEachFile: every picture of the folder, named in lower case.
    for (const char* id : {"file", "b", "c"}) {
        UsingPointer<Texture> picture = ResourceManager::GetTexture(id);
        EXPECT_EQ(picture->GetRectangle().width, 16) << id;
    }
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();

    EXPECT_GT(OldTexture::GetUploadedBytes(), 0);
    // Releases fonts, textures and their uploads together; old-style lookups afterwards report
    // "Resource ... not found" rather than "Texture".
    ResourceManager::ReleaseAll();
    EXPECT_EQ(OldTexture::GetUploadedBytes(), 0);
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
    EXPECT_FALSE(device.DoesFontExist("Test"));
    testing_support::ClearLog();
    EXPECT_FALSE(ResourceManager::FindTexture("sheet"));
    EXPECT_EQ(ResourceManager::FindRectangleTexture("now"), nullptr);
    EXPECT_TRUE(checks::Logged("Resource 'now' not found"));
}

// Each old animation's starting cell and playback fields are derived from its frames and playback
// attributes.
TEST_F(ResourceManagerTest, OldAnimationsStartOnTheirFirstOrLastFrameCell)
{
    CreateDevice(false);
    WritePictures();
    Load(EVERY_SECTION);
    testing_support::ClearLog();
    // Backwards and looped on the 3 x 5 picture of "now": the last frame, 14,
    // is column 2 of row 4 counted from the top.
    const OldAnimation* swim = ResourceManager::FindOldAnimation("swim");
    ASSERT_NE(swim, nullptr);
    EXPECT_EQ(swim->texture, ResourceManager::FindRectangleTexture("now"));
    // forward="0" starts on last, 14. With 3 one-pixel columns, 14 is column 14 % 3 = 2 of row 14
    // / 3 = 4, counted from the top.
    EXPECT_EQ(swim->currentFrame, 14);
    EXPECT_EQ(swim->step, -1);
    EXPECT_EQ(swim->flags, OldAnimation::FLAG_BACKWARD | OldAnimation::FLAG_LOOP);
    // fps="10" gives 1 / 10 seconds per frame.
    EXPECT_FLOAT_EQ(swim->secondsPerFrame, 0.1f);
    // Column 2 of 3 spans x from 2/3 to 1.
    EXPECT_FLOAT_EQ(swim->xStart, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(swim->xEnd, 1.0f);
    // v is flipped: row 4 of 5 from the top spans y from 1 - 5/5 = 0 up to 1 - 4/5 = 0.2.
    EXPECT_FLOAT_EQ(swim->yEnd, 1.0f - 4.0f / 5.0f);
    EXPECT_NEAR(swim->yStart, 0.0f, 1e-6f);

    // Forwards on a sheet of its own: frame 2, the third cell of the top row.
    const OldAnimation* own = ResourceManager::FindOldAnimation("own");
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->texture->IsUploaded());
    EXPECT_EQ(own->currentFrame, 2);
    EXPECT_FALSE(own->play);
    EXPECT_EQ(own->flags, OldAnimation::FLAG_PING_PONG);
    // 64-pixel frames on the 256-wide sheet are 64 / 256 = 0.25 wide, giving 4 columns and 2 rows.
    EXPECT_FLOAT_EQ(own->frameTextureWidth, 0.25f);
    // forward="1" starts on first, 2, which is column 2 (x = 2 * 0.25). It is in row 0, whose
    // lower edge is 1 - 64/128 = 0.5.
    EXPECT_FLOAT_EQ(own->xStart, 0.5f);
    EXPECT_FLOAT_EQ(own->yStart, 0.5f);

    // Frame numbers wrap into first .. last.
    OldAnimation copy = *own;
    // With first 2 and last 7 the range holds 6 frames: 9 wraps to (9 - 2) % 6 + 2 = 3.
    copy.SetCurrentFrame(9);
    EXPECT_EQ(copy.currentFrame, 3);
    copy.SetCurrentFrame(5);
    EXPECT_EQ(copy.currentFrame, 5);
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();
}

// The load screen hook fires once per font and texture entry; old-style textures and animations
// add no step.
TEST_F(ResourceManagerTest, OneLoadScreenStepFollowsEachFontAndTextureEntry)
{
    CreateDevice(false);
    WritePictures();
    resource_test::WriteStandardFont(_folder, "Test");
    int steps = 0;
    // Cleared again right after loading so the lambda, which captures a local by reference, is not
    // called after the test.
    Core::SetLoadScreenHook([&steps] { ++steps; });
    Load(EVERY_SECTION);
    Core::SetLoadScreenHook(nullptr);
    // 2 fonts, 5 + 3 textures and the 3 of the expanded folder.
    EXPECT_EQ(steps, 2 + 8 + 3);
}

// Group uploads and releases, counted in bytes loaded by NativeTextureLoader.
TEST_F(ResourceManagerTest, GroupsLoadTheirTexturesAndOnlyTheirLoadedOldStyleTextures)
{
    CreateDevice(false);
    WritePictures();
    Load("<Resources><Textures upload=\"manual\" storage=\"disk-preload\">"
         "<texture id=\"both\" path=\"small.png\" groups=\"a;b\"/><texture id=\"onlyA\" path=\"small.png\" "
         "groups=\"a\"/></Textures>"
         "<Textures2D><texture2D id=\"aLater\" path=\"small.png\" group=\"a\" upload=\"false\"/>"
         "<texture2D id=\"aNow\" path=\"sheet.png\" group=\"a\"/>"
         "<texture2D id=\"other\" path=\"small.png\" group=\"c\"/></Textures2D></Resources>");
    // The bytes of one 3 x 5 picture at 4 bytes per pixel: 60.
    const int picture = 3 * 5 * 4;
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);

    ResourceManager::UploadResourceGroup("a");
    // "both" and "onlyA" are loaded. The old-style "aNow" and "aLater" are uploaded too, yet
    // NativeTextureLoader does not count them.
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 2 * picture);
    // Group upload uploads "aLater" even though its entry says upload="false".
    EXPECT_TRUE(ResourceManager::FindRectangleTexture("aLater")->IsUploaded());
    ResourceManager::UploadResourceGroup("b");
    {
        // A user of its own keeps a texture whose groups are all released.
        UsingPointer<Texture> onlyA = ResourceManager::GetTexture("onlyA");
        ResourceManager::ReleaseResourceGroup("a");
        // "both" stays for group b and "onlyA" for its holder, so nothing leaves yet.
        EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 2 * picture);
        EXPECT_FALSE(ResourceManager::FindRectangleTexture("aNow")->IsUploaded());
        // "other" belongs to group c and was uploaded at load time, so releasing group a leaves it
        // alone.
        EXPECT_TRUE(ResourceManager::FindRectangleTexture("other")->IsUploaded());
    }
    // Ending the last use of "onlyA" after its group went unloads it.
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), picture);
    ResourceManager::ReleaseResourceGroup("b");
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
    EXPECT_FALSE(checks::Logged("ERROR"));

    // A release of a group that is not loaded, or an upload of one without
    // textures, is reported and changes no count.
    ResourceManager::ReleaseResourceGroup("b");
    EXPECT_TRUE(checks::Logged("_loadedGroups.find(groupName) != _loadedGroups.end()"));
    // Group c has only an old-style member, and no new-style texture is listed under it, so the
    // upload is refused.
    ResourceManager::UploadResourceGroup("c");
    EXPECT_TRUE(checks::Logged("_groupMembers.find(groupName) != _groupMembers.end()"));
    EXPECT_FALSE(Texture::IsGroupLoaded("c"));
    // A group still loaded at shutdown is released with everything else.
    ResourceManager::UploadResourceGroup("b");
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), picture);
}

// Frames of an animation added by id are reached through "animation_frame:<id>;<index>" texture
// ids.
TEST_F(ResourceManagerTest, AnimationFramesAreTexturesByIdWhileTheAnimationIsHeld)
{
    FrameListAnimation* fish = new FrameListAnimation(3);
    ResourceManager::AddAnimation("fish", HardPointer<Animation>(fish));
    // The second animation under the same id is reported and dropped; the first stays.
    ResourceManager::AddAnimation("fish", HardPointer<Animation>(new FrameListAnimation(1)));
    EXPECT_TRUE(checks::Logged("Animation 'fish' already loaded"));
    // An empty pointer is reported as not created and not stored.
    ResourceManager::AddAnimation("none", HardPointer<Animation>());
    EXPECT_TRUE(checks::Logged("Animation 'none' not created"));
    testing_support::ClearLog();
    {
        UsingPointer<Texture> last = ResourceManager::GetTexture("animation_frame:fish;-1");
        UsingPointer<Texture> first = ResourceManager::GetTexture("animation_frame:fish;0");
        EXPECT_TRUE(last.Get() == fish->_frames[2]);
        EXPECT_TRUE(first.Get() == fish->_frames[0]);
        // The frames stay in use through their pointers; the animation is
        // let go at once.
        EXPECT_EQ(fish->GetReferenceCount(), 0);
        EXPECT_EQ(static_cast<TextureStandIn*>(fish->_frames[2].Get())->references, 1);
    }
    EXPECT_FALSE(checks::Logged("ERROR"));
    struct Case {
        const char* id;
        const char* report;
    };
    // A missing semicolon, an unknown animation, index 3 of three frames (caught by GetFrame's
    // Verify) and an id differing only in case each fail with their own report.
    for (const Case& c : {Case{"animation_frame:fish", "Assertion failed: semicolonPos != std::string::npos"},
             Case{"animation_frame:shark;0", "Error: Animation 'shark' not found"},
             Case{"animation_frame:fish;3", "Assertion failed: 0 <= index && index < (int)_using.size()"},
             Case{"Fish", "Error: Texture 'Fish' not found"}}) {
        testing_support::ClearLog();
        EXPECT_FALSE(ResourceManager::GetTexture(c.id)) << c.id;
        EXPECT_TRUE(checks::LoggedReport(c.report)) << c.id;
    }
}

// No device is created, since no section read here loads pictures.
TEST_F(ResourceManagerTest, SectionsOfHigherModulesGoToTheirReadersOrAreSkipped)
{
    Load("<Resources><Sounds><sample id=\"click\" path=\"click.wav\" mix=\"2\"/></Sounds>"
         "<Music><track id=\"theme\" path=\"theme.wav\"/></Music><Unknown/></Resources>");
    EXPECT_TRUE(checks::Logged("Resource 'click' of section 'Sounds' skipped: not supported yet"));
    EXPECT_TRUE(checks::Logged("Resource 'theme' of section 'Music' skipped: not supported yet"));
    // The unknown section is reported as a failed assertion, while Sounds and Music are only
    // skipped.
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));

    std::vector<std::string> read;
    // A registered reader receives the whole section element instead of the skip report; it is
    // unset again so later loads skip Sounds.
    ResourceManager::SetSectionReader("Sounds", [&read](WeakPointer<XmlElement> section) {
        read.push_back(section->GetFirstChildElement()->GetAttributeValue("id"));
    });
    testing_support::ClearLog();
    Load("<Resources><Sounds><sample id=\"click\" path=\"click.wav\" mix=\"2\"/></Sounds></Resources>");
    ResourceManager::SetSectionReader("Sounds", nullptr);
    EXPECT_EQ(read, std::vector<std::string>{"click"});
    EXPECT_FALSE(checks::Logged("ERROR"));

    // A document whose root is not Resources is reported and nothing is read.
    Load("<NotResources/>");
    EXPECT_TRUE(checks::Logged("root->GetName() == \"Resources\""));
}

// Models and 3D animations from ASE files, with the section's attributes
// added to each entry.
TEST_F(ResourceManagerTest, ModelsAndMeshAnimationsAreKeptById)
{
    // Models and 3D animations from ASE files, each with the section's attributes added.
    CreateDevice(false);
    const model_files::AseMesh grid = model_files::Grid(2, 1);
    Write("grid.ase", model_files::AseFile(model_files::AseObject(grid)));
    Write("wave.ase", model_files::AseFile(model_files::AseObject(grid, {grid, grid})));
    int steps = 0;
    Core::SetLoadScreenHook([&steps] { ++steps; });
    Load("<Resources><Models kind=\"scenery\"><model id=\"grid\" path=\"grid.ase\"/>"
         "<model id=\"again\" path=\"grid.ase\" kind=\"rock\"/><model id=\"grid\" path=\"grid.ase\"/></Models>"
         "<Animations3D><model id=\"wave\" path=\"wave.ase\"/></Animations3D></Resources>");
    Core::SetLoadScreenHook(nullptr);
    // Three model entries, including the rejected duplicate, plus one animation give 4 steps.
    EXPECT_EQ(steps, 4);
    // Reported for "again", whose kind repeats the section's kind attribute.
    EXPECT_TRUE(checks::Logged("!meshXml->HasAttribute(attributeName)"));
    EXPECT_TRUE(checks::Logged("Model 'grid' already loaded"));
    EXPECT_EQ(ResourceManager::FindModel("grid")->_vertexCount, 4 * 3);
    EXPECT_TRUE(ResourceManager::FindModel("again"));
    EXPECT_EQ(ResourceManager::FindAnimation3D("wave")->GetFrames().size(), 2u);
    testing_support::ClearLog();
    // Models and 3D animations are separate tables, so "wave" is not a model.
    EXPECT_FALSE(ResourceManager::FindModel("wave"));
    EXPECT_TRUE(checks::Logged("Model 'wave' not found"));
}

// ForEachFile expansion fails without files or without file extensions.
TEST_F(ResourceManagerTest, ForEachFileNeedsFilesWithExtensions)
{
    CreateDevice(false);
    ::mkdir((_folder + "empty").c_str(), 0755);
    ::mkdir((_folder + "empty/sub").c_str(), 0755);
    ::mkdir((_folder + "odd").c_str(), 0755);
    WritePng("odd/noext", resource_test::CoordinatePicture(4, 4));
    const std::string body = "<Resources><Textures><texture id=\"[name]\" path=\"[directory]/[name].[ext]\" "
                             "upload=\"refcount\" storage=\"disk-preload\"/></Textures></Resources>";
    Load("<Resources><ForEachFile directory=\"empty\">" + body + "</ForEachFile>"
         "<ForEachFile directory=\"odd\">" + body + "</ForEachFile></Resources>");
    // The folder "empty" holds only a subfolder, which does not count as a file.
    EXPECT_TRUE(checks::Logged("files.size() != 0"));
    EXPECT_TRUE(checks::Logged("extPos != std::string::npos"));

    // Default-constructed services make the manager skip ForEachFile with a message instead of
    // expanding it.
    ResourceManager::SetTemplateServices(ResourceManager::TemplateServices());
    testing_support::ClearLog();
    Load("<Resources><ForEachFile directory=\"odd\">" + body + "</ForEachFile></Resources>");
    EXPECT_TRUE(checks::Logged("ForEachFile 'odd' skipped: the template library is not ready"));
}

// Texture ids are exact, removing an alias leaves its target, and a file path yields an owned
// texture.
TEST_F(ResourceManagerTest, TextureIdsAreExactAndRemovingAnAliasKeepsItsTarget)
{
    CreateDevice(false);
    WritePictures();
    Load("<Resources><Textures upload=\"refcount\" storage=\"disk-preload\"><texture id=\"a\" path=\"small.png\"/>"
         "<texture id=\"b\" aliasOf=\"a\"/></Textures></Resources>");
    // Removes only the alias entry; "a" keeps its picture.
    ResourceManager::RemoveTexture("b");
    EXPECT_TRUE(ResourceManager::FindTexture("a"));
    EXPECT_FALSE(checks::Logged("ERROR"));
    EXPECT_FALSE(ResourceManager::FindTexture("A"));
    EXPECT_TRUE(checks::Logged("Texture 'A' not found"));
    testing_support::ClearLog();
    // A second removal finds nothing and is reported.
    ResourceManager::RemoveTexture("b");
    EXPECT_TRUE(checks::Logged("Texture 'b' not found"));

    // A picture file named directly is a new texture its caller owns.
    std::unique_ptr<RectangleTexture> own(ResourceManager::GetRectangleTexture("sheet.png"));
    EXPECT_TRUE(own->IsUploaded());
    EXPECT_EQ(own->_imageWidth, 256);
}

// The texture an element names through a variable of the active player, or
// its defaults element names as written; a name that leads nowhere is the
// lookup's own report.
TEST_F(ResourceManagerTest, TexturesNamedByAnExpandedAttributeOrTheirFallback)
{
    // A textureId attribute is expanded from a local int, or the defaults' value is used as
    // written.
    CreateDevice(false);
    WritePictures();
    Load("<Resources><Textures upload=\"refcount\" storage=\"disk-preload\"><texture id=\"tank_2\" path=\"small.png\"/>"
         "<texture id=\"tank_#local-int:Tank/1#\" path=\"sheet.png\"/></Textures></Resources>");
    // With Tank set to 2, "tank_#local-int:Tank/1#" expands to "tank_2", the 3-pixel-wide
    // small.png.
    PermanentStorage::SetLocalInt("Tank", 2);
    HardPointer<XmlElement> defaults(new XmlElement("defaults"));
    defaults->SetAttribute("textureId", "tank_#local-int:Tank/1#");
    HardPointer<XmlElement> layer(new XmlElement("layer"));
    layer->SetAttribute("textureId", "tank_#local-int:Tank/1#");
    HardPointer<XmlElement> bare(new XmlElement("layer"));
    struct Case {
        const char* what;
        WeakPointer<XmlElement> element;
        int width;
    };
    // The bare layer has no textureId, so the defaults' value is taken literally. That literal is
    // itself the id of the sheet entry, 256 wide.
    for (const Case& c : {Case{"the element's own, expanded", layer, 3}, Case{"the fallback's, as written", bare, 256}}) {
        UsingPointer<Texture> texture = ResourceManager::GetTextureByExpandedAttribute(defaults, "textureId", c.element);
        ASSERT_TRUE(texture) << c.what;
        EXPECT_EQ(texture->GetRectangle().width, c.width) << c.what;
    }
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();

    // Tank 3 expands to "tank_3", which no entry declares.
    PermanentStorage::SetLocalInt("Tank", 3);
    EXPECT_FALSE(ResourceManager::GetTextureByExpandedAttribute(defaults, "textureId", layer));
    EXPECT_TRUE(checks::Logged("Texture 'tank_3' not found"));
}

// A screen that replaces another goes first: the pictures both show stay
// loaded across the change instead of being read from their files again,
// and what the next screen does not take up is unloaded when it is built.
TEST_F(ResourceManagerTest, AHandoverKeepsTheTexturesTheNextUserTakesUp)
{
    // Byte counts of a screen change across a TextureHandover.
    CreateDevice(false);
    WritePictures();
    Load("<Resources><Textures upload=\"refcount\" storage=\"disk-preload\"><texture id=\"shared\" path=\"sheet.png\"/>"
         "<texture id=\"left\" path=\"small.png\"/><texture id=\"gone\" path=\"small.png\"/>"
         "</Textures></Resources>");
    // 256 * 128 pixels at 4 bytes each: 131072.
    const int sheetBytes = 256 * 128 * 4;
    const int smallBytes = 3 * 5 * 4;
    // Measured after loading so only the uses below are counted.
    const int before = NativeTextureLoader::GetCurrentLoaded();
    std::unique_ptr<UsingPointer<Texture>> next;
    {
        auto outgoing = std::make_unique<std::vector<UsingPointer<Texture>>>();
        for (const char* id : {"shared", "left", "gone"}) {
            outgoing->push_back(ResourceManager::GetTexture(id));
        }
        ASSERT_EQ(NativeTextureLoader::GetCurrentLoaded() - before, sheetBytes + 2 * smallBytes);
        // Made while the outgoing screen still holds its three textures; releasing them afterwards
        // unloads nothing.
        TextureHandover handover;
        outgoing.reset();
        EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded() - before, sheetBytes + 2 * smallBytes);
        // The next screen takes up "shared" only, so "left" is not taken up.
        next.reset(new UsingPointer<Texture>(ResourceManager::GetTexture("shared")));
        // A texture that goes while held ends its use with it, unreported.
        ResourceManager::RemoveTexture("gone");
        EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded() - before, sheetBytes + smallBytes);
    }
    // The handover's end unloads "left", which nobody took up.
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded() - before, sheetBytes);
    EXPECT_EQ((*next)->GetRectangle().width, 256);
    next.reset();
    // The last holder of "shared" lets go, and the count returns to where it started.
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), before);
    EXPECT_FALSE(checks::Logged("ERROR"));
}

} // namespace

// The game's small logo: each letter between the bottom and the top of its
// bubble, every bubble over a part of the one before. Its pictures are pieces
// of one sheet, so the whole row reaches the driver in one call.
TEST_F(ResourceManagerTest, TheGamesSmallLogoRowIsOneCall)
{
    // Loads the game's own load screen file and checks that drawing a logo row costs one draw
    // call.
    CreateDevice(false);
    // The working folder changes so the file's relative paths resolve; it is restored before
    // anything else reads the fixture's folder.
    ASSERT_EQ(::chdir(GAME_DATA_FOLDER), 0);
    ResourceManager::LoadResourceFile("loadscreen_resources.xml");
    ASSERT_EQ(::chdir(_folder.c_str()), 0);
    std::vector<UsingPointer<Texture>> held;
    BeginFrame();
    Render::device.EnableAlphaBlend(true);
    Render::device.SetBlendMode(0);
    // Counted from here so that only the logo's draws are measured.
    const long long before = Render::device.GetDevice()->GetStats().drawCalls;
    const std::string letters = "brimora";
    // Each of the 7 letters is drawn 36 pixels right of the one before, as bottom bubble, letter,
    // then top bubble: 21 draws.
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const int x = 50 + 36 * static_cast<int>(i);
        const std::string letter = "logo_small_letter_" + letters.substr(i, 1);
        for (const std::string& id : {std::string("logo_small_bubble_bottom"), letter,
                 std::string("logo_small_bubble_up")}) {
            // Held until after EndFrame so no texture is unloaded while its draw may still be
            // pending.
            held.push_back(ResourceManager::GetTexture(id));
            ASSERT_TRUE(static_cast<bool>(held.back())) << id;
            held.back()->Draw(x, 400);
        }
    }
    // Flushes pending batches so the statistics include the row before they are read.
    Render::device.GetDevice()->Finish();
    EXPECT_EQ(Render::device.GetDevice()->GetStats().drawCalls - before, 1);
    EndFrame();
    held.clear();
    EXPECT_FALSE(checks::Logged("Can't load texture")) << testing_support::ReadLog();
}
