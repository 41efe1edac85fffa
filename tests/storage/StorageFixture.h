#pragma once

#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include "Utilites/HtmlLog.h"
#include "Utilites/HostServices.h"
#include "storage/PermanentStorage.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace storage_testing {

// Runs the body with the given folder as the current one (the program's folder).
template <class Body>
void InFolder(const std::string& folder, Body body)
{
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    body();
    ASSERT_EQ(::chdir(previous), 0);
}

// A storage file whose only content is the global int "counter" and the
// active player "Anna".
inline std::string CounterStorage(int counter)
{
    return "<Storage><Globals><Variable name=\"counter\" type=\"int\" value=\"" + std::to_string(counter) +
           "\"/></Globals><ActivePlayer name=\"Anna\"/></Storage>";
}

// Each test gets a data folder of its own, so that "Storage.xml" and its
// companions start out as the test writes them. The store is shut down at the
// end when the test left it loaded.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _folder = testing_support::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        Core::SetDataFolder(_folder);
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        if (PermanentStorage::IsLoaded()) {
            PermanentStorage::Shutdown();
        }
        Core::SetDataFolder(testing_support::DataFolder());
    }

    void WriteStorage(const std::string& text) { testing_support::WriteFile(_folder + "Storage.xml", text); }
    std::string ReadStorage() const { return testing_support::ReadFile(_folder + "Storage.xml"); }

    static std::string VariableXml(const std::string& name, const std::string& type, const std::string& value)
    {
        return "<Variable name=\"" + name + "\" type=\"" + type + "\" value=\"" + value + "\"/>";
    }

    std::string _folder;
};

} // namespace storage_testing
