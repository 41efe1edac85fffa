/*
 * Checks that ImageLoader::ReadInfo reports width, height, components and alpha for PNG, JPEG and
 * TGA pictures, and how the GfxFileInfo header cache behaves around those calls. SetUp moves each
 * test into a fresh temporary folder holding local/en and pics, and resets the global cache, pair
 * mode, log and cache file; TearDown undoes this and returns to the old folder. Each test writes
 * pictures with the image_test_files encoders, calls Load or LoadIfEnabled and asks for infos.
 * Some then call Save or SaveIfDev and check the cache file's bytes, its entry count or the log.
 */
#include "ImageTestFiles.h"
#include "TestEnvironment.h"

#include "render/GfxFileInfo.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"
#include "render/PackLoader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace image_test_files;

namespace {

// Every quadrant gets this one colour, so only the size and format of each written picture can
// differ.
const Rgba GREY{90, 90, 90, 255};

// Runs in a program folder of its own: the cache path is relative to it.
class ImageInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[4096];
        // The current folder is kept so TearDown can go back to it; a path longer than the buffer
        // makes getcwd return null and stops the test here.
        ASSERT_NE(nullptr, ::getcwd(buffer, sizeof(buffer)));
        previousFolder = buffer;
        folder = testing_support::MakeTempFolder("imageinfo");
        // After this, relative names such as pics/a.png and local/en/GfxFileInfo.gfx land in the
        // temporary folder.
        ASSERT_EQ(0, ::chdir(folder.c_str()));
        ::mkdir("local", 0755);
        ::mkdir("local/en", 0755);
        ::mkdir("pics", 0755);
        testing_support::ClearLog();
        // Cache and dev mode start on; tests that need other settings call SetSettings again
        // before loading.
        SetSettings(true, true);
        GfxFileInfo::Instance().Reset();
        ImageLoader::SetPairsFirst(false);
        // A cache left in the data folder by an earlier test could otherwise answer for pictures
        // this test never wrote.
        std::remove(DataFolderCache().c_str());
    }
    void TearDown() override
    {
        std::remove(DataFolderCache().c_str());
        GfxFileInfo::Instance().Reset();
        GfxFileInfo::SetSettings({});
        ImageLoader::SetPairsFirst(false);
        // Without this, archives loaded by PackedPicturesAreAnswered would stay visible to later
        // tests.
        PackLoader::Instance().Reset();
        ASSERT_EQ(0, ::chdir(previousFolder.c_str()));
    }

    static void SetSettings(bool useCache, bool dev)
    {
        // The three callbacks give, in order, the language "en", whether the cache is used and
        // whether dev mode is on; the flags are captured by value.
        GfxFileInfo::SetSettings({[] { return std::string("en"); }, [useCache] { return useCache; },
                                  [dev] { return dev; }});
    }

    // Fallback cache location, used when local/en in the program folder cannot be created.
    static std::string DataFolderCache() { return testing_support::DataFolder() + "local/en/GfxFileInfo.gfx"; }

    static ImageBuffer Info(const std::string& name)
    {
        ImageBuffer image;
        ImageLoader::ReadInfo(&image, name);
        return image;
    }

    // The four sizes all differ, so an answer given for the wrong file shows up as a wrong width
    // or height.
    void WritePictures()
    {
        Write("pics/a.png", EncodePng(QuadrantPicture(33, 17, GREY, GREY, GREY), PngForm::Rgb));
        Write("pics/b.jpg", EncodeJpeg(QuadrantPicture(40, 24, GREY, GREY, GREY), false));
        Write("pics/c.tga", EncodeTga(QuadrantPicture(12, 5, GREY, GREY, GREY), 24, false));
        Write("pics/d.jpg", EncodeJpeg(QuadrantPicture(8, 16, GREY, GREY, GREY), true));
    }

    std::string previousFolder;
    std::string folder;
};

struct ExpectedPicture {
    const char* name;
    int width, height, components;
    bool alpha;
};

// What ReadInfo must report for each picture; the PNG and the 24-bit TGA are written without alpha
// yet are expected with four components and alpha.
const ExpectedPicture PICTURES[] = {
    {"pics/a.png", 33, 17, 4, true},
    {"pics/b.jpg", 40, 24, 3, false},
    {"pics/c.tga", 12, 5, 4, true},
    {"pics/d.jpg", 8, 16, 1, false},
};

void ExpectInfo(const ExpectedPicture& e, const ImageBuffer& image)
{
    // Adds the picture name to any failure message from the checks below.
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.width, image.width);
    EXPECT_EQ(e.height, image.height);
    EXPECT_EQ(e.components, image.components);
    EXPECT_EQ(e.alpha, image.alphaChannel);
}

TEST_F(ImageInfoTest, SavedCacheAnswersWithThePicturesDeleted)
{
    WritePictures();
    // The first pass reads the picture headers and fills the cache, which SaveIfDev writes because
    // dev mode is on.
    GfxFileInfo::LoadIfEnabled();
    ASSERT_TRUE(GfxFileInfo::Instance().IsLoaded());
    for (const ExpectedPicture& e : PICTURES) {
        ExpectInfo(e, Info(e.name));
    }
    GfxFileInfo::SaveIfDev();

    // One record per name, in name order, 4 + name + 21 bytes each.
    std::string file = testing_support::ReadFile("local/en/GfxFileInfo.gfx");
    // Four names of 10 characters each give 4 * 35 = 140 bytes.
    ASSERT_EQ(4 * (4 + 10 + 21), static_cast<int>(file.size()));
    // Little-endian words: 0x0a is the name length 10, 0x21 the width 33 and 0x11 the height 17.
    EXPECT_EQ(std::string("\x0a\x00\x00\x00pics/a.png\x21\x00\x00\x00\x11\x00\x00\x00", 22), file.substr(0, 22));
    // b.jpg starting at 35 + 4 = 39 and d.jpg at 109 shows the records are sorted by name.
    EXPECT_EQ("pics/b.jpg", file.substr(35 + 4, 10));
    EXPECT_EQ("pics/d.jpg", file.substr(3 * 35 + 4, 10));

    for (const ExpectedPicture& e : PICTURES) {
        std::remove(e.name);
    }
    // With the pictures deleted and the cache emptied, only the reloaded file can give these
    // answers.
    GfxFileInfo::Instance().Reset();
    GfxFileInfo::LoadIfEnabled();
    EXPECT_EQ(4u, GfxFileInfo::Instance().GetSize());
    for (const ExpectedPicture& e : PICTURES) {
        ExpectInfo(e, Info(e.name));
    }
}

TEST_F(ImageInfoTest, WithoutTheCacheSettingHeadersAreReadAndNothingIsKept)
{
    SetSettings(false, true);
    WritePictures();
    GfxFileInfo::LoadIfEnabled();
    // With the cache off, LoadIfEnabled loads nothing, ReadInfo still answers from the header and
    // no file is saved.
    EXPECT_FALSE(GfxFileInfo::Instance().IsLoaded());
    ExpectInfo(PICTURES[0], Info(PICTURES[0].name));
    EXPECT_EQ(0u, GfxFileInfo::Instance().GetSize());
    GfxFileInfo::SaveIfDev();
    struct stat status;
    EXPECT_NE(0, ::stat("local/en/GfxFileInfo.gfx", &status));
}

TEST_F(ImageInfoTest, CacheGoesToTheDataFolderWhenTheProgramFolderCannotTakeIt)
{
    WritePictures();
    ASSERT_EQ(0, ::rmdir("local/en"));
    ASSERT_EQ(0, ::rmdir("local"));
    // A plain file named local stops local/en from being created, so Save must use the data
    // folder.
    Write("local", "a file where the folder should be");
    GfxFileInfo::Instance().Load();
    ExpectInfo(PICTURES[1], Info(PICTURES[1].name));
    GfxFileInfo::Instance().Save();
    // One record for pics/b.jpg: 4 + 10 + 21 = 35 bytes.
    EXPECT_EQ(35u, testing_support::ReadFile(DataFolderCache()).size());

    std::remove(PICTURES[1].name);
    GfxFileInfo::Instance().Reset();
    GfxFileInfo::Instance().Load();
    ExpectInfo(PICTURES[1], Info(PICTURES[1].name));
}

TEST_F(ImageInfoTest, NamesAreKeptExactlyAsAsked)
{
    WritePictures();
    ::mkdir("Pics", 0755);
    Write("Pics/A.png", EncodePng(QuadrantPicture(3, 2, GREY, GREY, GREY), PngForm::Rgb));
    GfxFileInfo::Instance().Load();
    // Names that differ only in case or use backslashes must reach their own files and get
    // separate entries.
    EXPECT_EQ(3, Info("Pics\\A.png").width);
    EXPECT_EQ(33, Info("pics\\a.png").width);
    EXPECT_EQ(2u, GfxFileInfo::Instance().GetSize());
}

TEST_F(ImageInfoTest, MissingPicturesLeaveTheRecordAndTheCacheAlone)
{
    GfxFileInfo::Instance().Load();
    // Missing .png and .tga files must leave the buffer untouched; the width of 99 shows any
    // write.
    for (const char* name : {"pics/none.png", "pics/none.tga"}) {
        ImageBuffer image;
        image.width = 99;
        ImageLoader::ReadInfo(&image, name);
        EXPECT_EQ(99, image.width);
    }
    ImageBuffer image;
    ImageLoader::ReadInfo(&image, "pics/none.jpg");
    // A missing .jpg is expected to log this text.
    EXPECT_NE(std::string::npos, testing_support::ReadLog().find("f != NULL"));
    EXPECT_EQ(0u, GfxFileInfo::Instance().GetSize());
}

TEST_F(ImageInfoTest, PairModeReadsTheColourCompanion)
{
    Write("pics/x_tga_base.jpg", EncodeJpeg(QuadrantPicture(20, 10, GREY, GREY, GREY), false));
    Write("pics/x_b.jpg", EncodeJpeg(QuadrantPicture(24, 8, GREY, GREY, GREY), false));
    Write("pics/y.png", EncodePng(QuadrantPicture(5, 6, GREY, GREY, GREY), PngForm::Rgb));
    ImageLoader::SetPairsFirst(true);

    // No x.tga exists; pair mode is expected to answer from x_tga_base.jpg with its width of 20,
    // yet with four components and alpha.
    ImageBuffer tga = Info("pics/x.tga");
    EXPECT_EQ(20, tga.width);
    EXPECT_EQ(4, tga.components);
    EXPECT_TRUE(tga.alphaChannel);

    // pics/x.jpg is expected to be answered by its x_b.jpg companion.
    ImageBuffer jpg = Info("pics/x.jpg");
    EXPECT_EQ(24, jpg.width);
    EXPECT_EQ(3, jpg.components);
    EXPECT_FALSE(jpg.alphaChannel);

    // A picture that ships as itself is still answered.
    EXPECT_EQ(5, Info("pics/y.png").width);

    ImageBuffer none;
    none.width = 99;
    ImageLoader::ReadInfo(&none, "pics/z.png");
    EXPECT_EQ(99, none.width);
    // With no z.png and no companion, the log names the companion that was looked for.
    EXPECT_NE(std::string::npos, testing_support::ReadLog().find("pics/z_pb.jpg file not found"));
}

TEST_F(ImageInfoTest, PackedPicturesAreAnswered)
{
    // Stored with a leading "./" and mixed case; the lookups below use other casing and
    // backslashes.
    std::string tar = MakeTar({{"./textures/Fish/A.png", EncodePng(QuadrantPicture(9, 7, GREY, GREY, GREY),
                                                                    PngForm::Rgba)},
                               {"./textures/Fish/B.jpg", EncodeJpeg(QuadrantPicture(16, 8, GREY, GREY, GREY),
                                                                     false)}});
    Write("textures.tar", tar);
    ASSERT_TRUE(PackLoader::Instance().Load("textures.tar"));
    EXPECT_EQ(9, Info("textures\\fish\\a.png").width);
    EXPECT_EQ(16, Info("TEXTURES/FISH/B.JPG").width);
}

TEST_F(ImageInfoTest, DamagedHeadersAreReportedWithoutResult)
{
    Write("pics/cut.jpg", std::string("\xff\xd8\xff", 3));
    // 20 bytes reach only the signature, the chunk length and type, and the first four bytes of
    // the header chunk.
    Write("pics/cut.png", EncodePng(QuadrantPicture(4, 4, GREY, GREY, GREY), PngForm::Rgb).substr(0, 20));
    // Seven bytes are fewer than the 18-byte TGA header.
    Write("pics/cut.tga", std::string(7, '\0'));
    GfxFileInfo::Instance().Load();
    for (const char* name : {"pics/cut.jpg", "pics/cut.png", "pics/cut.tga"}) {
        ImageBuffer image;
        image.width = 99;
        ImageLoader::ReadInfo(&image, name);
        EXPECT_EQ(99, image.width) << name;
    }
    std::string log = testing_support::ReadLog();
    EXPECT_NE(std::string::npos, log.find("pics/cut.jpg - file corrupted"));
    EXPECT_NE(std::string::npos, log.find("Can't load texture pics/cut.png. Error while reading texture info."));
    EXPECT_NE(std::string::npos, log.find("pics/cut.tga - file corrupted"));
    EXPECT_EQ(0u, GfxFileInfo::Instance().GetSize());
}

// Builds one cache record in the layout checked above: name length, name, width, then 1, 0, 0 and
// 4 as further words and a final byte 1, 4 + name + 21 bytes in all.
std::string Record(const std::string& name, int width)
{
    std::string out;
    // Writes each value as four bytes, low byte first.
    auto put = [&out](unsigned value) {
        for (int i = 0; i < 4; ++i) {
            out += static_cast<char>(value >> (8 * i));
        }
    };
    put(static_cast<unsigned>(name.size()));
    out += name;
    put(width);
    put(1);
    put(0);
    put(0);
    put(4);
    out += '\1';
    return out;
}

TEST_F(ImageInfoTest, DamagedCacheIsReportedAndKeepsTheRecordsBeforeTheDamage)
{
    const std::string path = "local/en/GfxFileInfo.gfx";
    // Two intact records of 4 + 5 + 21 = 30 bytes each, followed by damage of three kinds: an
    // overlong name, a record cut off after 20 bytes, and two stray bytes too short to hold a
    // length.
    const std::string good = Record("a.png", 5) + Record("b.png", 6);
    const std::string damaged[] = {
        good + Record(std::string(5000, 'n'), 7),
        good + Record("c.png", 7).substr(0, 20),
        good + std::string("\x01\x00", 2),
    };
    for (const std::string& bytes : damaged) {
        testing_support::ClearLog();
        Write(path, bytes);
        GfxFileInfo::Instance().Load();
        EXPECT_TRUE(GfxFileInfo::Instance().IsLoaded());
        // Records read before the damage must remain, and the damage must be logged.
        EXPECT_EQ(2u, GfxFileInfo::Instance().GetSize());
        EXPECT_EQ(6, Info("b.png").width);
        EXPECT_NE(std::string::npos, testing_support::ReadLog().find("GfxFileInfo.gfx - file corrupted"));
    }
}

} // namespace
