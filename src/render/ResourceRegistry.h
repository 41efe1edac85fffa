#pragma once

#include <map>
#include <memory>
#include <string>

namespace Render {

// A table of old-style resources by id (exact, case-sensitive), each entry
// with the resource, whether it is loaded now, the path it loads from and the
// group that loads and releases it. An id is registered once.
template <class T>
class ResourceRegistry {
public:
    struct Entry {
        std::unique_ptr<T> resource;
        bool loaded = false;
        std::string path;
        std::string group;
    };

    std::map<std::string, Entry> _resource;
};

} // namespace Render
