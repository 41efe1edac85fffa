#pragma once

#include <functional>
#include <string>

class BinaryData;
class BinaryDataWriter;

namespace Render {

// Where the binary caches of ASE models and 3D animations live. The cache of
// "a.ase" is "a.bin" beside it; where that folder cannot be written, the same
// relative name below the user's cache folder takes it. Failing to write a
// cache is logged, never fatal; a cache that cannot be read is logged and the
// model is read from its text again.
class ModelCache {
public:
    // The model's name with its last three characters replaced by "bin".
    static std::string GetCacheName(const std::string& modelName);
    // The cache name below the user's cache folder; empty when there is none.
    static std::string GetUserCacheName(const std::string& modelName);

    // Calls read with the bytes of each cache that exists, beside the model
    // first, until one is accepted; a refused one is logged as damaged.
    // False when none was accepted.
    static bool Load(const std::string& modelName, const std::function<bool(BinaryData&)>& read);
    // Writes the cache beside the model, or below the user's cache folder.
    static bool Save(const std::string& modelName, const BinaryDataWriter& data);

    // One cache file, replaced as a whole: written beside under a temporary
    // name and moved over the old one.
    static bool WriteFile(const std::string& cacheName, const BinaryDataWriter& data);
    // One cache file; false when missing or refused by read.
    static bool ReadFile(const std::string& cacheName, const std::function<bool(BinaryData&)>& read);
};

} // namespace Render
