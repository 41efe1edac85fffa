// The photo of the running game: the picture the name chooser gives, the
// flash, the stop message once, the album's thumbnail written when the
// photo goes (the weighted 6 x 6 mean of the picture), the state variable
// that slides a panel in, two photos in one second, and a thumbnail that
// cannot be written.
#include "ApplicationFixture.h"
#include "ImageTestFiles.h"
#include "ProgramShot.h"

#include "app/ControlTree.h"
#include "app/FlashControl.h"
#include "controls/ControlFactory.h"
#include "controls/MessageServer.h"
#include "controls/MutableChildrenListControl.h"
#include "controls/TemplateLib.h"
#include "render/ImageBuffer.h"
#include "render/ResourceManager.h"
#include "render/Thumbnail.h"
#include "storage/PermanentStorage.h"

#include "Utilites/FileUtils.h"
#include "Utilites/HostServices.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace app_test {

namespace {

using controls_test::TestReceiver;

// A picture file read back: B, G, R, A, the bottom row first.
struct PictureFile {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;

    bool Load(const std::string& path)
    {
        ImageBuffer image;
        if (!image.Load(path)) {
            return false;
        }
        width = image.width;
        height = image.height;
        pixels.assign(SharedPixelBuffer, SharedPixelBuffer + static_cast<std::size_t>(width) * height * 4);
        return true;
    }

    Rgb At(int x, int y) const
    {
        const unsigned char* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        return Rgb{p[2], p[1], p[0]};
    }

    // The thumbnail's pixel as the album wants it: the 6 x 6 block from (6x,
    // 6y), a pixel at (a, b) of it weighing w(a) + w(b), w = 1 2 3 3 2 1.
    Rgb WeightedMean(int x, int y) const
    {
        const int w[6] = {1, 2, 3, 3, 2, 1};
        int sum[3] = {0, 0, 0};
        for (int b = 0; b < 6; ++b) {
            for (int a = 0; a < 6; ++a) {
                const Rgb pixel = At(6 * x + a, 6 * y + b);
                sum[0] += pixel.r * (w[a] + w[b]);
                sum[1] += pixel.g * (w[a] + w[b]);
                sum[2] += pixel.b * (w[a] + w[b]);
            }
        }
        return Rgb{sum[0] / 144, sum[1] / 144, sum[2] / 144};
    }
};

::testing::AssertionResult SeenNear(const Rgb& seen, const Rgb& expected, int tolerance)
{
    if (std::abs(seen.r - expected.r) <= tolerance && std::abs(seen.g - expected.g) <= tolerance &&
        std::abs(seen.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << seen.r << ", " << seen.g << ", " << seen.b << "), not ("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The screen: black at the lower left, white at the lower right, red and
// blue above; the photo list and a panel that slides in on "Photo panel".
const char* const PHOTO_SCREEN =
    "<FixedChildrenListControl><children>"
    "<MutableChildrenListControl><messageReceiver name='Photos'/></MutableChildrenListControl>"
    "<SmartMoveControl time='0.5' hideOut='0' pathTemplate='Slide'><stateVariable name='Photo panel'/>"
    "<position x='650' y='-60'/><in x='650' y='10'/>"
    "<children><FillControl width='100' height='40' color='0 255 0'/></children></SmartMoveControl>"
    "<FillControl width='400' height='300' color='255 255 255'><position x='400' y='0'/></FillControl>"
    "<FillControl width='400' height='300' color='255 0 0'><position x='0' y='300'/></FillControl>"
    "<FillControl width='400' height='300' color='0 0 255'><position x='400' y='300'/></FillControl>"
    "</children></FixedChildrenListControl>";

const char* const FLASH =
    "<FlashControl border_texture='photo_border'><stateVariable name='Photo panel'/>"
    "<message value='photo done' receiver='Script'/></FlashControl>";

class FlashControlTest : public ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        // The signature stamped into every shot: a small one in the corner.
        image_test_files::Picture signature;
        signature.width = 20;
        signature.height = 10;
        signature.pixels.assign(200, image_test_files::Rgba{255, 0, 255, 255});
        image_test_files::Write(_folder + "textures/tolmaren_signature.png",
                                image_test_files::EncodePng(signature, image_test_files::PngForm::Rgba));
        image_test_files::Picture border = signature;
        border.pixels.assign(200, image_test_files::Rgba{240, 220, 160, 255});
        image_test_files::Write(_folder + "textures/photo_border.png",
                                image_test_files::EncodePng(border, image_test_files::PngForm::Rgba));
        WriteFile("photo_resources.xml", "<Resources><Textures upload='refcount' storage='disk-preload'>"
                                         "<texture id='photo_border' path='textures/photo_border.png'/>"
                                         "</Textures></Resources>");
        WriteScreen("photo.xml", PHOTO_SCREEN);
        WriteStartScript("LoadResource('photo_resources.xml')\n");
        _script = HardPointer<TestReceiver>(new TestReceiver("Script"));
    }

    void TearDown() override
    {
        _script = nullptr;
        ApplicationTest::TearDown();
    }

    void StartScreen()
    {
        Start();
        // The photo's name begins with the active player's id.
        PermanentStorage::SetLocalInt("_Id", 5);
        TemplateLib::RegisterTemplate("Slide", Element("<keys><key time='0.5' value='0.5'/></keys>"));
        TemplateLib::RegisterTemplate("FlashTemplate", Element(FLASH));
        LoadControlTree("photo.xml");
        Frames(2);
        _photos = MessageServer::GetReceiver("Photos").DynamicCast<MutableChildrenListControl>();
        ASSERT_TRUE(_photos != NULL);
    }

    WeakPointer<FlashControl> TakePhoto()
    {
        MessageServer::SendMessage("Photos", "template FlashTemplate");
        MessageServer::SendMessage("Photos", "create top instance");
        // The new photo is the top child, counted from the bottom.
        return _photos->GetChildAt(_photos->GetChildCount() - 1).DynamicCast<FlashControl>();
    }

    HardPointer<TestReceiver> _script;
    WeakPointer<MutableChildrenListControl> _photos;
};

TEST_F(FlashControlTest, APhotoIsTheScreenItsThumbnailTheWeightedMeanAndThePanelComesIn)
{
    StartScreen();
    WeakPointer<FlashControl> flash = TakePhoto();
    ASSERT_TRUE(flash != NULL);
    ASSERT_TRUE(flash->HasPhoto());
    const std::string name = flash->GetPictureName();
    EXPECT_EQ(name.compare(0, 12, "screenshots\\"), 0) << name;
    EXPECT_EQ(name.find("\\" + std::to_string(PermanentStorage::GetActivePlayerId()) + "_"), 11u) << name;
    EXPECT_EQ(PermanentStorage::GetLocalString("Photo panel"), "stop");

    PictureFile picture;
    ASSERT_TRUE(picture.Load(Core::GetDataFolder() + name));
    ASSERT_EQ(picture.width, 800);
    ASSERT_EQ(picture.height, 600);
    EXPECT_TRUE(SeenNear(picture.At(200, 150), Rgb{0, 0, 0}, 4));
    EXPECT_TRUE(SeenNear(picture.At(600, 150), Rgb{255, 255, 255}, 4));
    EXPECT_TRUE(SeenNear(picture.At(200, 450), Rgb{255, 0, 0}, 4));
    EXPECT_TRUE(SeenNear(picture.At(600, 450), Rgb{0, 0, 255}, 4));

    // The camera's flash whitens the screen at first.
    Frames(1);
    const std::uint32_t flashed = Pixel(200, 150);
    EXPECT_GT(static_cast<int>(flashed & 0xFF), 170) << std::hex << flashed;

    Frames(80);
    EXPECT_EQ(_script->_received, std::vector<std::string>{"photo done"});
    EXPECT_FALSE(utils::FileExists(Core::GetDataFolder() + FlashControl::ThumbnailName(name)));
    MessageServer::SendMessage("Photos", "clear children list");
    EXPECT_EQ(PermanentStorage::GetLocalString("Photo panel"), "in");

    const std::string thumbnailName = FlashControl::ThumbnailName(name);
    EXPECT_EQ(thumbnailName, name.substr(0, name.size() - 4) + "_small.jpg");
    PictureFile thumbnail;
    ASSERT_TRUE(thumbnail.Load(Core::GetDataFolder() + thumbnailName));
    EXPECT_EQ(thumbnail.width, 133);
    EXPECT_EQ(thumbnail.height, 100);
    // Flat blocks of each quarter, and one across the black and white edge
    // (columns 396 to 401: the weights give 42 of 144 to the white).
    const Point blocks[] = {Point(30, 20), Point(100, 20), Point(30, 80), Point(100, 80), Point(66, 20)};
    for (const Point& block : blocks) {
        EXPECT_TRUE(SeenNear(thumbnail.At(block.x, block.y), picture.WeightedMean(block.x, block.y), 4))
            << block.x << ", " << block.y;
    }
    EXPECT_TRUE(SeenNear(picture.WeightedMean(66, 20), Rgb{74, 74, 74}, 3));

    // The panel slides in.
    Frames(40);
    EXPECT_EQ(Pixel(700, 30) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(ErrorReports(), 0) << testing_support::ReadLog();
}

TEST_F(FlashControlTest, TwoPhotosInOneSecondKeepTwoPicturesWithTheirOwnThumbnails)
{
    StartScreen();
    WeakPointer<FlashControl> first = TakePhoto();
    Frames(10);
    WeakPointer<FlashControl> second = TakePhoto();
    ASSERT_TRUE(first != NULL && second != NULL);
    const std::string names[] = {first->GetPictureName(), second->GetPictureName()};
    EXPECT_NE(names[0], names[1]);
    if (names[0].substr(0, names[0].size() - 4) + "_2.jpg" != names[1]) {
        // The clock turned a second between the two: different stamps.
        EXPECT_EQ(names[1].find("_2.jpg"), std::string::npos);
    }
    MessageServer::SendMessage("Photos", "clear children list");
    for (const std::string& name : names) {
        PictureFile picture;
        PictureFile thumbnail;
        ASSERT_TRUE(picture.Load(Core::GetDataFolder() + name)) << name;
        ASSERT_TRUE(thumbnail.Load(Core::GetDataFolder() + FlashControl::ThumbnailName(name))) << name;
        // The second photo shows the first one's flash over the screen.
        for (const Point& block : {Point(30, 20), Point(100, 80)}) {
            EXPECT_TRUE(SeenNear(thumbnail.At(block.x, block.y), picture.WeightedMean(block.x, block.y), 4)) << name;
        }
    }
    PictureFile darker;
    PictureFile whiter;
    ASSERT_TRUE(darker.Load(Core::GetDataFolder() + names[0]));
    ASSERT_TRUE(whiter.Load(Core::GetDataFolder() + names[1]));
    EXPECT_GT(whiter.At(200, 150).r, darker.At(200, 150).r + 100);
    EXPECT_EQ(ErrorReports(), 0) << testing_support::ReadLog();
}

TEST_F(FlashControlTest, TheStopMessageGoesOnceEvenAcrossALongStep)
{
    StartScreen();
    HardPointer<Control> flash = ControlFactory::CreateControl(WeakPointer<Control>(), Element(FLASH));
    flash->Update(1.0f);
    EXPECT_TRUE(_script->_received.empty());
    flash->Update(2.0f);
    EXPECT_EQ(_script->_received, std::vector<std::string>{"photo done"});
    flash->Update(1.0f);
    EXPECT_EQ(_script->_received.size(), 1u);
    EXPECT_FLOAT_EQ(flash.DynamicCast<FlashControl>()->GetTime(), 1.5f);
    flash = nullptr;
}

TEST_F(FlashControlTest, AThumbnailThatCannotBeWrittenIsLoggedAndLeavesNoFile)
{
    StartScreen();
    HardPointer<Control> control = ControlFactory::CreateControl(WeakPointer<Control>(), Element(FLASH));
    const std::string name = control.DynamicCast<FlashControl>()->GetPictureName();
    const std::string thumbnail = Core::GetDataFolder() + FlashControl::ThumbnailName(name);
    // A folder stands where the thumbnail would go.
    ASSERT_EQ(::mkdir(utils::ResolvePath(thumbnail).c_str(), 0755), 0);
    control = nullptr;
    EXPECT_TRUE(checks::Logged("Can not write to file " + thumbnail));
    EXPECT_TRUE(IsFolder(utils::ResolvePath(thumbnail)));
    EXPECT_FALSE(utils::FileExists(thumbnail + ".new"));
    EXPECT_TRUE(utils::FileExists(Core::GetDataFolder() + name)) << "the picture is kept";
    EXPECT_EQ(PermanentStorage::GetLocalString("Photo panel"), "in");
}

} // namespace

} // namespace app_test
