/*
 * Replaces bracketed parts of a path, scanning bracket pairs from left to right; the one-argument
 * form puts the current locale in place of "[locale]" and ignores whether anything changed.
 */
#include "render/LocaleClass.h"

#include "Utilites/Assert.h"
#include "storage/TextSettings.h"

void LocaleClass::SubstituteLocale(std::string& text, const std::string& parameter, const std::string& replacement,
    bool& changed)
{
    std::string::size_type openPos = text.find('[');
    std::string::size_type closePos = text.find(']');
    while (openPos != std::string::npos || closePos != std::string::npos) {
        if (!Verify(openPos != std::string::npos) || !Verify(closePos != std::string::npos) ||
            !Verify(openPos < closePos)) {
            return;
        }
        std::string::size_type next = closePos + 1;
        // Only a whole bracketed part equal to the parameter matches: in "a/[x]/[locale]" the
        // "[x]" is skipped, and scanning resumes after the replacement, so its text is never
        // scanned again.
        if (text.compare(openPos, next - openPos, parameter) == 0) {
            text.replace(openPos, next - openPos, replacement);
            changed = true;
            next = openPos + replacement.size();
        }
        openPos = text.find('[', next);
        closePos = text.find(']', next);
    }
}

std::string LocaleClass::SubstituteLocale(const std::string& path)
{
    std::string result = path;
    bool changed = false;
    SubstituteLocale(result, "[locale]", GetCurrentLocale(), changed);
    return result;
}
