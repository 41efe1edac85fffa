/*
 * Builds per-user folder paths from the XDG variables, with fallbacks under $HOME, each followed
 * by the program's own folder. It also reads two text files: the key=value settings file in the
 * config folder and the user-dirs file that names the documents folder. Every call reads the
 * environment afresh, and a value that is not an absolute path counts as unset.
 */
#include "platform/UserFolders.h"

#include <cstdlib>
#include <fstream>

namespace platform {

const char* const PROGRAM_FOLDER = "Tolmaren Entertainment/Brimora Vantic Splash/";
const char* const SETTINGS_FILE = "settings.ini";

namespace {

// The folder the variable names when it is an absolute path; otherwise the
// fallback below the home folder (empty without a home folder).
std::string BaseFolder(const char* variable, const char* homeFallback)
{
    const char* value = std::getenv(variable);
    // For example, with XDG_CACHE_HOME unset and HOME=/home/u, the result is /home/u/.cache.
    if (value && value[0] == '/') {
        return value;
    }
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        return std::string();
    }
    return std::string(home) + "/" + homeFallback;
}

std::string ProgramFolderBelow(std::string base)
{
    // An empty base stays empty rather than becoming a relative program folder, so callers can
    // test for it.
    if (base.empty()) {
        return base;
    }
    if (base.back() != '/') {
        base += '/';
    }
    return base + PROGRAM_FOLDER;
}

// The value of XDG_DOCUMENTS_DIR in the user-dirs file: a quoted path,
// absolute or starting with "$HOME/"; empty when the file does not say.
std::string ReadDocumentsEntry(const std::string& home)
{
    const std::string config = BaseFolder("XDG_CONFIG_HOME", ".config");
    if (config.empty()) {
        return std::string();
    }
    std::ifstream file(config + "/user-dirs.dirs");
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    std::string line;
    while (std::getline(file, line)) {
        // Only lines that start with the exact key and end in a quote count, so commented or
        // unquoted lines are skipped.
        if (line.compare(0, key.size(), key) != 0 || line.size() < key.size() + 1 || line.back() != '"') {
            continue;
        }
        std::string path = line.substr(key.size(), line.size() - key.size() - 1);
        if (path.compare(0, 6, "$HOME/") == 0) {
            // substr(5) keeps the slash: "$HOME/Docs" with home /home/u gives /home/u/Docs.
            path = home + path.substr(5);
        }
        // A result that is the home folder itself, or not absolute, is rejected, and later lines
        // are tried.
        if (!path.empty() && path[0] == '/' && path != home && path != home + "/") {
            return path;
        }
    }
    return std::string();
}

} // namespace

std::string GetUserCacheFolder() { return ProgramFolderBelow(BaseFolder("XDG_CACHE_HOME", ".cache")); }

std::string GetUserDataFolder() { return ProgramFolderBelow(BaseFolder("XDG_DATA_HOME", ".local/share")); }

std::string GetUserConfigFolder() { return ProgramFolderBelow(BaseFolder("XDG_CONFIG_HOME", ".config")); }

bool ReadUserSetting(const std::string& key, std::string* value)
{
    const std::string folder = GetUserConfigFolder();
    if (folder.empty()) {
        return false;
    }
    std::ifstream file(folder + SETTINGS_FILE);
    std::string line;
    while (std::getline(file, line)) {
        // The key must be followed directly by '=', so key "a" does not match "ab=1"; the value is
        // the rest of the line, untrimmed, and the first match wins.
        if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '=') {
            *value = line.substr(key.size() + 1);
            return true;
        }
    }
    return false;
}

std::string GetDocumentsFolder()
{
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        return std::string();
    }
    std::string folder = ReadDocumentsEntry(home);
    if (folder.empty()) {
        folder = std::string(home) + "/Documents";
    }
    // Trailing slashes are removed, but a lone "/" is kept.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

} // namespace platform
