/*
 * Exercises the texture pack loader, a process-wide singleton that indexes a tar archive held in
 * memory and serves one selected item at a time. TarBuilder assembles archives byte by byte,
 * including damaged headers, and each test loads one through PackLoaderTest::Load, opens items by
 * name and reads the selected bytes back through ItemText. The fixture clears the shared log
 * before each test and resets the singleton after it, so no archive or selection carries over
 * between tests. The later tests feed the selected item to libpng and libjpeg through the loader's
 * read callback and source, which read whatever item OpenItem last selected.
 */
#include "ImageTestFiles.h"
#include "TestEnvironment.h"

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "render/PackLoader.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using testing_support::ClearLog;
using testing_support::ReadLog;

namespace {

using Bytes = std::vector<unsigned char>;

// Builds a POSIX tar archive with complete, checksummed headers.
class TarBuilder {
public:
    // Type '0' marks a regular file and '5' a directory in the tar type byte at offset 156; both
    // go through Entry, which writes a correctly formatted octal size.
    TarBuilder& File(const std::string& name, const std::string& content) { return Entry(name, content, '0'); }
    TarBuilder& Directory(const std::string& name) { return Entry(name, "", '5'); }

    // A header whose size field is the given text, followed by the content.
    TarBuilder& RawEntry(const std::string& name, const std::string& sizeField, const std::string& content)
    {
        // Fields sit at fixed ustar offsets: name at 0, mode 100, owner and group ids 108 and 116,
        // size 124, modification time 136, type 156, magic 257 and version 263; the zero fill
        // leaves each text field NUL-terminated.
        unsigned char header[512] = {};
        std::memcpy(header, name.data(), name.size());
        std::memcpy(header + 100, "0000644", 7);
        std::memcpy(header + 108, "0001750", 7);
        std::memcpy(header + 116, "0001750", 7);
        // The size text is copied verbatim and unchecked, which lets tests plant negative,
        // non-octal or oversized values.
        std::memcpy(header + 124, sizeField.data(), sizeField.size());
        std::memcpy(header + 136, "14500000000", 11);
        header[156] = '0';
        std::memcpy(header + 257, "ustar", 6);
        std::memcpy(header + 263, "00", 2);
        // The checksum is the byte sum of the header with its own eight bytes counted as spaces,
        // so they are blanked before summing.
        std::memset(header + 148, ' ', 8);
        unsigned sum = 0;
        for (unsigned char c : header) {
            sum += c;
        }
        // Six octal digits and a NUL fill bytes 148 to 154; byte 155 keeps its space.
        std::snprintf(reinterpret_cast<char*>(header + 148), 8, "%06o", sum);
        _bytes.insert(_bytes.end(), header, header + 512);
        _bytes.insert(_bytes.end(), content.begin(), content.end());
        // Pads the archive to the next 512-byte boundary: 4 content bytes take a whole block, 512
        // stay 512, 513 become 1024.
        _bytes.resize((_bytes.size() + 511) / 512 * 512, 0);
        return *this;
    }

    // Returns a copy with the two zero blocks that end a tar archive, so the builder itself stays
    // unfinished and usable.
    Bytes Finish()
    {
        Bytes result = _bytes;
        result.resize(result.size() + 1024, 0);
        return result;
    }

    // Returns the bytes without the end marker, for tests that cut or extend the raw archive
    // themselves.
    const Bytes& Unfinished() const { return _bytes; }

private:
    TarBuilder& Entry(const std::string& name, const std::string& content, char type)
    {
        char size[12];
        // Eleven octal digits plus the NUL fill the 12-byte size field; 513 bytes become
        // 00000001001.
        std::snprintf(size, sizeof(size), "%011o", static_cast<unsigned>(content.size()));
        RawEntry(name, size, content);
        // Steps back over the padded content and the 512-byte header to reach this entry's type
        // byte and replace the '0' RawEntry wrote; with 513 content bytes the header starts 1024 +
        // 512 bytes before the end.
        _bytes[_bytes.size() - ((content.size() + 511) / 512 * 512) - 512 + 156] = static_cast<unsigned char>(type);
        return *this;
    }

    Bytes _bytes;
};

// Copies the currently selected item, so an empty item yields an empty string.
std::string ItemText()
{
    PackLoader& pack = PackLoader::Instance();
    return std::string(reinterpret_cast<const char*>(pack.GetItemData()), pack.GetItemSize());
}

class PackLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { ClearLog(); }
    // The loader is a singleton, so each test must leave it unloaded for the next.
    void TearDown() override { PackLoader::Instance().Reset(); }

    // Every archive is presented under the same file name; the buffer is moved into the loader.
    static bool Load(Bytes bytes) { return PackLoader::Instance().LoadFromBuffer(std::move(bytes), "textures.tar"); }
};

} // namespace

// Spaces count as zero digits, so " 1" is 1 and "12 " reads as octal 120, i.e. 80; the range ends
// at octal 17777777777 (2^31 - 1) and -20000000000 (-2^31).
TEST(ParseOctal, ReadsTarSizeFields)
{
    const std::pair<const char*, int> cases[] = {
        {"", 0},          {"00000001750", 1000}, {"12 ", 0120},           {"777", 511},
        {"-17", -15},     {"17777777777", 2147483647}, {"-20000000000", -2147483647 - 1}, {" 1", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utils::ParseOctal(c.first), c.second) << c.first;
    }
}

// Rejected: a digit 8, a letter after digits, a sign with no digits, a plus sign, and values one
// past either end of the 32-bit range (octal 20000000000 is 2^31). The guard turns each assertion
// into an exception, and the log line is still written, which the check below relies on.
TEST(ParseOctal, RejectsNonOctalTextAndOverflow)
{
    const char* cases[] = {"8", "12a", "-", "20000000000", "-20000000001", "+1"};
    for (const char* text : cases) {
        ClearLog();
        EXPECT_THROW(
            {
                AssertThrowGuard guard;
                utils::ParseOctal(text);
            },
            AssertionFailedException)
            << text;
        EXPECT_NE(ReadLog().find("Assertion failed"), std::string::npos) << text;
    }
}

TEST_F(PackLoaderTest, ServesItemsByAnySpellingOfTheirName)
{
    // The entries probe name normalisation and block arithmetic: a leading "./", mixed case, and
    // items of 0, 512 and 513 bytes placed before the last one.
    ASSERT_TRUE(Load(TarBuilder()
                         .Directory("textures/")
                         .File("./textures/Fish/A.jpg", "fish")
                         .File("empty.png", "")
                         .File("full.png", std::string(512, 'f'))
                         .File("over.png", std::string(513, 'o'))
                         .File("textures/x_b.png", "variant")
                         .File("last.png", "last")
                         .Finish()));
    PackLoader& pack = PackLoader::Instance();
    EXPECT_TRUE(pack.IsLoaded());

    // Backslashes, upper case and the stored spelling all reach the same item, and the stored
    // leading "./" is not needed.
    for (const char* name : {"textures\\fish\\a.jpg", "TEXTURES/FISH/A.JPG", "textures/Fish/A.jpg"}) {
        ASSERT_TRUE(pack.OpenItem(name)) << name;
        EXPECT_EQ(ItemText(), "fish");
    }
    // Items of 0, 512 and 513 bytes take 0, 1 and 2 data blocks: the items
    // after them are still found at the right place.
    ASSERT_TRUE(pack.OpenItem("empty.png"));
    EXPECT_EQ(pack.GetItemSize(), 0u);
    ASSERT_TRUE(pack.OpenItem("full.png"));
    EXPECT_EQ(ItemText(), std::string(512, 'f'));
    ASSERT_TRUE(pack.OpenItem("over.png"));
    EXPECT_EQ(ItemText(), std::string(513, 'o'));
    ASSERT_TRUE(pack.OpenItem("last.png"));
    EXPECT_EQ(ItemText(), "last");

    // The lookup of "Textures\\X.png" is expected to return the entry stored as
    // "textures/x_b.png".
    ASSERT_TRUE(pack.OpenItem("Textures\\X.png"));
    EXPECT_EQ(ItemText(), "variant");

    // Directories are not items; a miss keeps the previous selection.
    EXPECT_FALSE(pack.OpenItem("textures/"));
    EXPECT_FALSE(pack.OpenItem("missing.png"));
    // "a" matches no item even though "A.jpg" begins with it.
    EXPECT_FALSE(pack.OpenItem("a"));
    EXPECT_EQ(ItemText(), "variant");
    // None of these archives is damaged, so nothing is logged.
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(PackLoaderTest, LaterEntryOfTheSameNameWins)
{
    // "./A.PNG" normalises to the same key as "a.png", and the later entry replaces the earlier
    // one in the index.
    ASSERT_TRUE(Load(TarBuilder().File("a.png", "old").File("./A.PNG", "new").Finish()));
    ASSERT_TRUE(PackLoader::Instance().OpenItem("a.png"));
    EXPECT_EQ(ItemText(), "new");
}

TEST_F(PackLoaderTest, ArchiveWithoutFilesIsNotLoaded)
{
    // A directory alone, an empty buffer and an archive holding only the two zero end blocks all
    // index no file, so nothing loads, and none of them counts as damage.
    EXPECT_FALSE(Load(TarBuilder().Directory("textures/").Finish()));
    EXPECT_FALSE(Load(Bytes()));
    EXPECT_FALSE(Load(Bytes(1024, 0)));
    EXPECT_FALSE(PackLoader::Instance().IsLoaded());
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(PackLoaderTest, LoadsTheArchiveFileAndIgnoresAMissingOne)
{
    // Loading from disk instead of from a buffer.
    const std::string folder = testing_support::MakeTempFolder("pack");
    Bytes archive = TarBuilder().File("textures/fish.png", "scales").Finish();
    testing_support::WriteFile(folder + "textures.tar", std::string(archive.begin(), archive.end()));

    PackLoader& pack = PackLoader::Instance();
    ASSERT_TRUE(pack.Load(folder + "textures.tar"));
    ASSERT_TRUE(pack.OpenItem("Textures\\Fish.PNG"));
    EXPECT_EQ(ItemText(), "scales");

    // A failed load leaves no pack loaded, even right after a successful one.
    EXPECT_FALSE(pack.Load(folder + "absent.tar"));
    EXPECT_FALSE(pack.IsLoaded());
    testing_support::WriteFile(folder + "empty.tar", "");
    EXPECT_FALSE(pack.Load(folder + "empty.tar"));
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(PackLoaderTest, FileLayerCopiesPackedFilesOutOfThePack)
{
    const std::string folder = testing_support::MakeTempFolder("packcopy");
    ASSERT_TRUE(Load(TarBuilder().File("textures/backs/sea.jpg", "packed bytes").Finish()));
    // Until the pack registers, the file layer knows only the disk.
    utils::SetPackedFileReader(nullptr);
    EXPECT_FALSE(CopyFile("Textures\\Backs\\Sea.jpg", folder + "sea.jpg", true));

    // From here the file layer also consults the pack, matching the name regardless of case and
    // slash direction.
    PackLoader::RegisterWithFileLayer();
    EXPECT_TRUE(CopyFile("Textures\\Backs\\Sea.jpg", folder + "sea.jpg", true));
    EXPECT_EQ(testing_support::ReadFile(folder + "sea.jpg"), "packed bytes");
    // A second copy onto the destination, which now exists, is expected to fail.
    EXPECT_FALSE(CopyFile("textures\\backs\\sea.jpg", folder + "sea.jpg", true));
    // Detaches the reader again so later tests do not see this pack through the file layer.
    utils::SetPackedFileReader(nullptr);
}

// Damaged archives: the error is reported, the files before the damage stay
// readable, and nothing is read past the archive (the sanitizer build checks
// the last point).
TEST_F(PackLoaderTest, DamagedHeadersAreReportedAndEndTheIndex)
{
    struct Case {
        const char* what;
        Bytes archive;
        const char* message;
    };
    TarBuilder negative;
    // The damaged header sits between two good entries, so the test can show that indexing stops
    // at it and "after.png" is never reached.
    negative.File("good.png", "good").RawEntry("bad.png", "-0000000001", "x").File("after.png", "after");
    TarBuilder garbage;
    garbage.File("good.png", "good").RawEntry("bad.png", "0000000x001", "x").File("after.png", "after");
    TarBuilder oversized;
    // Octal 17777777777 is 2147483647 bytes, far past the end of the buffer.
    oversized.File("good.png", "good").RawEntry("bad.png", "17777777777", "x");
    TarBuilder truncated;
    truncated.File("good.png", "good").File("bad.png", std::string(1000, 'b'));
    // Without end blocks the archive is 512 + 512 bytes for "good.png" and 512 + 1024 for
    // "bad.png", 2560 in all; cutting 1024 - 100 bytes leaves 100 of the 1000 declared, the
    // numbers the expected message names.
    Bytes cut = truncated.Unfinished();
    cut.resize(cut.size() - 1024 + 100);
    // Three bytes after a complete entry start a header that never completes.
    Bytes halfHeader = TarBuilder().File("good.png", "good").Unfinished();
    halfHeader.insert(halfHeader.end(), {'b', 'a', 'd'});

    Case cases[] = {
        {"negative size", negative.Finish(), "\"bad.png\" has an invalid size"},
        {"non-octal size", garbage.Finish(), "\"bad.png\" has an invalid size"},
        {"size beyond the archive", oversized.Finish(), "\"bad.png\" is truncated"},
        {"truncated item", cut, "\"bad.png\" is truncated (1000 bytes declared, 100 present)"},
        {"truncated header", halfHeader, "the archive ends inside a header"},
    };
    PackLoader& pack = PackLoader::Instance();
    for (Case& c : cases) {
        ClearLog();
        // Load still succeeds, because the entries before the damage were indexed.
        EXPECT_TRUE(Load(std::move(c.archive))) << c.what;
        const std::string log = ReadLog();
        EXPECT_NE(log.find("Damaged texture pack"), std::string::npos) << c.what << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.what << log;
        ASSERT_TRUE(pack.OpenItem("good.png")) << c.what;
        EXPECT_EQ(ItemText(), "good");
        EXPECT_FALSE(pack.OpenItem("bad.png")) << c.what;
        EXPECT_FALSE(pack.OpenItem("after.png")) << c.what;
    }
}

TEST_F(PackLoaderTest, DamageReportedUnderAGuardStillLeavesAConsistentPack)
{
    TarBuilder truncated;
    truncated.File("good.png", "good").File("bad.png", std::string(1000, 'b'));
    Bytes cut = truncated.Unfinished();
    // 2560 bytes less 512 leaves 512 of the 1000 declared bytes of "bad.png", so the load reports
    // damage.
    cut.resize(cut.size() - 512);
    EXPECT_THROW(
        {
            AssertThrowGuard guard;
            Load(cut);
        },
        AssertionFailedException);
    // The exception raised by the report does not undo the load: the entries indexed before the
    // damage stay available.
    EXPECT_TRUE(PackLoader::Instance().IsLoaded());
    EXPECT_TRUE(PackLoader::Instance().OpenItem("good.png"));
}

namespace {

// An in-memory PNG of the given size, written by libpng.
std::string MakePng(int width, int height)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp back to this point; the empty result tells the caller no
    // picture was made.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    // Output is appended to the string through a write callback; no flush function is given.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Each row holds width RGBA pixels of four bytes, all set to 0x80.
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 4, 0x80);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct PngResult {
    bool ok = false;
    std::string error;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
};

// Reads a packed PNG's header (and with `whole` its pixels) the way the image
// readers do: the reader consumes the signature itself.
PngResult ReadPackedPng(bool whole)
{
    PngResult result;
    // The error callback records the message and jumps back to the setjmp below; warnings are
    // ignored.
    png_structp png = png_create_read_struct(
        PNG_LIBPNG_VER_STRING, &result,
        [](png_structp p, png_const_charp message) {
            static_cast<PngResult*>(png_get_error_ptr(p))->error = message;
            png_longjmp(p, 1);
        },
        [](png_structp, png_const_charp) {});
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return result;
    }
    // No I/O pointer is passed: PackLoader::PngReadCallback reads from the item the singleton has
    // open.
    png_set_read_fn(png, nullptr, PackLoader::PngReadCallback);
    // libpng is told the eight signature bytes are already consumed, so it starts at the first
    // chunk; the signature errors the test expects therefore come from the read callback.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    result.width = png_get_image_width(png, info);
    result.height = png_get_image_height(png, info);
    // With whole false only the header is read, which is enough to see whether the callback fails
    // at all.
    if (whole) {
        row.resize(png_get_rowbytes(png, info));
        for (png_uint_32 y = 0; y < result.height; ++y) {
            png_read_row(png, row.data(), nullptr);
        }
        png_read_end(png, nullptr);
    }
    result.ok = true;
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

} // namespace

TEST_F(PackLoaderTest, PngCallbackReadsThePackedPictureAndStopsAtItsEnd)
{
    const std::string picture = MakePng(37, 21);
    ASSERT_FALSE(picture.empty());
    // Changing the second byte breaks the signature while the rest stays a valid PNG.
    std::string notPng = picture;
    notPng[1] = 'Q';
    // Forty bytes hold the 8-byte signature and the 25-byte IHDR chunk but stop inside the next
    // chunk header, so "cut.png" fails by running past its item; three bytes of "tiny.png" are
    // shorter than any signature.
    ASSERT_TRUE(Load(TarBuilder()
                         .File("pic.png", picture)
                         .File("cut.png", picture.substr(0, 40))
                         .File("fake.png", notPng)
                         .File("tiny.png", "\x89PN")
                         .Finish()));
    PackLoader& pack = PackLoader::Instance();

    ASSERT_TRUE(pack.OpenItem("pic.png"));
    PngResult read = ReadPackedPng(true);
    EXPECT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.width, 37u);
    EXPECT_EQ(read.height, 21u);

    const std::pair<const char*, const char*> failures[] = {
        {"cut.png", "read past the end of the packed file"},
        {"fake.png", "invalid png signature"},
        {"tiny.png", "invalid png signature"},
    };
    for (const auto& f : failures) {
        ASSERT_TRUE(pack.OpenItem(f.first));
        read = ReadPackedPng(true);
        EXPECT_FALSE(read.ok) << f.first;
        EXPECT_NE(read.error.find(f.second), std::string::npos) << f.first << ": " << read.error;
    }

    // With no pack there is no item, and even the header-only read fails with the loader's own
    // message.
    pack.Reset();
    read = ReadPackedPng(false);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, "Error in packed textures");
}

namespace {

// A colour gradient, so that half of the file ends inside the picture data.
std::string MakeJpeg(int width, int height)
{
    image_test_files::Picture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each channel wraps modulo 256 through the cast, giving a varied gradient that still
            // compresses to a file worth cutting in half.
            auto shade = [&](int channel) { return static_cast<std::uint8_t>((x * 3 + channel) * 7 + y * 13); };
            picture.pixels.push_back({shade(0), shade(1), shade(2), 255});
        }
    }
    return image_test_files::EncodeJpeg(picture, false);
}

struct JpegResult {
    int width = 0;
    int height = 0;
    long warnings = 0;
};

JpegResult DecodePackedJpeg()
{
    JpegResult result;
    jpeg_decompress_struct decoder;
    jpeg_error_mgr errors;
    // Only emit_message is replaced; a fatal error still takes libjpeg's default error_exit, which
    // ends the process.
    decoder.err = jpeg_std_error(&errors);
    // A negative level is a warning in libjpeg; warnings are counted instead of printed.
    errors.emit_message = [](j_common_ptr common, int level) {
        if (level < 0) {
            ++common->err->num_warnings;
        }
    };
    jpeg_create_decompress(&decoder);
    // The source reads the item PackLoader has open; libjpeg needs it installed after
    // jpeg_create_decompress and before jpeg_read_header.
    PackLoader::InstallJpegSource(&decoder);
    jpeg_read_header(&decoder, TRUE);
    jpeg_start_decompress(&decoder);
    result.width = static_cast<int>(decoder.output_width);
    result.height = static_cast<int>(decoder.output_height);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(decoder.output_width) * decoder.output_components);
    // Scanlines are read one at a time into a single reused row until all of them are consumed.
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&decoder, rows, 1);
    }
    jpeg_finish_decompress(&decoder);
    result.warnings = errors.num_warnings;
    jpeg_destroy_decompress(&decoder);
    return result;
}

} // namespace

TEST_F(PackLoaderTest, JpegSourceDecodesThePackedPictureAndEndsATruncatedOne)
{
    const std::string picture = MakeJpeg(40, 30);
    // The second item is the first half of the same file, ending inside the compressed picture
    // data.
    ASSERT_TRUE(Load(TarBuilder().File("pic.jpg", picture).File("cut.jpg", picture.substr(0, picture.size() / 2)).Finish()));
    PackLoader& pack = PackLoader::Instance();

    ASSERT_TRUE(pack.OpenItem("pic.jpg"));
    JpegResult whole = DecodePackedJpeg();
    EXPECT_EQ(whole.width, 40);
    EXPECT_EQ(whole.height, 30);
    EXPECT_EQ(whole.warnings, 0);

    ASSERT_TRUE(pack.OpenItem("cut.jpg"));
    // The cut file still reports its full size from the intact header and decodes to the last
    // scanline, with the missing data counted as warnings rather than a fatal error.
    JpegResult cut = DecodePackedJpeg();
    EXPECT_EQ(cut.width, 40);
    EXPECT_EQ(cut.height, 30);
    EXPECT_GT(cut.warnings, 0);
}
