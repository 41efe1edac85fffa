#pragma once

#include <string>

// Puts the current language into file paths: "local/[locale]/name" names the
// folder of the locale in "temp:locale".
class LocaleClass {
public:
    // Replaces every bracketed part of the text that equals the parameter
    // (such as "[locale]") by the replacement and raises changed when it
    // replaced anything; other bracketed parts stay as they are. Brackets
    // must come in pairs: an unpaired or reversed one is reported and the
    // rest of the text is left as it is.
    static void SubstituteLocale(std::string& text, const std::string& parameter, const std::string& replacement,
        bool& changed);
    // The path with "[locale]" replaced by the current locale.
    static std::string SubstituteLocale(const std::string& path);
};
