#pragma once

#include <string>

// The per-user folders the program writes to, by the XDG base-directory
// rules. Each is the base folder followed by the program's own folder.
namespace platform {

// The program's folder below each base folder (maker, then title).
extern const char* const PROGRAM_FOLDER;

// Files that can be made again from the game data (model caches, for one):
// $XDG_CACHE_HOME, or ~/.cache when that is unset or not an absolute path,
// then PROGRAM_FOLDER. Ends with '/'; empty when no base folder is known.
std::string GetUserCacheFolder();

// The program's per-user data (the storage, the players, the log):
// $XDG_DATA_HOME, or ~/.local/share, then PROGRAM_FOLDER. Ends with '/';
// empty when no base folder is known.
std::string GetUserDataFolder();

// The program's settings kept outside the game's storage (the installation
// folder an installer writes): $XDG_CONFIG_HOME, or ~/.config, then
// PROGRAM_FOLDER; empty when no base folder is known.
std::string GetUserConfigFolder();

// The settings file in that folder: lines of key=value.
extern const char* const SETTINGS_FILE;
// The value of the first line of the key; false when the file or the key is
// missing.
bool ReadUserSetting(const std::string& key, std::string* value);

// The user's documents folder, without a trailing '/': XDG_DOCUMENTS_DIR of
// "user-dirs.dirs" in $XDG_CONFIG_HOME (or ~/.config) when it names one,
// else ~/Documents; empty without a home folder.
std::string GetDocumentsFolder();

} // namespace platform
