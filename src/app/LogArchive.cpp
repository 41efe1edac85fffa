/*
 * Collects the data folder's log and player files and packs them into one zip in a folder under
 * the user's documents. ZipLog makes the folder, removes the old archive, gets the list from
 * GetLogArchiveFiles and hands it to WriteZipArchive. WriteZipArchive writes a ".part" file and
 * renames it only on full success. AddEntry streams each file into its own deflated entry, dated
 * by EntryInfo. Errors travel as text through Fail to ZipLog, which logs them.
 */
#include "app/LogArchive.h"

#include "Utilites/FileAttributesCondition.h"
#include "Utilites/FileUtils.h"
#include "Utilites/HtmlLog.h"
#include "platform/UserFolders.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace Core {

namespace {

const char* const ARCHIVE_FOLDER_NAME = "Brimora Vantic Splash";
const char* const ARCHIVE_NAME = "log.zip";

// Always returns false, so a caller can write return Fail(...) or written = Fail(...). The text is
// dropped when error is null.
bool Fail(std::string* error, const std::string& text)
{
    if (error) {
        *error = text;
    }
    return false;
}

std::string BareName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The file's modification time as the zip entry's date.
zip_fileinfo EntryInfo(const std::string& path)
{
    // Zeroed first, so a file whose time cannot be read still gets a fully set structure.
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        return info;
    }
    std::tm local;
    const std::time_t when = status.st_mtime;
    if (!::localtime_r(&when, &local)) {
        return info;
    }
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    // The month stays zero-based and the year becomes the full year, since tm_year counts from
    // 1900; this is the form the zip date structure takes.
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    return info;
}

bool AddEntry(zipFile zip, const std::string& path, std::string* error)
{
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        return Fail(error, "Cannot read " + path + ": " + std::strerror(errno));
    }
    const zip_fileinfo info = EntryInfo(path);
    bool written = zipOpenNewFileInZip(zip, BareName(path).c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                       Z_DEFLATED, Z_DEFAULT_COMPRESSION) == ZIP_OK;
    // A short read means the end of the file or an error, and ferror tells them apart. A file
    // whose size is an exact multiple of the buffer ends with one extra zero-length read.
    char buffer[16384];
    while (written) {
        const std::size_t length = std::fread(buffer, 1, sizeof buffer, in);
        if (length > 0 && zipWriteInFileInZip(zip, buffer, static_cast<unsigned>(length)) != ZIP_OK) {
            written = false;
        }
        if (length < sizeof buffer) {
            written = written && !std::ferror(in);
            break;
        }
    }
    std::fclose(in);
    // The entry is closed whatever happened, before WriteZipArchive closes the archive.
    written = zipCloseFileInZip(zip) == ZIP_OK && written;
    return written || Fail(error, "Cannot write " + path + " into the archive");
}

} // namespace

std::string GetLogArchiveFolder()
{
    const std::string documents = platform::GetDocumentsFolder();
    return documents.empty() ? documents : documents + "/" + ARCHIVE_FOLDER_NAME;
}

std::vector<std::string> GetLogArchiveFiles(const std::string& dataFolder)
{
    std::vector<std::string> files;
    const FileAttributesCondition plainFiles = FileAttributesCondition(0, 0).WithoutDirectories();
    // An empty data folder means the current directory for the listing, but the names in the
    // result stay bare. The pattern joins folder and "*.csv" directly, so a non-empty dataFolder
    // must end in a slash.
    const std::string folder = dataFolder.empty() ? "./" : dataFolder;
    if (::access(folder.c_str(), F_OK) == 0) {
        for (const std::string& name : DirectoryListing(folder + "*.csv", plainFiles)) {
            files.push_back(dataFolder + name);
        }
    }
    for (const char* name : {"log.htm", "GameInfo.xml", "Storage.xml"}) {
        if (IsRegularFile(dataFolder + name)) {
            files.push_back(dataFolder + name);
        }
    }
    return files;
}

bool WriteZipArchive(const std::string& archivePath, const std::vector<std::string>& files, std::string* error)
{
    const std::string partPath = archivePath + ".part";
    zipFile zip = zipOpen(partPath.c_str(), APPEND_STATUS_CREATE);
    if (!zip) {
        return Fail(error, "Cannot create " + archivePath + ": " + std::strerror(errno));
    }
    bool written = true;
    for (const std::string& file : files) {
        if (!AddEntry(zip, file, error)) {
            written = false;
            break;
        }
    }
    // zipClose runs even after a failed entry. Its own failure sets the message only when nothing
    // failed before, so the first reason is kept.
    if (zipClose(zip, nullptr) != ZIP_OK && written) {
        written = Fail(error, "Cannot complete " + archivePath);
    }
    if (written && std::rename(partPath.c_str(), archivePath.c_str()) != 0) {
        written = Fail(error, "Cannot move the archive to " + archivePath + ": " + std::strerror(errno));
    }
    if (!written) {
        std::remove(partPath.c_str());
    }
    return written;
}

bool ZipLog(const std::string& archiveFolder, const std::string& dataFolder)
{
    if (archiveFolder.empty()) {
        LogError("The log archive is not written: no documents folder");
        return false;
    }
    ::mkdir(archiveFolder.c_str(), 0755);
    const std::string archivePath = archiveFolder + "/" + ARCHIVE_NAME;
    std::remove(archivePath.c_str());
    std::string error;
    if (!WriteZipArchive(archivePath, GetLogArchiveFiles(dataFolder), &error)) {
        LogError("The log archive is not written: " + error);
        return false;
    }
    return true;
}

} // namespace Core
