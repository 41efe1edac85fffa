#pragma once

#include <string>

namespace testing_support {

// The private data folder of this test program (ends with '/').
const std::string& DataFolder();

// A fresh empty folder under the data folder, for one test.
std::string MakeTempFolder(const std::string& name);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

// The log's current content, and emptying it between checks.
std::string ReadLog();
void ClearLog();

} // namespace testing_support
