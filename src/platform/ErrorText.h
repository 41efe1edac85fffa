#pragma once

#include <string>

namespace platform {

// The platform calls that can fail take an optional place for the reason:
// the text goes there when the caller gave one.
inline void SetError(std::string* error, const std::string& text)
{
    if (error) {
        *error = text;
    }
}

} // namespace platform
