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

} // namespace platform
