/*
 * Tests the HTML log singleton. The fixture clears the log file and pins its clock to a fixed
 * function so every timestamp is predictable, and TearDown sets the clock back to null so later
 * tests use the real one. Each test writes through HtmlLog methods or the free logging helpers,
 * then compares the file text read back. The tests cover exact output against a stored file,
 * Open's choice between appending and starting afresh, and writes outside Open and Close. They
 * also cover nested captures that divert entries, entries surviving a killed process, and a data
 * folder that cannot be written.
 */
#include "TestEnvironment.h"

#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/HostServices.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::ClearLog;
using testing_support::ReadFile;
using testing_support::ReadLog;

namespace {

// Fixed clock for the fixture. std::tm counts months from zero and years from 1900, and these
// fields produce the stamp string that the killed-process test expects.
std::tm FixedTime()
{
    std::tm t{};
    t.tm_mday = 7;
    t.tm_mon = 2;
    t.tm_year = 109;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 1;
    return t;
}

class HtmlLogFile : public ::testing::Test {
protected:
    // ClearLog runs before the clock is set, so every test starts from an empty file. SetClock
    // takes a plain function returning std::tm.
    void SetUp() override
    {
        ClearLog();
        HtmlLog::Instance().SetClock(FixedTime);
    }
    void TearDown() override { HtmlLog::Instance().SetClock(nullptr); }

    // A reference to the singleton, so every test in the process works on the same log instance.
    HtmlLog& _log = HtmlLog::Instance();
};

// The text Open writes at the start of a frame. Tests look for it as a prefix or as a substring.
const std::string HEADER = "<Html><Title>Log File</Title>\n<Body BgColor = Cornsilk>\n";

} // namespace

TEST_F(HtmlLogFile, OneRunMatchesTheExpectedFileByteForByte)
{
    // Open(true) starts the file afresh, so the comparison covers only this run. The coloured
    // Write carries <, &&, > and quotes, and the stored expected file fixes how they appear.
    _log.Open(true);
    WriteToLog("Application start");
    _log.Write("if (a < b && c > d) \"quoted\"", "DarkBlue");
    AssertionFailed("Assertion failed", "size > 0", "src/Utilites/Sample.cpp", 88);
    _log.WriteEntry("<Title>", "body");
    _log.Close();
    EXPECT_EQ(ReadLog(), ReadFile(std::string(GAME_UTILITES_TEST_DATA) + "expected_log.htm"));
}

TEST_F(HtmlLogFile, OpenAppendsAHeaderOrStartsAfresh)
{
    _log.Open(true);
    LogError("first run");
    _log.Close();
    std::string firstRun = ReadLog();
    // rfind starting at 0 can only match at position 0, so this checks that the log begins with
    // the header.
    ASSERT_EQ(firstRun.rfind(HEADER, 0), 0u);

    // Open(false) keeps the first run and appends one more header. The later Open(true) discards
    // everything and leaves just a fresh header.
    _log.Open(false);
    EXPECT_EQ(ReadLog(), firstRun + HEADER);

    _log.Open(true);
    EXPECT_EQ(ReadLog(), HEADER);
}

TEST_F(HtmlLogFile, EntriesOutsideTheFrameStillLand)
{
    // Written before any Open. It must still reach the file, ahead of the header that Open
    // appends.
    WriteToLog("before");
    _log.Open(false);
    _log.Close();
    WriteToLog("after");
    std::string log = ReadLog();
    size_t before = log.find(">before<");
    size_t header = log.find(HEADER);
    size_t after = log.find(">after<");
    ASSERT_NE(before, std::string::npos);
    ASSERT_NE(header, std::string::npos);
    ASSERT_NE(after, std::string::npos);
    EXPECT_LT(before, header);
    EXPECT_LT(header, after);
}

// A capture keeps what is written from the file; the innermost one takes it,
// and once they are gone the file is written again.
TEST_F(HtmlLogFile, ACaptureKeepsTheEntriesFromTheFile)
{
    {
        HtmlLog::Capture outer;
        WriteToLog("one");
        {
            HtmlLog::Capture inner;
            AssertionFailed("Error", "two", "src/Utilites/Sample.cpp", 9);
            _log.WriteLine("three");
            const std::vector<std::string> captured = {
                "ERROR : Error: two\n\nsrc/Utilites/Sample.cpp, line 9", "three"};
            EXPECT_EQ(inner.GetEntries(), captured);
        }
        EXPECT_EQ(outer.GetEntries(), std::vector<std::string>{"one"});
    }
    // Nothing the captures took reached the file, so the file stays empty until the last capture
    // is gone.
    EXPECT_EQ(ReadLog(), "");
    WriteToLog("four");
    EXPECT_NE(ReadLog().find(">four<"), std::string::npos);
}

TEST_F(HtmlLogFile, KilledProcessLeavesEveryEarlierEntryOnDisk)
{
    _log.Open(true);
    // The child inherits the opened log and the fixed clock. SIGKILL ends it without any cleanup,
    // so each entry must already be on disk when its write call returns.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WriteToLog("entry one");
        LogError("entry two");
        ::raise(SIGKILL);
        WriteToLog("entry three");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    std::string log = ReadLog();
    // Every entry is preceded by a timestamp line built from FixedTime. The line after raise never
    // runs, so "entry three" is absent from the expected text.
    std::string stamp = "<B><Font Size = 2 Color = DarkGreen Face = Verdana><07.03.2009 - 09:05:01> \n</Font></B>";
    EXPECT_EQ(log, HEADER + stamp + "<Font Size = 2 Color = Black Face = Verdana>entry one</Font><BR>" + stamp +
                       "<B><Font Size = 2 Color = Red Face = Verdana>ERROR : </B></Font>"
                       "<Font Size = 2 Color = Black Face = Verdana>entry two</Font><BR>");
}

TEST_F(HtmlLogFile, UnwritableLogLosesTheEntryAndNothingElse)
{
    std::string folder = Core::GetDataFolder();
    // A folder that does not exist makes the log unwritable. Neither the write nor the failed
    // Assert may stop the test, and the real folder is restored before reading.
    Core::SetDataFolder(folder + "missing/folder/");
    WriteToLog("lost");
    Assert(1 == 2);
    Core::SetDataFolder(folder);
    // The lost entries are not written to the real folder's log later on.
    EXPECT_EQ(ReadLog(), "");
}
