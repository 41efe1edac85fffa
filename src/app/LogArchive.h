#pragma once

#include <string>
#include <vector>

// The archive of the log and the player files that a player can send in
// after a run (the saved global "zipLog"). The program writes the zip
// itself; no outside archiver is started.
namespace Core {

// The user's documents folder + "/Brimora Vantic Splash"; empty when the
// documents folder is unknown.
std::string GetLogArchiveFolder();

// What goes into the archive: every "*.csv" of the data folder (by name),
// then "log.htm", "GameInfo.xml" and "Storage.xml" of the data folder.
// Files that do not exist are left out.
std::vector<std::string> GetLogArchiveFiles(const std::string& dataFolder);

// Writes a zip archive holding the files under their bare names. It is
// written beside the target and moved into place only when complete, so a
// failure leaves no archive, and no cut one. False with the reason in
// *error.
bool WriteZipArchive(
    const std::string& archivePath, const std::vector<std::string>& files, std::string* error = nullptr);

// The last step of a run with "zipLog": creates the archive folder (one
// level), deletes an old "log.zip" in it and writes the new one. A failure
// is logged and ends nothing. True when the archive was written.
bool ZipLog(const std::string& archiveFolder, const std::string& dataFolder);

} // namespace Core
