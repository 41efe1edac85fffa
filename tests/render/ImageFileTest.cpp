/*
 * Tests image reading and writing through ImageBuffer and ImageLoader. Load decodes PNG, JPEG and
 * TGA into the shared pixel buffer as BGRA rows from the bottom up, leaving image.pixels null, and
 * SharedBgraAt reads that buffer back by width, x and y. When a file is missing or cannot be
 * decoded, Load tries a pair of colour and alpha JPEG files named after it. A pair's success
 * switches ImageLoader to try pairs first until a plain file without a pair is read. Other tests
 * cover tar packs, hostile and oversized files, padding to powers of two, and the PNG, JPEG, BMP
 * and background JPEG writers.
 */
#include "AllocationWatch.h"
#include "ImageTestFiles.h"
#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include "Utilites/Assert.h"
#include "platform/MessageBox.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"
#include "render/PackLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/stat.h>

using namespace image_test_files;

namespace {

// These colours are in R, G, B, A order. The decoded BGRA values swap the first and third
// channels, so BOTTOM_LEFT reads back as {10, 40, 200, 128}.
const Rgba BOTTOM_LEFT{200, 40, 10, 128};
const Rgba TOP_RIGHT{20, 180, 240, 250};
const Rgba REST{90, 90, 90, 255};

class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testing_support::MakeTempFolder("images");
        testing_support::ClearLog();
        platform::ClearRecordedMessageBoxes();
        // The pairs-first setting is changed through static calls, so it is reset around each
        // test, as is the pack loader's single instance.
        ImageLoader::SetPairsFirst(false);
    }
    void TearDown() override
    {
        ImageLoader::SetPairsFirst(false);
        PackLoader::Instance().Reset();
    }

    std::string Put(const std::string& name, const std::string& bytes)
    {
        Write(folder + name, bytes);
        return folder + name;
    }

    std::string folder;
};

// Compares each channel within the tolerance and labels any failure with where and the channel
// letter.
void ExpectPixel(Bgra actual, Bgra expected, int tolerance, const std::string& where)
{
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where << " B";
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where << " G";
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where << " R";
    EXPECT_NEAR(actual.a, expected.a, tolerance) << where << " A";
}

struct DecodeCase {
    const char* name; // file name; the extension picks the reader
    int width;
    int height;
    std::function<std::string(const Picture&)> encode;
    Bgra bottomLeft;
    Bgra topRight;
    // Largest per-channel difference allowed: 0 for lossless forms, 8 for JPEG.
    int tolerance;
};

TEST_F(ImageFileTest, EveryFormDecodesToBgraBottomUp)
{
    const Bgra opaqueBottomLeft{10, 40, 200, 255};
    const Bgra opaqueTopRight{240, 180, 20, 255};
    const Bgra bottomLeft{10, 40, 200, 128};
    const Bgra topRight{240, 180, 20, 250};
    // Forms without alpha expect 255. The grey forms expect the red value, 200 and 20. The 4-bit
    // grey expects 204 and 17, which are 12 × 17 and 1 × 17, the steps a 4-bit level widens to.
    // The run-length TGA cases are 300 pixels wide, more than one packet's 128, so each row needs
    // several packets.
    const DecodeCase cases[] = {
        {"rgba.png", 33, 17, [](const Picture& p) { return EncodePng(p, PngForm::Rgba); }, bottomLeft, topRight, 0},
        {"rgb.png", 33, 17, [](const Picture& p) { return EncodePng(p, PngForm::Rgb); }, opaqueBottomLeft,
         opaqueTopRight, 0},
        {"grey.png", 33, 17, [](const Picture& p) { return EncodePng(p, PngForm::Grey); }, {200, 200, 200, 255},
         {20, 20, 20, 255}, 0},
        {"grey4.png", 33, 17, [](const Picture& p) { return EncodePng(p, PngForm::Grey4); }, {204, 204, 204, 255},
         {17, 17, 17, 255}, 0},
        {"greyalpha.png", 33, 17, [](const Picture& p) { return EncodePng(p, PngForm::GreyAlpha); },
         {200, 200, 200, 128}, {20, 20, 20, 250}, 0},
        {"palette.png", 33, 17, [](const Picture& p) { return EncodePng(p, PngForm::Palette); }, opaqueBottomLeft,
         opaqueTopRight, 0},
        {"palettetrns.png", 33, 17, [](const Picture& p) { return EncodePng(p, PngForm::PaletteAlpha); },
         bottomLeft, topRight, 0},
        {"deep.png", 33, 17, [](const Picture& p) { return EncodePng(p, PngForm::Rgba16); }, bottomLeft, topRight,
         0},
        {"photo.jpg", 32, 32, [](const Picture& p) { return EncodeJpeg(p, false); }, opaqueBottomLeft,
         opaqueTopRight, 8},
        {"raw32.tga", 33, 17, [](const Picture& p) { return EncodeTga(p, 32, false); }, bottomLeft, topRight, 0},
        {"rle32.tga", 300, 9, [](const Picture& p) { return EncodeTga(p, 32, true); }, bottomLeft, topRight, 0},
        {"raw24.tga", 33, 17, [](const Picture& p) { return EncodeTga(p, 24, false); }, opaqueBottomLeft,
         opaqueTopRight, 0},
        {"rle24.tga", 300, 9, [](const Picture& p) { return EncodeTga(p, 24, true); }, opaqueBottomLeft,
         opaqueTopRight, 0},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The bottom left, top right and the rest each have their own colour, so an image read
        // upside down or mirrored fails.
        Picture picture = QuadrantPicture(c.width, c.height, BOTTOM_LEFT, TOP_RIGHT, REST);
        std::string path = Put(c.name, c.encode(picture));
        ImageBuffer image;
        ASSERT_TRUE(image.Load(path));
        EXPECT_EQ(c.width, image.width);
        EXPECT_EQ(c.height, image.height);
        EXPECT_EQ(4, image.components);
        EXPECT_TRUE(image.alphaChannel);
        // Decoded pixels stay in the shared buffer, and the image holds none of its own.
        EXPECT_EQ(nullptr, image.pixels);
        ExpectPixel(SharedBgraAt(c.width, 0, 0), c.bottomLeft, c.tolerance, "bottom left");
        ExpectPixel(SharedBgraAt(c.width, c.width - 1, c.height - 1), c.topRight, c.tolerance, "top right");
    }
    // Plain files read directly leave the pairs-first setting off.
    EXPECT_FALSE(ImageLoader::IsPairsFirst());
}

TEST_F(ImageFileTest, GamePathsUseBackslashesAndAnyLetterCase)
{
    ::mkdir((folder + "pics").c_str(), 0755);
    Put("pics/mixed.png", EncodePng(QuadrantPicture(6, 3, BOTTOM_LEFT, TOP_RIGHT, REST), PngForm::Rgba));
    ImageBuffer image;
    // The folder and file were written in lower case and are read back with backslashes and other
    // letter cases.
    ASSERT_TRUE(image.Load(folder + "Pics\\Mixed.PNG"));
    EXPECT_EQ(6, image.width);
}

TEST_F(ImageFileTest, TgaRunLengthPacketsRepeatAndCopy)
{
    // 0x83 repeats the next pixel four times, 0x03 copies four literal ones.
    std::string tga = TgaHeader(10, 4, 2, 32);
    // Type 10 is run-length true colour in TGA. The picture is 4 x 2 at 32 bits, so the repeat
    // packet fills row 0 and the copy packet row 1.
    tga += std::string("\x83\x01\x02\x03\x04", 5);
    tga += std::string("\x03", 1);
    for (int i = 0; i < 4; ++i) {
        tga += std::string{char(10 * i), char(10 * i + 1), char(10 * i + 2), char(10 * i + 3)};
    }
    ImageBuffer image;
    ASSERT_TRUE(image.Load(Put("packets.tga", tga)));
    // TGA stores B, G, R, A, so the bytes 1, 2, 3, 4 come out unchanged.
    ExpectPixel(SharedBgraAt(4, 3, 0), {1, 2, 3, 4}, 0, "repeated");
    // (3, 1) is the fourth literal, i = 3, whose bytes are 30 to 33.
    ExpectPixel(SharedBgraAt(4, 3, 1), {30, 31, 32, 33}, 0, "copied");
}

TEST_F(ImageFileTest, MissingPngComesFromItsJpegPairAndThePairIsTriedFirstAfterwards)
{
    Picture colour = QuadrantPicture(32, 32, {200, 40, 10, 255}, {20, 180, 240, 255}, REST);
    // The alpha picture carries its level in the first channel; 60, 250 and 128 become the alpha
    // of the matching regions.
    Picture grey = QuadrantPicture(32, 32, {60, 0, 0, 0}, {250, 0, 0, 0}, {128, 0, 0, 0});
    Put("a_pb.jpg", EncodeJpeg(colour, false));
    // _pb gives the colour and _pa the alpha.
    Put("a_pa.jpg", EncodeJpeg(grey, true));

    ImageBuffer image;
    // a.png does not exist, so the pair named after it is used.
    ASSERT_TRUE(image.Load(folder + "a.png"));
    // Colour comes from _pb and alpha from _pa's 60; JPEG allows 8 off.
    ExpectPixel(SharedBgraAt(32, 0, 0), {10, 40, 200, 60}, 8, "bottom left");
    ExpectPixel(SharedBgraAt(32, 31, 31), {240, 180, 20, 250}, 8, "top right");
    EXPECT_TRUE(ImageLoader::IsPairsFirst());

    // With the pair first, a pair beside a real PNG wins...
    Put("b.png", EncodePng(QuadrantPicture(8, 8, REST, REST, REST), PngForm::Rgba));
    Put("b_pb.jpg", EncodeJpeg(colour, false));
    Put("b_pa.jpg", EncodeJpeg(grey, true));
    ASSERT_TRUE(image.Load(folder + "b.png"));
    // Width 32 is the pair's; the real b.png is 8 wide.
    EXPECT_EQ(32, image.width);
    EXPECT_TRUE(ImageLoader::IsPairsFirst());

    // ...and a PNG without a pair is read and turns the order back.
    Put("c.png", EncodePng(QuadrantPicture(8, 4, BOTTOM_LEFT, TOP_RIGHT, REST), PngForm::Rgba));
    ASSERT_TRUE(image.Load(folder + "c.png"));
    EXPECT_EQ(8, image.width);
    // c.png has no pair, so reading it directly turns pairs-first off again.
    EXPECT_FALSE(ImageLoader::IsPairsFirst());
    // Each form that stood in for the other did so silently.
    EXPECT_EQ(testing_support::ReadLog().find("ERROR"), std::string::npos) << testing_support::ReadLog();
}

TEST_F(ImageFileTest, TgaPairUsesTheTgaCompanionNames)
{
    // For a .tga, the pair is named _tga_base and _tga_alpha instead of _pb and _pa.
    Put("t_tga_base.jpg", EncodeJpeg(QuadrantPicture(16, 16, REST, REST, REST), false));
    Put("t_tga_alpha.jpg", EncodeJpeg(QuadrantPicture(16, 16, {77, 0, 0, 0}, {77, 0, 0, 0}, {77, 0, 0, 0}), true));
    ImageBuffer image;
    ASSERT_TRUE(image.Load(folder + "t.tga"));
    // REST's grey of 90 with the alpha picture's 77.
    ExpectPixel(SharedBgraAt(16, 5, 5), {90, 90, 90, 77}, 4, "middle");
}

TEST_F(ImageFileTest, PairFromTheTexturePackByAnyPathSpelling)
{
    Picture colour = QuadrantPicture(32, 32, {200, 40, 10, 255}, {20, 180, 240, 255}, REST);
    Picture grey = QuadrantPicture(32, 32, {60, 0, 0, 0}, {250, 0, 0, 0}, {128, 0, 0, 0});
    // Stored with a leading ./, capital letters and forward slashes, then read with backslashes,
    // lower case and no ./.
    std::string tar = MakeTar({{"./textures/Fish/A_pb.jpg", EncodeJpeg(colour, false)},
                               {"./textures/Fish/A_pa.jpg", EncodeJpeg(grey, true)}});
    ASSERT_TRUE(PackLoader::Instance().Load(Put("textures.tar", tar)));

    ImageBuffer image;
    ASSERT_TRUE(image.Load("textures\\fish\\a.png"));
    EXPECT_EQ(32, image.width);
    EXPECT_EQ(32, image.height);
    ExpectPixel(SharedBgraAt(32, 0, 0), {10, 40, 200, 60}, 8, "bottom left");
    ExpectPixel(SharedBgraAt(32, 31, 31), {240, 180, 20, 250}, 8, "top right");
    EXPECT_TRUE(ImageLoader::IsPairsFirst());
}

TEST_F(ImageFileTest, CutPackedJpegIsReported)
{
    std::string jpeg = EncodeJpeg(QuadrantPicture(64, 64, BOTTOM_LEFT, TOP_RIGHT, REST), false);
    // Only the first 700 bytes of the JPEG go into the pack.
    ASSERT_TRUE(PackLoader::Instance().Load(Put("textures.tar", MakeTar({{"textures/cut.jpg", jpeg.substr(0, 700)}}))));
    ImageBuffer image;
    EXPECT_FALSE(image.Load("textures\\cut.jpg"));
    // The report names the path as it was asked for, backslashes included.
    EXPECT_NE(std::string::npos, testing_support::ReadLog().find("textures\\cut.jpg - file corrupted"));
}

struct HostileCase {
    const char* name;
    std::function<std::string()> bytes;
    const char* reported; // a fragment of the report
};

std::string Cut(const std::string& bytes, std::size_t keep) { return bytes.substr(0, keep); }

Picture Noise(int width, int height)
{
    Picture picture = QuadrantPicture(width, height, REST, REST, REST);
    unsigned seed = 12345;
    for (Rgba& p : picture.pixels) {
        // A fixed-seed linear congruential generator gives the same noise every run. The noise
        // compresses poorly, so the encoded files are long enough for the cuts below.
        seed = seed * 1103515245u + 12345u;
        p = {std::uint8_t(seed >> 8), std::uint8_t(seed >> 16), std::uint8_t(seed >> 24), std::uint8_t(seed >> 4)};
    }
    return picture;
}

TEST_F(ImageFileTest, HostileFilesAreReportedAndNothingIsWrittenPastTheBuffers)
{
    // The log escapes <, > and & as XML entities, so the assertion fragments are written escaped.
    // huge and tall pass the row limit, and wide passes the pixel limit. short and header end
    // early, and overrun's 0x84 packet repeats five pixels into a 2 x 2 picture of four. notpng
    // starts with another format's signature.
    const HostileCase cases[] = {
        {"huge.tga", [] { return TgaHeader(2, 4096, 4096, 32) + std::string(4096, 'x'); },
         "1 &lt;= height &amp;&amp; height &lt;= MAX_ROWS"},
        {"wide.tga", [] { return TgaHeader(10, 1025, 2048, 32) + std::string(4096, '\x7f'); },
         "1 &lt;= width &amp;&amp; width &lt;= MAX_SQUARE / height"},
        {"short.tga", [] { return TgaHeader(2, 64, 64, 24) + std::string(100, 'x'); }, "short.tga - file corrupted"},
        {"cutrle.tga", [] { return Cut(EncodeTga(Noise(64, 64), 32, true), 5000); }, "cutrle.tga - file corrupted"},
        {"overrun.tga", [] { return TgaHeader(10, 2, 2, 32) + std::string("\x84\x01\x02\x03\x04", 5) +
                                    std::string(64, '\x7f'); },
         "overrun.tga - file corrupted"},
        {"header.tga", [] { return TgaHeader(2, 8, 8, 32).substr(0, 10); }, "header.tga - file corrupted"},
        {"cut.png", [] { return Cut(EncodePng(Noise(64, 64), PngForm::Rgba), 6000); }, "cut.png - file corrupted"},
        {"tall.png", [] { return EncodePng(QuadrantPicture(1, 3000, REST, REST, REST), PngForm::Grey); },
         "1 &lt;= height &amp;&amp; height &lt;= MAX_ROWS"},
        {"notpng.png", [] { return std::string("GIF89a and more"); }, "notpng.png - invalid png signature"},
        {"cut.jpg", [] { return Cut(EncodeJpeg(Noise(64, 64), false), 2000); }, "cut.jpg - file corrupted"},
        {"empty.jpg", [] { return std::string(); }, "empty.jpg - file corrupted"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ClearLog();
        std::string path = Put(c.name, c.bytes());
        ImageBuffer image;
        // Set beforehand to show that a failed Load leaves the fields as they were.
        image.width = 7;
        EXPECT_FALSE(image.Load(path));
        EXPECT_EQ(7, image.width);
        EXPECT_NE(std::string::npos, testing_support::ReadLog().find(c.reported));
    }
    // Every failure here is a log report, and none shows a message box.
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
}

// A header asking for billions of pixels is refused by the size checks,
// whose report names the file and the size it asked for (the pair tried
// after a PNG or TGA names only its own files), and before anything near
// that size is allocated.
TEST_F(ImageFileTest, HugeSizesInAHeaderAreRefusedNamingTheFile)
{
    const std::string png = EncodePng(Noise(8, 8), PngForm::Rgba);
    const std::string jpeg = EncodeJpeg(Noise(8, 8), false);
    // WithPngSize and WithJpegSize write new sizes into valid files, and the TGA headers ask for
    // 65535 pixels a side.
    const struct {
        const char* name;
        std::string bytes;
        const char* size;
    } cases[] = {
        {"huge.png", WithPngSize(png, 1000000, 1000000), "1000000 x 1000000"},
        {"wide.png", WithPngSize(png, 1000000, 2048), "1000000 x 2048"},
        {"huge.jpg", WithJpegSize(jpeg, 60000, 60000), "60000 x 60000"},
        {"huge.tga", TgaHeader(2, 65535, 65535, 32) + std::string(64, 'x'), "65535 x 65535"},
        {"wide.tga", TgaHeader(10, 65535, 2048, 24) + std::string(64, 'x'), "65535 x 2048"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ClearLog();
        const std::string path = Put(c.name, c.bytes);
        ImageBuffer image;
        image.width = 7;
        // Records allocations made during Load. The largest must stay under 1 MiB, so the size is
        // refused before any buffer of that size is asked for.
        testing_support::AllocationWatch watch;
        EXPECT_FALSE(image.Load(path));
        EXPECT_LT(watch.Largest(), std::size_t(1) << 20);
        EXPECT_EQ(7, image.width);
        const std::string log = testing_support::ReadLog();
        EXPECT_NE(std::string::npos, log.find("(" + path + " is " + c.size + ")")) << log;
        // The path appears once, because the pair attempt that follows names only its own files.
        EXPECT_EQ(checks::CountOf(log, path), 1u) << log;
    }
}

TEST_F(ImageFileTest, FailureLeavesAsExceptionUnderTheCallersGuardWithBothReasons)
{
    std::string path = Put("broken.png", "not a picture");
    ImageBuffer image;
    // Under the guard, Load's failure comes out as an AssertionFailedException. Its message holds
    // the PNG reason first, then the missing pair file.
    AssertThrowGuard guard;
    try {
        image.Load(path);
        FAIL() << "no exception";
    } catch (const AssertionFailedException& failure) {
        const std::string& message = failure.GetMessage();
        size_t first = message.find("broken.png - invalid png signature");
        size_t second = message.find("Cannot open file " + folder + "broken_pb.jpg");
        EXPECT_NE(std::string::npos, first);
        EXPECT_NE(std::string::npos, second);
        EXPECT_LT(first, second);
    }
}

TEST_F(ImageFileTest, JpegSizeLimits)
{
    ImageBuffer image;
    // 2048 rows pass and 2049 do not. At 2048 rows, 1024 columns pass and 1025 do not.
    EXPECT_TRUE(image.Load(Put("limit.jpg", EncodeJpeg(QuadrantPicture(1024, 2048, REST, REST, REST), false, 50))));
    EXPECT_EQ(2048, image.height);
    EXPECT_FALSE(image.Load(Put("tall.jpg", EncodeJpeg(QuadrantPicture(8, 2049, REST, REST, REST), false, 50))));
    EXPECT_FALSE(image.Load(Put("wide.jpg", EncodeJpeg(QuadrantPicture(1025, 2048, REST, REST, REST), false, 50))));
    std::string log = testing_support::ReadLog();
    EXPECT_NE(std::string::npos, log.find("1 &lt;= height &amp;&amp; height &lt;= MAX_ROWS"));
    EXPECT_NE(std::string::npos, log.find("1 &lt;= width &amp;&amp; width &lt;= MAX_SQUARE / height"));
}

TEST_F(ImageFileTest, JpegComponentAndPairSizeChecks)
{
    ImageBuffer image;
    // A JPEG read alone must have 3 components, so the grey one is refused.
    EXPECT_FALSE(image.Load(Put("grey.jpg", EncodeJpeg(QuadrantPicture(8, 8, REST, REST, REST), true))));
    EXPECT_NE(std::string::npos, testing_support::ReadLog().find("components == 3"));

    Put("p_pb.jpg", EncodeJpeg(QuadrantPicture(16, 16, REST, REST, REST), false));
    // The alpha half is 8 wide against the colour's 16, and the pair is refused.
    Put("p_pa.jpg", EncodeJpeg(QuadrantPicture(8, 16, REST, REST, REST), true));
    EXPECT_FALSE(image.Load(folder + "p.png"));
    EXPECT_NE(std::string::npos, testing_support::ReadLog().find("_image-&gt;width == width"));
}

TEST_F(ImageFileTest, UndecodableTgaFormsFailAndFallBackToThePair)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // In TGA, types 1 and 9 are colour-mapped, plain and run-length, and 5 is not a defined image
    // type; none of them is decoded.
    const Case cases[] = {
        {"mapped", TgaHeader(1, 4, 4, 8, 1, 2, 16) + std::string(64, '\0'), "Only 24bit paletted images are supported."},
        {"nomap", TgaHeader(9, 4, 4, 8) + std::string(64, '\0'), "Only 24bit paletted images are supported."},
        {"odd", TgaHeader(5, 4, 4, 32), "Unsupported image type."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = folder + c.name;
        testing_support::ClearLog();
        ImageBuffer image;
        image.width = 5;
        // A failed TGA also tries its _tga_base pair, which does not exist yet.
        EXPECT_FALSE(image.Load(Put(std::string(c.name) + ".tga", c.bytes)));
        EXPECT_EQ(5, image.width);
        std::string log = testing_support::ReadLog();
        EXPECT_NE(std::string::npos, log.find(base + ".tga - " + c.reason)) << log;
        EXPECT_NE(std::string::npos, log.find("Cannot open file " + base + "_tga_base.jpg")) << log;

        // Once the pair exists, the same load succeeds from it.
        Put(std::string(c.name) + "_tga_base.jpg", EncodeJpeg(QuadrantPicture(16, 8, REST, REST, REST), false));
        Put(std::string(c.name) + "_tga_alpha.jpg",
            EncodeJpeg(QuadrantPicture(16, 8, {77, 0, 0, 0}, {77, 0, 0, 0}, {77, 0, 0, 0}), true));
        EXPECT_TRUE(image.Load(base + ".tga"));
        EXPECT_EQ(16, image.width);
        EXPECT_EQ(8, image.height);
        ExpectPixel(SharedBgraAt(16, 5, 5), {90, 90, 90, 77}, 4, "middle");
        EXPECT_TRUE(ImageLoader::IsPairsFirst());
        // Reset so the next case starts with the direct read first.
        ImageLoader::SetPairsFirst(false);
    }
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
}

TEST_F(ImageFileTest, TgaOfAnotherPixelDepthShowsATgaMessageAndIsTransparent)
{
    ImageBuffer image;
    // Fills the 4 x 4 x 4 bytes with a marker, so any zeros seen afterwards must have been written
    // by the load.
    std::memset(SharedPixelBuffer, 0xAB, 64);
    // Type 3 is grey in TGA. At 8 bits it still loads, as a transparent picture, with one message
    // box.
    EXPECT_TRUE(image.Load(Put("grey.tga", TgaHeader(3, 4, 4, 8) + std::string(16, '\x40'))));
    EXPECT_EQ(4, image.width);
    EXPECT_EQ(4, image.height);
    ExpectPixel(SharedBgraAt(4, 3, 3), {0, 0, 0, 0}, 0, "top right");

    const auto& boxes = platform::RecordedMessageBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Unsupported image depth.", boxes[0].text);
    EXPECT_EQ("TGA", boxes[0].caption);
    // This success did not come from a pair, so pairs-first stays off.
    EXPECT_FALSE(ImageLoader::IsPairsFirst());
}

TEST_F(ImageFileTest, PaddingToPowersOfTwoKeepsThePictureInTheLowerLeftCorner)
{
    struct Case {
        int width, height, paddedWidth, paddedHeight;
    } cases[] = {{300, 100, 512, 128}, {256, 256, 256, 256}, {3, 3, 4, 4}, {1, 2, 1, 2}, {5, 1025, 8, 2048}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Marker bytes over the unpadded picture, laid out in rows of the unpadded width.
        std::memset(SharedPixelBuffer, 0xAB, static_cast<std::size_t>(c.width) * c.height * 4);
        ImageBuffer image;
        image.width = c.width;
        image.height = c.height;
        image.components = 4;
        ImageBuffer::PadToPowerOfTwo(image);
        ASSERT_EQ(c.paddedWidth, image.width);
        ASSERT_EQ(c.paddedHeight, image.height);
        // Read with the padded width as the row length, the old corner stays at the same x and y.
        // The rows were moved apart and the picture kept to the lower left.
        ExpectPixel(SharedBgraAt(image.width, c.width - 1, c.height - 1), {0xAB, 0xAB, 0xAB, 0xAB}, 0, "corner");
        if (c.paddedWidth > c.width) {
            ExpectPixel(SharedBgraAt(image.width, c.width, 0), {0, 0, 0, 0}, 0, "right of it");
        }
        if (c.paddedHeight > c.height) {
            ExpectPixel(SharedBgraAt(image.width, 0, c.height), {0, 0, 0, 0}, 0, "above it");
        }
    }
    // 1025 x 1025 would pad to 2048 x 2048, twice the buffer.
    ImageBuffer big;
    big.width = 1025;
    big.height = 1025;
    big.components = 4;
    ImageBuffer::PadToPowerOfTwo(big);
    // A refused size is left as it was.
    EXPECT_EQ(1025, big.width);
    EXPECT_NE(std::string::npos, testing_support::ReadLog().find("paddedWidth &lt;= MAX_SQUARE / paddedHeight"));
}

TEST_F(ImageFileTest, WrittenPicturesReadBack)
{
    Picture picture = QuadrantPicture(48, 32, BOTTOM_LEFT, TOP_RIGHT, REST);
    ImageBuffer image;
    ASSERT_TRUE(image.Load(Put("source.png", EncodePng(picture, PngForm::Rgba))));
    // Saved here and put back by RestoreShared, after the writes, the reads and the memset have
    // all overwritten the buffer.
    image.SaveShared();

    // Both writers read the 48 x 32 picture from the shared buffer.
    ASSERT_TRUE(ImageLoader::WritePng(folder + "out.png", 48, 32));
    ASSERT_TRUE(ImageLoader::WriteJpeg(folder + "out.jpg", 48, 32, 100));
    // Cleared so the reads below must refill it.
    std::memset(SharedPixelBuffer, 0, 48 * 32 * 4);
    ASSERT_TRUE(image.Load(folder + "out.png"));
    ExpectPixel(SharedBgraAt(48, 0, 0), {10, 40, 200, 128}, 0, "png bottom left");
    ExpectPixel(SharedBgraAt(48, 47, 31), {240, 180, 20, 250}, 0, "png top right");
    ASSERT_TRUE(image.Load(folder + "out.jpg"));
    // JPEG keeps no alpha, so 128 comes back as 255.
    ExpectPixel(SharedBgraAt(48, 0, 0), {10, 40, 200, 255}, 6, "jpeg bottom left");
    ExpectPixel(SharedBgraAt(48, 47, 31), {240, 180, 20, 255}, 6, "jpeg top right");

    image.RestoreShared();
    ExpectPixel(SharedBgraAt(48, 0, 0), {10, 40, 200, 128}, 0, "restored");
    image.FreePixels();
    // FreePixels leaves the image with no pixel memory.
    EXPECT_EQ(nullptr, image.pixels);
}

// Every pixel of the shared buffer's first width x height pixels; the upper
// half (the buffer's later rows) in its own colour, to tell a picture upside
// down.
void FillShared(int width, int height, Bgra colour, Bgra upperHalf)
{
    for (int row = 0; row < height; ++row) {
        // row >= height / 2 picks the later rows; with height 48, that is rows 24 to 47.
        const Bgra c = row >= height / 2 ? upperHalf : colour;
        for (int x = 0; x < width; ++x) {
            // Rows follow one another with no padding, 4 bytes a pixel in B, G, R, A order.
            unsigned char* p = SharedPixelBuffer + (static_cast<std::size_t>(row) * width + x) * 4;
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
            p[3] = c.a;
        }
    }
}

bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The writer owns its copy of the pixels: the shared buffer is reused at
// once, and after the wait the file reads back whole under its own name.
TEST_F(ImageFileTest, BackgroundJpegReadsBackWholeAfterTheWait)
{
    const Bgra blue{200, 40, 10, 255}, white{255, 255, 255, 255};
    FillShared(64, 48, blue, white);
    ASSERT_TRUE(ImageLoader::WriteJpegInBackground(folder + "shot.jpg", 64, 48, 100));
    // The buffer is overwritten as soon as the write is queued, yet the file must still hold the
    // blue and white picture.
    FillShared(64, 48, {0, 0, 0, 255}, {0, 0, 0, 255});
    ImageLoader::WaitForWrites();
    EXPECT_FALSE(ImageLoader::IsWritePending(folder + "shot.jpg"));
    // No .new file is left beside the finished one.
    EXPECT_FALSE(Exists(folder + "shot.jpg.new"));

    ImageBuffer image;
    ASSERT_TRUE(image.Load(folder + "shot.jpg"));
    ASSERT_EQ(64, image.width);
    ASSERT_EQ(48, image.height);
    ExpectPixel(SharedBgraAt(64, 0, 0), blue, 4, "bottom left");
    ExpectPixel(SharedBgraAt(64, 63, 47), white, 4, "top right");
    EXPECT_EQ(std::string::npos, testing_support::ReadLog().find("ERROR")) << testing_support::ReadLog();
}

// Writes one after another (the pixel memory of a finished one is taken up
// by the next): each file holds its own picture at its own size.
TEST_F(ImageFileTest, BackgroundJpegsInTurnKeepTheirOwnPictures)
{
    struct Shot {
        const char* name;
        int width, height;
        Bgra lower, upper;
    };
    const Shot shots[] = {
        {"first.jpg", 64, 48, {200, 40, 10, 255}, {255, 255, 255, 255}},
        {"second.jpg", 32, 16, {10, 10, 220, 255}, {20, 200, 30, 255}},
        {"third.jpg", 80, 60, {20, 200, 30, 255}, {0, 0, 0, 255}},
    };
    for (const Shot& shot : shots) {
        FillShared(shot.width, shot.height, shot.lower, shot.upper);
        ASSERT_TRUE(ImageLoader::WriteJpegInBackground(folder + shot.name, shot.width, shot.height, 100));
        // Only the first write is waited for. The second starts after a finished one, and the
        // third is queued while the second may still be running.
        if (&shot == &shots[0]) {
            ImageLoader::WaitForWrites();
        }
    }
    ImageLoader::WaitForWrites();
    for (const Shot& shot : shots) {
        ImageBuffer image;
        ASSERT_TRUE(image.Load(folder + shot.name)) << shot.name;
        ASSERT_EQ(shot.width, image.width) << shot.name;
        ASSERT_EQ(shot.height, image.height) << shot.name;
        ExpectPixel(SharedBgraAt(shot.width, 0, 0), shot.lower, 4, shot.name);
        ExpectPixel(SharedBgraAt(shot.width, shot.width - 1, shot.height - 1), shot.upper, 4, shot.name);
    }
}

// A picture asked to be written over an older one: a read right after, by
// another spelling of the name, gets the new picture, never the old or a
// part (large enough that its encoding outlasts the read's start).
TEST_F(ImageFileTest, ReadOfAPictureBeingWrittenWaitsForIt)
{
    const int side = 1024;
    const Bgra red{10, 10, 220, 255}, green{20, 200, 30, 255};
    FillShared(side, side, red, red);
    // The old picture, all red, is written at once.
    ASSERT_TRUE(ImageLoader::WriteJpeg(folder + "tank.jpg", side, side, 100));
    FillShared(side, side, green, red);
    // The new picture, green in its lower half, is queued over it.
    ASSERT_TRUE(ImageLoader::WriteJpegInBackground(folder + "tank.jpg", side, side, 100));

    ImageBuffer image;
    // A different letter case of the same name, whose load waits for the queued write.
    ASSERT_TRUE(image.Load(folder + "TANK.jpg"));
    // By the time Load returns, the write is done.
    EXPECT_FALSE(ImageLoader::IsWritePending(folder + "tank.jpg"));
    // Green at the bottom shows that the new picture was read.
    ExpectPixel(SharedBgraAt(side, 0, 0), green, 4, "bottom left");
    ExpectPixel(SharedBgraAt(side, side - 1, side - 1), red, 4, "top right");
}

// A write that cannot be made is logged once it is waited for, and leaves
// no file behind.
TEST_F(ImageFileTest, FailedBackgroundJpegIsLoggedAndLeavesNoFile)
{
    FillShared(8, 8, {1, 2, 3, 255}, {1, 2, 3, 255});
    const std::string path = folder + "no/such/folder/shot.jpg";
    // Queuing succeeds, and the failure shows only after the wait.
    ASSERT_TRUE(ImageLoader::WriteJpegInBackground(path, 8, 8, 100));
    ImageLoader::WaitForWrites();
    EXPECT_NE(std::string::npos, testing_support::ReadLog().find("Can not write to file " + path));
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(Exists(path + ".new"));
}

TEST_F(ImageFileTest, BmpRowsArePaddedToFourBytes)
{
    for (int i = 0; i < 6; ++i) {
        // Six pixels, 3 x 2, with blue 0 to 5 to tell them apart and alpha 0x99, which the BMP
        // leaves out.
        unsigned char* p = SharedPixelBuffer + i * 4;
        p[0] = static_cast<unsigned char>(i);
        p[1] = 0x10;
        p[2] = 0x20;
        p[3] = 0x99;
    }
    ASSERT_TRUE(ImageLoader::WriteBmp(folder + "small.bmp", 3, 2));
    std::string bmp = testing_support::ReadFile(folder + "small.bmp");
    // A 54-byte header plus two rows of 3 × 3 = 9 bytes, each padded to 12.
    ASSERT_EQ(54u + 2 * 12, bmp.size());
    EXPECT_EQ("BM", bmp.substr(0, 2));
    // Byte 2 is the low byte of the file size, 78.
    EXPECT_EQ(78, static_cast<unsigned char>(bmp[2]));
    // The first row holds pixels 0 to 2 as B, G, R, then three zero bytes of padding.
    EXPECT_EQ(std::string("\x00\x10\x20\x01\x10\x20\x02\x10\x20\x00\x00\x00", 12), bmp.substr(54, 12));
    // The second row starts at 54 + 12 = 66 with pixel 3.
    EXPECT_EQ(std::string("\x03\x10\x20", 3), bmp.substr(66, 3));

    // A folder that does not exist makes WriteBmp fail and log.
    EXPECT_FALSE(ImageLoader::WriteBmp(folder + "no/such/folder/x.bmp", 3, 2));
    EXPECT_NE(std::string::npos, testing_support::ReadLog().find("Can not write to file"));
}

} // namespace
