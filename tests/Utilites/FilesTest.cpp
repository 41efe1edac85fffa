/*
 * Tests the file utilities on a POSIX file system, where paths written with backslashes and in any
 * letter case are matched against the entries that exist. Each FilesTest starts with a cleared log
 * and a temporary folder made for that test. Expected failures are checked with checks::Logged,
 * and silent success with an empty ReadLog. The tests cover path resolution, FileWrapper reads and
 * writes, moving, deleting, copying, replacing a file's whole content, directory listing with
 * masks and attribute filters, the cycling line reader, and the binary readers and writers. A
 * failure is logged and the call goes on, except under AssertThrowGuard, where a failed open
 * throws.
 */
#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include "Utilites/Assert.h"
#include "Utilites/BinaryData.h"
#include "Utilites/BinaryFile.h"
#include "Utilites/FileUtils.h"
#include "Utilites/FileWrapper.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/SFileReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using testing_support::ClearLog;
using testing_support::MakeTempFolder;
using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::ReadLog;
using testing_support::WriteFile;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearLog();
        // The folder is made from the running test's name, so each test works in its own folder.
        _folder = MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // Ends with a separator, so names are appended directly, and folderName below relies on it.
    std::string _folder;
};

} // namespace

TEST_F(FilesTest, PathsResolveBackslashesAndLetterCase)
{
    ::mkdir((_folder + "textures").c_str(), 0755);
    WriteFile(_folder + "textures/fish.png", "fish");

    // Each backslash becomes '/', and every component is matched case-insensitively to the entry
    // that exists.
    EXPECT_EQ(utils::ResolvePath(_folder + "Textures\\Fish.PNG"), _folder + "textures/fish.png");
    EXPECT_EQ(utils::ResolvePath(_folder + "textures/fish.png"), _folder + "textures/fish.png");
    // What does not exist is kept as written, after the part that does.
    EXPECT_EQ(utils::ResolvePath(_folder + "TEXTURES\\New\\A.png"), _folder + "textures/New/A.png");
    EXPECT_EQ(utils::ResolvePath(_folder + "textures\\"), _folder + "textures/");

    // FileWrapper resolves its path itself, so the mis-cased name opens the real file.
    HardPointer<FileWrapper> file(new FileWrapper(_folder + "Textures\\Fish.PNG", "rb"));
    std::vector<char> bytes(4);
    file->Read(bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "fish");

    // A file created through a mis-cased folder lands in the existing folder.
    file = HardPointer<FileWrapper>(new FileWrapper(_folder + "TEXTURES\\New.txt", "wb"));
    file->Write(std::vector<char>{'n', 'e', 'w'});
    // Releasing the last HardPointer finishes with the wrapper before the content is read back
    // from disk.
    file = HardPointer<FileWrapper>();
    EXPECT_EQ(ReadFile(_folder + "textures/New.txt"), "new");
    EXPECT_EQ(ReadLog(), "");
}

// The rules of resolving, on a folder with mixed-case names, "." and ".."
// components, a link, a file used as a folder and two names that differ only
// in case.
TEST_F(FilesTest, PathsResolveDotComponentsLinksAndLongPathsByTheSameRules)
{
    ::mkdir((_folder + "textures").c_str(), 0755);
    ::mkdir((_folder + "Sounds").c_str(), 0755);
    ::mkdir((_folder + "a").c_str(), 0755);
    ::mkdir((_folder + "a/b").c_str(), 0755);
    WriteFile(_folder + "textures/fish.png", "fish");
    WriteFile(_folder + "Sounds/Click.WAV", "click");
    WriteFile(_folder + "CASE.txt", "upper");
    // Both names exist side by side because the file system is case-sensitive.
    WriteFile(_folder + "case.TXT", "lower");
    ASSERT_EQ(::symlink("textures", (_folder + "link").c_str()), 0);
    // Searches for '/' before the trailing one, so a folder "/tmp/Run/" yields "Run/", the last
    // component with its separator.
    const std::string folderName = _folder.substr(_folder.rfind('/', _folder.size() - 2) + 1);

    struct Case {
        std::string path;
        std::string resolved;
    };
    // 1000 repetitions of "./" make 2000 characters, long but still resolvable.
    const std::string dots = [] {
        std::string text;
        for (int i = 0; i < 1000; ++i) {
            text += "./";
        }
        return text;
    }();
    // Three copies make 6000 characters of dots before the tail.
    const std::string tooLong = dots + dots + dots + "Textures/Fish.png";
    // "." and ".." components and doubled slashes are kept verbatim; only the names are replaced
    // by their spelling on disk.
    const Case cases[] = {
        {"textures/./FISH.png", "textures/./fish.png"},
        {"a/../Textures/fish.png", "a/../textures/fish.png"},
        {"A\\B\\..\\..\\TEXTURES//Fish.png", "a/b/../../textures/fish.png"},
        {"./sounds/../SOUNDS/click.wav", "./Sounds/../Sounds/Click.WAV"},
        {"textures/../../" + folderName + "TEXTURES/fish.png", "textures/../../" + folderName + "textures/fish.png"},
        // An existing path is taken as written.
        {"textures//fish.png", "textures//fish.png"},
        // After the first missing component the rest stays as written.
        {"sounds//NEW//x.wav", "Sounds/NEW//x.wav"},
        {"textures/fish.png/X", "textures/fish.png/X"},
        {"Link/FISH.png", "link/fish.png"},
        // Of two names that differ only in case, the first in byte order.
        {"Case.Txt", "CASE.txt"},
        {"TEXTURES/", "textures/"},
        {"TEXTURES/./", "textures/./"},
        {dots + "Textures/Fish.png", dots + "textures/fish.png"},
        // Past the system's limit of a path's length nothing can be found.
        {tooLong, tooLong},
    };
    for (const Case& c : cases) {
        // The message is cut to 80 characters so the long cases don't flood the output.
        EXPECT_EQ(utils::ResolvePath(_folder + c.path), _folder + c.resolved) << c.path.substr(0, 80);
    }

    // A relative path resolves from the current folder.
    char previous[4096];
    // The process folder is restored at the end because the CurrentDirectory test compares it with
    // the start folder.
    ASSERT_NE(::getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(::chdir(_folder.c_str()), 0);
    // A relative input stays relative in the result; nothing is turned into an absolute path.
    const std::string relative[][2] = {{"Textures\\FISH.png", "textures/fish.png"},
                                       {"./SOUNDS/../a/B", "./Sounds/../a/b"},
                                       {"../" + folderName + "Sounds/CLICK.wav", "../" + folderName + "Sounds/Click.WAV"},
                                       {"missing/X", "missing/X"}};
    for (const auto& c : relative) {
        EXPECT_EQ(utils::ResolvePath(c[0]), c[1]);
    }
    ASSERT_EQ(::chdir(previous), 0);
    // None of these resolutions may log anything.
    EXPECT_EQ(ReadLog(), "");
}
TEST_F(FilesTest, FileWrapperReadsWritesAndReportsShortReads)
{
    const std::string path = _folder + "data.bin";
    {
        HardPointer<FileWrapper> file(new FileWrapper(path, "wb"));
        file->Write(std::vector<unsigned char>{1, 2, 3});
        // Tell reports the position after writing three bytes.
        EXPECT_EQ(file->Tell(), 3);
        EXPECT_TRUE(file->Sync());
    }
    HardPointer<FileWrapper> file(new FileWrapper(path, "rb"));
    // Seeking to the end and calling Tell gives the file's size.
    file->Seek(0, SEEK_END);
    EXPECT_EQ(file->Tell(), 3);
    file->Seek(1, SEEK_SET);
    std::vector<unsigned char> two(2);
    file->Read(two);
    EXPECT_EQ(two, (std::vector<unsigned char>{2, 3}));
    EXPECT_EQ(ReadLog(), "");

    file->Seek(0, SEEK_SET);
    std::vector<char> ten(10);
    // Asks for 10 bytes from a 3-byte file: the short read is logged with both counts, and the 3
    // bytes that exist land at the start.
    file->Read(ten);
    EXPECT_TRUE(checks::Logged("Хотели прочитать 10, удалось 3")) << ReadLog();
    EXPECT_EQ(ten[2], 3);

    ClearLog();
    // The file was opened "rb", so the write fails and is logged with 1 asked and 0 written.
    file->Write(std::vector<char>{'x'});
    EXPECT_TRUE(checks::Logged("Хотели записать 1, удалось 0")) << ReadLog();
}

TEST_F(FilesTest, FailedOpenIsReportedAndLeavesAHarmlessWrapper)
{
    const std::string missing = _folder + "missing.xml";
    HardPointer<FileWrapper> file(new FileWrapper(missing, "rb"));
    EXPECT_FALSE(file->IsOpen());
    EXPECT_TRUE(checks::Logged("Error: Не удалось открыть файл " +
                       missing + " в режиме rb"))
        << ReadLog();
    ClearLog();
    // On an unopened wrapper, Seek logs its failed fseek check and Tell gives 0.
    file->Seek(0, SEEK_END);
    EXPECT_EQ(file->Tell(), 0);
    std::vector<char> bytes(4, 'z');
    // The read logs 0 bytes read and leaves the buffer's 'z' bytes untouched.
    file->Read(bytes);
    EXPECT_EQ(bytes, std::vector<char>(4, 'z'));
    EXPECT_TRUE(checks::Logged("fseek(_file, offset, origin) == 0"));
    EXPECT_TRUE(checks::Logged("Хотели прочитать 4, удалось 0"));
    file = HardPointer<FileWrapper>();

    // Under a guard the failed open throws, which is how readers fall back.
    AssertThrowGuard guard;
    EXPECT_THROW(HardPointer<FileWrapper>(new FileWrapper(missing, "rb")), AssertionFailedException);
}

TEST_F(FilesTest, MoveNeverReplacesAnExistingFile)
{
    WriteFile(_folder + "a.xml", "new content");
    WriteFile(_folder + "b.xml", "old content");
    // An existing target is refused, even when it is the same file under another spelling.
    EXPECT_FALSE(MoveFile(_folder + "a.xml", _folder + "b.xml"));
    EXPECT_FALSE(MoveFile(_folder + "a.xml", _folder + "B.XML")); // the same file by another spelling
    EXPECT_EQ(ReadFile(_folder + "a.xml"), "new content");
    EXPECT_EQ(ReadFile(_folder + "b.xml"), "old content");

    // The source is resolved too, so "A.xml" finds "a.xml".
    EXPECT_TRUE(MoveFile(_folder + "A.xml", _folder + "c.xml"));
    EXPECT_FALSE(PathExists(_folder + "a.xml"));
    EXPECT_EQ(ReadFile(_folder + "c.xml"), "new content");
    EXPECT_FALSE(MoveFile(_folder + "a.xml", _folder + "d.xml"));

    ::mkdir((_folder + "folder").c_str(), 0755);
    // Folders can be moved as well, with the same case-insensitive lookup.
    EXPECT_TRUE(MoveFile(_folder + "Folder", _folder + "renamed"));
    EXPECT_TRUE(PathExists(_folder + "renamed"));
}

TEST_F(FilesTest, DeleteRemovesFilesOnly)
{
    WriteFile(_folder + "shot.jpg", "x");
    ::mkdir((_folder + "sub").c_str(), 0755);
    // The name is resolved before deleting, so "Shot.JPG" removes "shot.jpg".
    EXPECT_TRUE(DeleteFile(_folder + "Shot.JPG"));
    EXPECT_FALSE(PathExists(_folder + "shot.jpg"));
    EXPECT_FALSE(DeleteFile(_folder + "shot.jpg"));
    // A folder is refused and stays in place.
    EXPECT_FALSE(DeleteFile(_folder + "sub"));
    EXPECT_TRUE(PathExists(_folder + "sub"));
}

TEST_F(FilesTest, CopyHonoursTheFlagAndNeverHarmsTheSource)
{
    WriteFile(_folder + "source.png", "picture");
    WriteFile(_folder + "target.png", "keep me");
    // With the flag true, an existing target is refused; with false, it is overwritten.
    EXPECT_FALSE(CopyFile(_folder + "source.png", _folder + "target.png", true));
    EXPECT_EQ(ReadFile(_folder + "target.png"), "keep me");
    EXPECT_TRUE(CopyFile(_folder + "SOURCE.png", _folder + "target.png", false));
    EXPECT_EQ(ReadFile(_folder + "target.png"), "picture");
    EXPECT_TRUE(CopyFile(_folder + "source.png", _folder + "fresh.png", true));
    EXPECT_EQ(ReadFile(_folder + "fresh.png"), "picture");

    // Onto itself (by any spelling) the copy fails and the file survives.
    EXPECT_FALSE(CopyFile(_folder + "source.png", _folder + "Source.PNG", false));
    EXPECT_EQ(ReadFile(_folder + "source.png"), "picture");

    // A missing source fails without creating the target.
    EXPECT_FALSE(CopyFile(_folder + "absent.png", _folder + "out.png", false));
    EXPECT_FALSE(PathExists(_folder + "out.png"));
}

TEST_F(FilesTest, ReplacedContentIsWholeOrNotAtAll)
{
    // The last argument is the number of bytes written: 5 for "first", 3 for "2nd".
    EXPECT_TRUE(utils::ReplaceFileContent(_folder + "cache.bin", "first", 5));
    EXPECT_TRUE(utils::ReplaceFileContent(_folder + "Cache.BIN", "2nd", 3));
    EXPECT_EQ(ReadFile(_folder + "cache.bin"), "2nd");
    // The content goes through a temporary "<name>.new" file, which must not be left behind.
    EXPECT_FALSE(PathExists(_folder + "cache.bin.new"));
    // A folder in the way of the temporary file: nothing changes.
    ::mkdir((_folder + "cache.bin.new").c_str(), 0755);
    // The temporary name is blocked by a folder, so the replace fails and the old content stays.
    EXPECT_FALSE(utils::ReplaceFileContent(_folder + "cache.bin", "third", 5));
    EXPECT_EQ(ReadFile(_folder + "cache.bin"), "2nd");
    EXPECT_FALSE(utils::ReplaceFileContent(_folder + "missing/cache.bin", "x", 1));
}

TEST_F(FilesTest, ListingFiltersByMaskAndAttributesInNameOrder)
{
    for (const char* name : {"1_a.jpg", "11_a.jpg", "1_B.JPG", "1_c.png", "normal.txt", ".hidden"}) {
        WriteFile(_folder + name, "x");
    }
    ::mkdir((_folder + "Sub").c_str(), 0755);

    // Matches entries whose attributes masked by _and equal _eq; 0 and 0 accept every entry.
    const FileAttributesCondition all(0, 0);
    // "11_a.jpg" fails because "1_" must match at the start; "1_B.JPG" passes because the mask
    // ignores case.
    EXPECT_EQ(DirectoryListing(_folder + "1_*.jpg", all), (std::vector<std::string>{"1_a.jpg", "1_B.JPG"}));
    EXPECT_EQ(DirectoryListing(_folder + "1_?.JPG", all), (std::vector<std::string>{"1_a.jpg", "1_B.JPG"}));
    // The order ignores case: "1_a" comes before "1_B", and "normal" before "Sub", although byte
    // order would put both the other way round. "." and ".." are listed as directories.
    EXPECT_EQ(DirectoryListing(_folder + "*", all),
              (std::vector<std::string>{".", "..", ".hidden", "11_a.jpg", "1_a.jpg", "1_B.JPG", "1_c.png",
                                        "normal.txt", "Sub"}));
    // The leading dot makes ".hidden" hidden; ".", ".." and "Sub" are dropped as directories.
    EXPECT_EQ(DirectoryListing(_folder + "*", all.WithoutDirectories().WithoutHidden()),
              (std::vector<std::string>{"11_a.jpg", "1_a.jpg", "1_B.JPG", "1_c.png", "normal.txt"}));
    EXPECT_EQ(DirectoryListing(_folder + "*", FileAttributesCondition(FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY)),
              (std::vector<std::string>{".", "..", "Sub"}));
    // "sub" resolves to "Sub", which holds no files.
    EXPECT_EQ(DirectoryListing(_folder + "sub\\*.*", all.WithoutDirectories()), std::vector<std::string>{});
    EXPECT_EQ(DirectoryListing(_folder + "normal.*", all), std::vector<std::string>{"normal.txt"});
    EXPECT_EQ(DirectoryListing(_folder + "*.gif", all), std::vector<std::string>{});
    EXPECT_EQ(ReadLog(), "");

    ::chmod((_folder + "normal.txt").c_str(), 0444);
    EXPECT_EQ(DirectoryListing(_folder + "*", FileAttributesCondition(FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY)),
              std::vector<std::string>{"normal.txt"});

    // A missing folder gives an empty list and a logged not-found check.
    EXPECT_EQ(DirectoryListing(_folder + "missing\\*", all), std::vector<std::string>{});
    EXPECT_TRUE(checks::Logged("GetLastError() == ERROR_FILE_NOT_FOUND"));
}

TEST_F(FilesTest, MaskWildcards)
{
    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"1_a.jpg", "1_*.jpg", true},   {"11_a.jpg", "1_*.jpg", false}, {"A.JPG", "a.jpg", true},
        {"abc", "a*c", true},           {"ac", "a*?c", false},          {"abbbc", "a*b*c", true},
        {"readme", "*.*", true},        {"readme", "*.txt", false},     {"x.tar.gz", "*.gz", true},
        {"", "*", true},                {"ab", "a", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesFileMask(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
    }
}

TEST(FileAttributesCondition, ConditionsAreChecked)
{
    ClearLog();
    const FileAttributesCondition visibleFiles = FileAttributesCondition(0, 0).WithoutDirectories().WithoutHidden();
    // Each call adds its bit to _and and leaves _eq at 0, which means the bit must be clear.
    EXPECT_EQ(visibleFiles._and, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(visibleFiles._eq, 0u);
    EXPECT_EQ(ReadLog(), "");

    // Excluding directories twice is reported.
    visibleFiles.WithoutDirectories();
    EXPECT_TRUE(checks::Logged("Assertion failed: (_and & FILE_ATTRIBUTE_DIRECTORY) == 0"));
    ClearLog();
    // An _eq bit outside the _and mask could never match, so it is rejected.
    FileAttributesCondition(0, FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(checks::Logged("Assertion failed: (eq & ~and) == 0"));
}

TEST_F(FilesTest, LineFileHandsOutItsLinesInACycle)
{
    // The leading empty line, the line starting with '-' and the blank line are skipped; "\r\n"
    // ends a line like "\n"; the final 1500-character line has no newline.
    WriteFile(_folder + "all_fishes.s", "\n-comment\r\na\r\n\r\nb\n" + std::string(1500, 'l'));
    SFileReader reader(_folder + "ALL_FISHES.S");
    // After the last line the reader starts again from the first.
    const std::vector<std::string> expected = {"a", "b", std::string(1500, 'l'), "a", "b"};
    for (const std::string& line : expected) {
        EXPECT_EQ(reader.GetNextLine(), line);
    }
    EXPECT_EQ(ReadLog(), "");

    SFileReader missing(_folder + "none.s");
    EXPECT_TRUE(checks::Logged("Assertion failed: false"));
    ClearLog();
    // With no lines loaded, GetNextLine returns "" and logs its empty-list check.
    EXPECT_EQ(missing.GetNextLine(), "");
    EXPECT_TRUE(checks::Logged("_list.begin() != _list.end()"));
}

TEST_F(FilesTest, BinaryDataRoundTripAndBounds)
{
    BinaryDataWriter writer;
    writer.WriteInt(-2);
    writer.WriteBool(true);
    writer.WriteByte(200);
    writer.WriteString("emitter");
    writer.WriteFloat(0.5f);
    ASSERT_TRUE(writer.SaveToFile(_folder + "effect.bin"));
    // int 4, bool 1, byte 1, then the string as a 4-byte length and 7 characters with no
    // terminator, and float 4: 21 bytes.
    EXPECT_EQ(writer.GetBytes().size(), 4u + 1 + 1 + 4 + 7 + 4);

    BinaryData data;
    ASSERT_TRUE(data.LoadFile(_folder + "Effect.BIN"));
    EXPECT_EQ(data.ReadInt(), -2);
    EXPECT_TRUE(data.ReadBool());
    EXPECT_EQ(data.ReadByte(), 200);
    EXPECT_EQ(data.ReadString(), "emitter");
    // Holds(n) asks whether n bytes remain: after the string, at 17, exactly 4 are left.
    EXPECT_FALSE(data.Holds(5));
    EXPECT_TRUE(data.Holds(4));
    EXPECT_EQ(data.ReadFloat(), 0.5f);
    EXPECT_EQ(ReadLog(), "");
    EXPECT_TRUE(data.Holds(0));
    EXPECT_FALSE(data.Holds(-1));

    // Past the end: reported, nothing read, the position stays.
    EXPECT_EQ(data.ReadInt(), 0);
    // The failed read returns 0 and leaves the position at 21.
    EXPECT_EQ(data.GetPosition(), 21);
    EXPECT_TRUE(checks::Logged("ptr + sizeof(value) <= data.size()"));

    // A missing file changes nothing.
    EXPECT_FALSE(data.LoadFile(_folder + "missing.bin"));
    // A failed load keeps the earlier contents and position.
    EXPECT_EQ(data.GetSize(), 21u);
    EXPECT_EQ(data.GetPosition(), 21);
    // Neither does a folder.
    EXPECT_FALSE(data.LoadFile(_folder));
    EXPECT_EQ(data.GetSize(), 21u);
}

TEST_F(FilesTest, BinaryStringsAndBools)
{
    // The length 3 covers "a\0b", and the string stops at the NUL, yet the position moves past all
    // 3 bytes to 7; the byte 2 then reads as true.
    WriteFile(_folder + "s.bin", std::string("\x03\0\0\0a\0b\x02", 8));
    BinaryData data;
    ASSERT_TRUE(data.LoadFile(_folder + "s.bin"));
    EXPECT_EQ(data.ReadString(), "a");
    EXPECT_EQ(data.GetPosition(), 7);
    EXPECT_TRUE(data.ReadBool());
    EXPECT_EQ(ReadLog(), "");

    const struct {
        std::string bytes;
        const char* expression;
    } bad[] = {
        {std::string("\0\0\0\0", 4), "size > 0"},
        {std::string("\xFF\xFF\xFF\xFF", 4), "size > 0"},
        {std::string("\x05\0\0\0ab", 6), "ptr + size <= data.size()"},
        {std::string("\xFF\xFF\xFF\x7F", 4), "ptr + size <= data.size()"},
    };
    for (const auto& c : bad) {
        ClearLog();
        WriteFile(_folder + "bad.bin", c.bytes);
        BinaryData broken;
        ASSERT_TRUE(broken.LoadFile(_folder + "bad.bin"));
        // Each broken string reads as empty instead of reading past the data.
        EXPECT_EQ(broken.ReadString(), "");
        EXPECT_TRUE(checks::Logged(c.expression)) << c.expression << ReadLog();
    }

    BinaryDataWriter empty;
    // An empty writer still creates an empty file.
    EXPECT_TRUE(empty.SaveToFile(_folder + "empty.bin"));
    EXPECT_EQ(ReadFile(_folder + "empty.bin"), "");
    EXPECT_FALSE(empty.SaveToFile(_folder + "no/such/folder.bin"));
}

TEST_F(FilesTest, BinaryFileReadsRecordsAndZeroesWhatIsMissing)
{
    std::string bytes("\x07\0\0\0", 4);
    // 4 bytes of count, 12 of 'a', then only 10 of 'b' where 36 are read.
    bytes += std::string(12, 'a') + std::string(10, 'b');
    WriteFile(_folder + "model.cache", bytes);
    BinaryFile file;
    file.Open(_folder + "Model.Cache");
    ASSERT_TRUE(file.IsOpen());
    int count = 0;
    char twelve[12];
    char thirtySix[36];
    std::memset(thirtySix, 'z', sizeof(thirtySix));
    file.ReadInt(count).Read12(twelve).Read36(thirtySix);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(std::string(twelve, 12), std::string(12, 'a'));
    // The 26 missing bytes are zeroed, overwriting the 'z' prefill.
    EXPECT_EQ(std::string(thirtySix, 36), std::string(10, 'b') + std::string(26, '\0'));
    file.Close();

    BinaryFile missing;
    missing.Open(_folder + "none.cache");
    EXPECT_FALSE(missing.IsOpen());
    count = 5;
    missing.ReadInt(count);
    // An unopened file sets the out value to 0 instead of leaving the 5.
    EXPECT_EQ(count, 0);
}

TEST(CurrentDirectory, IsTheProcessFolderWithoutTrailingSeparator)
{
    char buffer[4096];
    ASSERT_NE(::getcwd(buffer, sizeof(buffer)), nullptr);
    // No trailing separator, and the start folder equals it because the relative-path test
    // restores the process folder.
    EXPECT_EQ(utils::GetCurrentDirectoryString(), buffer);
    EXPECT_EQ(utils::GetStartDirectoryString(), buffer);
}
