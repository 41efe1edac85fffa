#pragma once

#include <cstdio>
#include <map>
#include <string>

// Settings given as lines "name = value" in an open file, read up to the
// first empty line, with typed queries and a way to publish them all as
// "temp:" global strings.
class SettingsVariableParser {
public:
    explicit SettingsVariableParser(std::FILE* file);

    // Reads the lines of the file; a line that does not split into a name and
    // a value is reported and skipped.
    void Parse(std::FILE* file);

    // Missing names give false, 0, 0 and "".
    bool GetBool(const std::string& name) const;
    int GetInt(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    std::string GetString(const std::string& name) const;

    // Sets the global string "temp:" + name for every entry, in name order.
    void DefineVariables() const;

    const std::map<std::string, std::string>& GetVariables() const { return _variables; }

private:
    std::map<std::string, std::string> _variables;
};

namespace utils {

// Splits a line: the name is the first run of letters, digits and '_'; the
// value starts at the first character after the next '=' that is neither a
// space nor '=', and runs to the end of the line (trailing spaces kept).
// False, leaving name and value untouched, when there is no such split.
bool ReadNvp(const std::string& line, std::string& name, std::string& value);

} // namespace utils
