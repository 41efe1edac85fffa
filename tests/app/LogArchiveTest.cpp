// The log archive: the files it takes from the data folder, a zip that
// unpacks byte for byte, and a failed write that leaves nothing behind.
#include "app/LogArchive.h"

#include "ReportedChecks.h"
#include "TestEnvironment.h"
#include "ZipEntries.h"

#include "Utilites/FileUtils.h"
#include "platform/UserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <unistd.h>

namespace {

// Fixture giving each test a fresh folder with an empty "data/" subfolder and an empty log.
class LogArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named after the running test, so no two tests share files.
        _folder = testing_support::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        _data = _folder + "data/";
        utils::CreateDirectories(_data);
        // Clears the log so that checks::Logged sees only this test's entries.
        testing_support::ClearLog();
    }

    std::string _folder;
    std::string _data;
};

TEST_F(LogArchiveTest, HoldsTheLogThePlayerFilesAndEveryTable)
{
    std::string big;
    for (int i = 0; i < 5000; ++i) {
        // Builds about 5000 lines of varying numbers; for example, i = 2 gives 15838 % 1000 = 838.
        big += "<p>line " + std::to_string(i * 7919 % 1000) + "</p>\n";
    }
    // These are the names and contents expected back from the zip, including an empty
    // "Totals.csv".
    const std::map<std::string, std::string> files = {
        {"log.htm", big},
        {"GameInfo.xml", "<GameInfo/>"},
        {"Storage.xml", "<Storage/>"},
        {"PlayerNew.csv", "a;b\n1;2\n"},
        {"Totals.csv", ""},
    };
    for (const auto& file : files) {
        testing_support::WriteFile(_data + file.first, file.second);
    }
    // Neither "notes.txt" nor the directory named "folder.csv" may appear in the list checked
    // below.
    testing_support::WriteFile(_data + "notes.txt", "not archived");
    utils::CreateDirectories(_data + "folder.csv/");

    // The order is compared as well: the .csv files, then "log.htm", "GameInfo.xml" and
    // "Storage.xml".
    EXPECT_EQ(Core::GetLogArchiveFiles(_data),
        (std::vector<std::string>{_data + "PlayerNew.csv", _data + "Totals.csv", _data + "log.htm",
            _data + "GameInfo.xml", _data + "Storage.xml"}));
    const std::string archiveFolder = _folder + "Documents/Brimora Vantic Splash";
    // Only the parent folder exists, so ZipLog must create the archive folder itself.
    utils::CreateDirectories(_folder + "Documents/");
    ASSERT_TRUE(Core::ZipLog(archiveFolder, _data));
    // Every entry must unpack to exactly the bytes written.
    EXPECT_EQ(app_test::ReadZipEntries(archiveFolder + "/log.zip"), files);

    // A second run replaces the archive.
    testing_support::WriteFile(_data + "log.htm", "short");
    ASSERT_TRUE(Core::ZipLog(archiveFolder, _data));
    EXPECT_EQ(app_test::ReadZipEntries(archiveFolder + "/log.zip").at("log.htm"), "short");
    // access returns nonzero when the path is missing, so no ".part" file is left after success.
    EXPECT_NE(::access((archiveFolder + "/log.zip.part").c_str(), F_OK), 0);
}

TEST_F(LogArchiveTest, FailedWriteIsLoggedAndLeavesNoArchive)
{
    testing_support::WriteFile(_data + "log.htm", "the log");
    // A path through a regular file fails whoever runs the test.
    testing_support::WriteFile(_folder + "Documents", "a file, not a folder");
    // "Documents" is a regular file, so no folder can be made beneath it.
    EXPECT_FALSE(Core::ZipLog(_folder + "Documents/Brimora Vantic Splash", _data));
    EXPECT_TRUE(checks::Logged("The log archive is not written"));
    // The failed attempt must leave the blocking file unchanged.
    EXPECT_EQ(testing_support::ReadFile(_folder + "Documents"), "a file, not a folder");

    // A file that disappears while it is packed: the archive is not left
    // half written.
    utils::CreateDirectories(_folder + "out/");
    // "gone.xml" was never written, so packing it fails after "log.htm" has been read.
    EXPECT_FALSE(Core::WriteZipArchive(_folder + "out/log.zip", {_data + "log.htm", _data + "gone.xml"}));
    EXPECT_NE(::access((_folder + "out/log.zip").c_str(), F_OK), 0);
    EXPECT_NE(::access((_folder + "out/log.zip.part").c_str(), F_OK), 0);
}

// The documents folder is the user's XDG documents folder, else ~/Documents.
TEST_F(LogArchiveTest, ArchiveFolderIsInTheDocumentsFolder)
{
    // HOME and XDG_CONFIG_HOME are copied into strings because setenv may invalidate the pointers
    // getenv returned.
    const char* oldHome = std::getenv("HOME");
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string home = oldHome ? oldHome : "";
    const std::string config = oldConfig ? oldConfig : "";
    ::setenv("HOME", (_folder + "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (_folder + "config").c_str(), 1);
    // With no "user-dirs.dirs" file, the folder falls back to $HOME/Documents.
    EXPECT_EQ(Core::GetLogArchiveFolder(), _folder + "home/Documents/Brimora Vantic Splash");
    utils::CreateDirectories(_folder + "config/");
    testing_support::WriteFile(_folder + "config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                                                  "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                                  "XDG_DOCUMENTS_DIR=\"$HOME/Papiere\"\n");
    // "$HOME" in the file is replaced by the current HOME.
    EXPECT_EQ(Core::GetLogArchiveFolder(), _folder + "home/Papiere/Brimora Vantic Splash");
    testing_support::WriteFile(_folder + "config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n");
    // An absolute path is used as it is, and its trailing slash is not doubled.
    EXPECT_EQ(Core::GetLogArchiveFolder(), "/srv/docs/Brimora Vantic Splash");
    ::setenv("HOME", "relative", 1);
    // A relative HOME yields an empty folder.
    EXPECT_EQ(Core::GetLogArchiveFolder(), "");
    // Restores each variable, or unsets it if it was unset before the test.
    oldHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
    oldConfig ? ::setenv("XDG_CONFIG_HOME", config.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
