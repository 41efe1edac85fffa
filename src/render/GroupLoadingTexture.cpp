/*
 * Splits a ';'-separated group list for GroupLoadingTexture, leaving empty names out after a
 * failed check.
 */
#include "render/GroupLoadingTexture.h"

namespace Render {

std::vector<std::string> SplitTextureGroups(const std::string& groups)
{
    std::vector<std::string> names;
    std::size_t startPos = 0;
    while (startPos < groups.length()) {
        std::size_t semiPos = groups.find(';', startPos);
        if (semiPos == std::string::npos) {
            semiPos = groups.length();
        }
        // For ";a" the first piece starts at the separator, so the check fails and only "a" is
        // kept. A trailing ';' simply ends the loop.
        if (Verify(startPos < semiPos)) {
            names.push_back(groups.substr(startPos, semiPos - startPos));
        }
        startPos = semiPos + 1;
    }
    return names;
}

} // namespace Render
