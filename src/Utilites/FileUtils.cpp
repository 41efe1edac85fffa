#include "Utilites/FileUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Utilites/Assert.h"
#include "Utilites/String.h"

namespace utils {

namespace {

PackedFileReader packedFileReader = nullptr;

bool Exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The entry of the folder whose name equals the wanted one but for letter
// case; the first in byte order when several do. Empty when none does.
std::string FindIgnoringCase(const std::string& folder, const std::string& wanted)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        return std::string();
    }
    const std::string lowerWanted = String::ToLower(wanted);
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (String::ToLower(name) == lowerWanted && (found.empty() || name < found)) {
            found = name;
        }
    }
    ::closedir(dir);
    return found;
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Creates the destination (refusing an existing one when asked) and fills it
// from the callback; a failure removes what was written.
template <class Fill>
bool WriteNewFile(const std::string& destination, bool failIfExists, mode_t mode, Fill fill)
{
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (failIfExists ? O_EXCL : 0);
    const int fd = ::open(destination.c_str(), flags, mode);
    if (fd < 0) {
        return false;
    }
    bool ok = fill(fd);
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(destination.c_str());
    }
    return ok;
}

bool CopyFromDisk(const std::string& source, const std::string& destination, bool failIfExists)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    struct stat sourceInfo;
    struct stat destinationInfo;
    bool ok = ::fstat(in, &sourceInfo) == 0 && S_ISREG(sourceInfo.st_mode);
    // Truncating the destination would destroy a source that is the same file.
    if (ok && ::stat(destination.c_str(), &destinationInfo) == 0 && destinationInfo.st_dev == sourceInfo.st_dev &&
        destinationInfo.st_ino == sourceInfo.st_ino) {
        ok = false;
    }
    if (ok) {
        ok = WriteNewFile(destination, failIfExists, sourceInfo.st_mode & 07777, [in](int out) {
            std::vector<unsigned char> buffer(64 * 1024);
            for (;;) {
                const ssize_t count = ::read(in, buffer.data(), buffer.size());
                if (count == 0) {
                    return true;
                }
                if (count < 0) {
                    if (errno == EINTR) {
                        continue;
                    }
                    return false;
                }
                if (!WriteAll(out, buffer.data(), static_cast<std::size_t>(count))) {
                    return false;
                }
            }
        });
    }
    ::close(in);
    return ok;
}

const std::string startDirectory = GetCurrentDirectoryString();

} // namespace

std::string ResolvePath(const std::string& path)
{
    std::string normal = path;
    std::replace(normal.begin(), normal.end(), '\\', '/');
    if (normal.empty() || Exists(normal)) {
        return normal;
    }
    // The resolved part grows in place and a component is taken back off when
    // it does not exist: copying the whole part for every component would
    // make a path of many "./" or "../" components quadratic.
    std::string resolved = normal[0] == '/' ? "/" : "";
    std::size_t start = resolved.size();
    while (start <= normal.size()) {
        std::size_t end = normal.find('/', start);
        if (end == std::string::npos) {
            end = normal.size();
        }
        const bool last = end == normal.size();
        const std::size_t length = end - start;
        if (length > 0) {
            // Every component before this one ended with a separator.
            const std::size_t folderLength = resolved.size();
            resolved.append(normal, start, length);
            const bool isDots = (length == 1 && normal[start] == '.') ||
                                (length == 2 && normal[start] == '.' && normal[start + 1] == '.');
            if (!isDots && !Exists(resolved)) {
                resolved.resize(folderLength);
                const std::string match = FindIgnoringCase(resolved, normal.substr(start, length));
                if (match.empty()) {
                    // Nothing further can exist: keep the rest as written.
                    return resolved.append(normal, start, std::string::npos);
                }
                resolved += match;
            }
        }
        if (!last && (resolved.empty() || resolved.back() != '/')) {
            resolved += '/';
        }
        start = end + 1;
    }
    return resolved;
}

bool FileExists(const std::string& name)
{
    // A name as it stands on the disk (the usual case) needs no resolving,
    // which would ask for it once more.
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        path = ResolvePath(name);
        if (::stat(path.c_str(), &info) != 0) {
            return false;
        }
    }
    return !S_ISDIR(info.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

bool DeleteFile(const std::string& name)
{
    return ::unlink(ResolvePath(name).c_str()) == 0;
}

bool MoveFile(const std::string& from, const std::string& to)
{
    const std::string source = ResolvePath(from);
    const std::string target = ResolvePath(to);
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return false;
    }
    // The file system cannot refuse a replacement by itself: a hard link
    // fails on an existing name, and the old name is dropped after it.
    if (::link(source.c_str(), target.c_str()) == 0) {
        ::unlink(source.c_str());
        return true;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) {
        return false;
    }
    // Neither is supported (folders, some file systems): check, then rename.
    if (Exists(target)) {
        return false;
    }
    return std::rename(source.c_str(), target.c_str()) == 0;
}

bool CopyFile(const std::string& source, const std::string& destination, bool failIfExists)
{
    const std::string target = ResolvePath(destination);
    if (failIfExists) {
        if (std::FILE* existing = std::fopen(target.c_str(), "rb")) {
            std::fclose(existing);
            return false;
        }
    }
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    if (packedFileReader && packedFileReader(source, data, size)) {
        return WriteNewFile(target, failIfExists, 0644, [data, size](int out) { return WriteAll(out, data, size); });
    }
    return CopyFromDisk(ResolvePath(source), target, failIfExists);
}

void SetPackedFileReader(PackedFileReader reader) { packedFileReader = reader; }

bool ReplaceFileContent(const std::string& name, const void* data, std::size_t size)
{
    const std::string target = ResolvePath(name);
    const std::string temporary = ResolvePath(name + ".new");
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The new content is on the disk before it takes the name, and the name
    // is on the disk before the answer.
    if (!WriteNewFile(temporary, false, 0644,
                      [bytes, size](int out) { return WriteAll(out, bytes, size) && (::fsync(out) == 0 || errno == EINVAL); })) {
        return false;
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    const std::string::size_type slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

void CreateDirectories(const std::string& path)
{
    for (size_t i = 0; i < path.size(); ++i) {
        if ((path[i] == '\\' || path[i] == '/') && i > 0) {
            std::string folder = path.substr(0, i);
            for (char& c : folder) {
                if (c == '\\') c = '/';
            }
            ::mkdir(folder.c_str(), 0755);
        }
    }
}

std::string GetCurrentDirectoryString()
{
    std::vector<char> buffer(256);
    while (!::getcwd(buffer.data(), buffer.size())) {
        Assert(errno == ERANGE);
        if (errno != ERANGE) {
            return std::string();
        }
        buffer.resize(buffer.size() * 2);
    }
    std::string directory = buffer.data();
    if (directory.size() > 1 && directory.back() == '/') {
        directory.pop_back();
    }
    return directory;
}

const std::string& GetStartDirectoryString()
{
    return startDirectory;
}

} // namespace utils
