#pragma once

// The steps of start-up and exit that concern the storage file; the
// application shell calls them in this order.
namespace Core {

// First run: copies "GameInfo.xml" and "StorageDefault.xml" from the current
// folder into the data folder, the latter as "Storage.xml", each only when the
// target does not exist; an existing file is never overwritten. While
// "Storage.xml.bak" exists (a save was interrupted) the default is not copied
// either: loading restores that backup.
void CopyFirstRunFiles();

// Reads "Storage.xml"; once, after the data folder and the log are ready and
// before the application object is built.
void LoadStorage();

// The final save at exit, once every player-change listener is gone; the
// store is emptied then. In screensaver mode (global "temp:ScreensaverMode"
// true) nothing is saved, only emptied. Answers whether the store was saved.
bool ShutdownStorage();

} // namespace Core
