#pragma once

#include "Utilites/Assert.h"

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

    // The entry of the id; a missing one is reported ("Resource '" + id +
    // "' not found") and answered null.
    Entry* Find(const std::string& id)
    {
        auto entry = _resource.find(id);
        if (entry == _resource.end()) {
            ReportError("Resource '" + id + "' not found");
            return nullptr;
        }
        return &entry->second;
    }

    std::map<std::string, Entry> _resource;
};

} // namespace Render
