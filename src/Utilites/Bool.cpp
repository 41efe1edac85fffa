/*
 * Converts booleans to and from text by exact comparison, so case and spaces count: "True" or " 1"
 * fails the check.
 */
#include "Utilites/Bool.h"

#include "Utilites/Assert.h"

std::string Bool::ToString(bool b)
{
    return b ? "true" : "false";
}

bool Bool::Parse(const std::string& image)
{
    if (image == "true") {
        return true;
    }
    if (image == "false") {
        return false;
    }
    // An unknown text is reported but still gives false, so callers go on.
    Assert(false);
    return false;
}

bool Bool::CanParse(const std::string& image) { return image == "true" || image == "false"; }

namespace utils {

bool StringToBool(const std::string& text)
{
    if (text == "1") {
        return true;
    }
    if (text == "0") {
        return false;
    }
    Assert(false);
    return false;
}

} // namespace utils
