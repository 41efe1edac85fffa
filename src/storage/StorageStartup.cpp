/*
 * Runs the storage steps of start-up and exit: copying the default files on a first run, loading
 * the store, and the final save, which is skipped in screensaver mode.
 */
#include "storage/StorageStartup.h"

#include "Utilites/FileUtils.h"
#include "Utilites/HostServices.h"
#include "storage/PermanentStorage.h"

#include <unistd.h>

namespace Core {

namespace {

bool Exists(const std::string& name) { return ::access(utils::ResolvePath(name).c_str(), F_OK) == 0; }

} // namespace

void CopyFirstRunFiles()
{
    const std::string& dataFolder = GetDataFolder();
    CopyFile("GameInfo.xml", dataFolder + "GameInfo.xml", true);
    std::string storage = PermanentStorage::GetFileName();
    // If only the backup exists, the default copy is skipped so that loading can restore the
    // interrupted save.
    if (!Exists(storage) && !Exists(storage + ".bak")) {
        CopyFile("StorageDefault.xml", storage, true);
    }
}

void LoadStorage() { PermanentStorage::Load(); }

bool ShutdownStorage()
{
    // The store must be loaded and the name defined before GetGlobalBool is asked for the value.
    if (PermanentStorage::IsLoaded() && PermanentStorage::IsGlobalNameDefined("temp:ScreensaverMode") &&
        PermanentStorage::GetGlobalBool("temp:ScreensaverMode")) {
        // The store is emptied without being written, so the answer is false.
        PermanentStorage::Discard();
        return false;
    }
    return PermanentStorage::Shutdown();
}

} // namespace Core
