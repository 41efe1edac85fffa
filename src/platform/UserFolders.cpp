#include "platform/UserFolders.h"

#include <cstdlib>

namespace platform {

const char* const PROGRAM_FOLDER = "Tolmaren Entertainment/Brimora Vantic Splash/";

namespace {

// The folder the variable names when it is an absolute path; otherwise the
// fallback below the home folder (empty without a home folder).
std::string BaseFolder(const char* variable, const char* homeFallback)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') {
        return value;
    }
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        return std::string();
    }
    return std::string(home) + "/" + homeFallback;
}

} // namespace

std::string GetUserCacheFolder()
{
    std::string base = BaseFolder("XDG_CACHE_HOME", ".cache");
    if (base.empty()) {
        return base;
    }
    if (base.back() != '/') {
        base += '/';
    }
    return base + PROGRAM_FOLDER;
}

} // namespace platform
