/*
 * Provides the shared test helpers and the test program's entry point. main answers the
 * program-starts listing before gtest is initialised. Otherwise it adds a listener that forgets
 * logged failures at each test start, makes SDL headless by default, and creates a private
 * temporary data folder that the helpers build on. After running all tests it turns any
 * object-model instances left alive into a failing exit code, and it removes the data folder
 * unless GAME_KEEP_TEST_FOLDER is set.
 */
#include "ProgramStarts.h"
#include "TestEnvironment.h"

#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Object.h"
#include "Utilites/HostServices.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

namespace {
std::string dataFolder;
}

const std::string& DataFolder() { return dataFolder; }

std::string MakeTempFolder(const std::string& name)
{
    std::string folder = dataFolder + name + "/";
    // Earlier content is removed through the shell. If that removal fails, the current test fails,
    // but the folder is still created and returned.
    std::string command = "rm -rf '" + folder + "'";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "cannot clear " << folder;
    }
    ::mkdir(folder.c_str(), 0755);
    return folder;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

bool PathExists(const std::string& path)
{
    struct stat info;
    // stat succeeds for files and folders alike; any failure, not only absence, gives false.
    return ::stat(path.c_str(), &info) == 0;
}

std::string ReadLog() { return ReadFile(HtmlLog::Instance().GetFileName()); }

void ClearLog()
{
    WriteFile(HtmlLog::Instance().GetFileName(), "");
    // A fresh log logs every check's first failures again.
    ForgetLoggedFailures();
}

std::size_t LiveObjectCount() { return Object::CountObjects(); }

NoObjectsLeftCheck::NoObjectsLeftCheck() : _before(LiveObjectCount()) {}

NoObjectsLeftCheck::~NoObjectsLeftCheck()
{
    std::size_t after = LiveObjectCount();
    if (after != _before) {
        // If fewer objects are alive than before, the count shown is 0, but the test still fails
        // because any difference is reported.
        ADD_FAILURE() << (after > _before ? after - _before : 0) << " object(s) created by this test are still alive ("
                      << _before << " before, " << after << " after)";
    }
}

namespace {

// Each test logs the first failures of every check anew, whatever the tests
// before it in this program made fail.
class FreshFailureCounts : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ForgetLoggedFailures(); }
};

} // namespace

} // namespace testing_support

int main(int argc, char** argv)
{
    // Read by ctest as it lists the tests, before any of them runs.
    if (argc == 2 && std::strcmp(argv[1], "--list-program-starts") == 0) {
        testing_support::ListProgramStarts(std::cout);
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new testing_support::FreshFailureCounts);
    // Headless unless the caller chose otherwise.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // mkdtemp rewrites the Xs in place, so the pattern has to be a writable array rather than a
    // string literal.
    char pattern[] = "/tmp/game-tests-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    if (!folder) {
        return 2;
    }
    // This is set before any test runs, because DataFolder and MakeTempFolder build on it.
    testing_support::dataFolder = std::string(folder) + "/";
    Core::SetDataFolder(testing_support::dataFolder);
    platform::SetMessageBoxesLogOnly(true);
    int result = RUN_ALL_TESTS();
    // No test may leave an instance of the object model alive.
    std::size_t leftAlive = Object::CountObjects();
    if (!Object::CheckNoObjectsLeft()) {
        std::fprintf(stderr, "Object::CheckNoObjectsLeft: %zu object(s) still alive after the tests\n", leftAlive);
        // A run with failed tests keeps gtest's own code; 4 marks only a run whose tests passed
        // but left objects alive.
        if (result == 0) {
            result = 4;
        }
    }
    if (!std::getenv("GAME_KEEP_TEST_FOLDER")) {
        std::string command = "rm -rf '" + testing_support::dataFolder + "'";
        if (std::system(command.c_str()) != 0) {
            // Likewise, 3 replaces only a success, and the folder stays behind.
            return result ? result : 3;
        }
    }
    return result;
}
