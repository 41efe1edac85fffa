#pragma once

#include <cstddef>
#include <string>

namespace testing_support {

// The private data folder of this test program (ends with '/').
const std::string& DataFolder();

// A fresh empty folder under the data folder, for one test.
std::string MakeTempFolder(const std::string& name);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
// Whether a file or folder is at the path, read as it stands.
bool PathExists(const std::string& path);

// The log's current content, and emptying it between checks (which also
// lets every check's first failures be logged again, as at the start of
// each test).
std::string ReadLog();
void ClearLog();

// Live instances of the object model (the ring root not counted).
std::size_t LiveObjectCount();

// Fails the current test when instances created during its lifetime are still
// alive at its end: declare one at the start of a test (or in a fixture).
class NoObjectsLeftCheck {
public:
    NoObjectsLeftCheck();
    ~NoObjectsLeftCheck();
    NoObjectsLeftCheck(const NoObjectsLeftCheck&) = delete;
    NoObjectsLeftCheck& operator=(const NoObjectsLeftCheck&) = delete;

private:
    std::size_t _before;
};

} // namespace testing_support
