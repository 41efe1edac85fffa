#pragma once

#include <string>

// Boolean text forms: "true"/"false" in XML and scripts, "1"/"0" in settings.
class Bool {
public:
    static std::string ToString(bool b);
    // "true" or "false"; any other text is a failed check and reads as false.
    static bool Parse(const std::string& image);
    // Whether the text is "true" or "false".
    static bool CanParse(const std::string& image);
};

namespace utils {

// "1" or "0"; any other text is a failed check and reads as false.
bool StringToBool(const std::string& text);

} // namespace utils
