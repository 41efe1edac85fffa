/*
 * Maps a model file name to its binary cache files and reads or writes them, trying the file
 * beside the model before the one below the user's cache folder. Reading hands the loaded bytes to
 * the caller's function and accepts the cache only when that function succeeds and stops exactly
 * at the end. Writing replaces the whole file.
 */
#include "render/ModelCache.h"

#include "Utilites/BinaryData.h"
#include "Utilites/FileUtils.h"
#include "Utilites/HtmlLog.h"
#include "platform/UserFolders.h"

namespace Render {

std::string ModelCache::GetCacheName(const std::string& modelName)
{
    // Names shorter than three characters are replaced entirely: "ab" gives "bin", and "a.ase"
    // gives "a.bin".
    std::size_t keep = modelName.size() >= 3 ? modelName.size() - 3 : 0;
    return modelName.substr(0, keep) + "bin";
}

std::string ModelCache::GetUserCacheName(const std::string& modelName)
{
    std::string folder = platform::GetUserCacheFolder();
    if (folder.empty()) {
        return folder;
    }
    // The model's path below the cache folder, kept inside it: separators
    // become '/', and "." and ".." components are left out.
    std::string relative;
    std::string component;
    // The trailing "/" flushes the last component through the same loop; for example, "../m\x.ase"
    // becomes "../m\x.bin/", which yields "m/x.bin".
    std::string path = GetCacheName(modelName) + "/";
    for (char c : path) {
        if (c != '/' && c != '\\') {
            component += c;
            continue;
        }
        if (!component.empty() && component != "." && component != "..") {
            relative += (relative.empty() ? "" : "/") + component;
        }
        component.clear();
    }
    // A name with no usable component gives an empty string, which Load and Save take to mean
    // there is no user cache.
    return relative.empty() ? std::string() : folder + relative;
}

bool ModelCache::ReadFile(const std::string& cacheName, const std::function<bool(BinaryData&)>& read)
{
    BinaryData data;
    if (!data.LoadFile(cacheName)) {
        return false;
    }
    // Unread trailing bytes count as damage, the same as a refusal by read.
    if (read(data) && static_cast<std::size_t>(data.GetPosition()) == data.GetSize()) {
        return true;
    }
    LogError(cacheName + " - model cache damaged, the model is read from its source");
    return false;
}

bool ModelCache::Load(const std::string& modelName, const std::function<bool(BinaryData&)>& read)
{
    if (ReadFile(GetCacheName(modelName), read)) {
        return true;
    }
    std::string userCache = GetUserCacheName(modelName);
    // The user cache is tried only when the cache beside the model is missing or refused.
    return !userCache.empty() && ReadFile(userCache, read);
}

bool ModelCache::WriteFile(const std::string& cacheName, const BinaryDataWriter& data)
{
    return utils::ReplaceFileContent(cacheName, data.GetBytes().data(), data.GetBytes().size());
}

bool ModelCache::Save(const std::string& modelName, const BinaryDataWriter& data)
{
    const std::string cacheName = GetCacheName(modelName);
    if (WriteFile(cacheName, data)) {
        return true;
    }
    std::string userCache = GetUserCacheName(modelName);
    if (!userCache.empty()) {
        utils::CreateDirectories(userCache);
        if (WriteFile(userCache, data)) {
            return true;
        }
    }
    // Only the name beside the model is logged, even when the user cache also failed.
    LogError("Can not write model cache " + cacheName);
    return false;
}

} // namespace Render
