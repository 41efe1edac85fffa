/*
 * Reads "name = value" lines from an open file until utils::ReadLine returns an empty string,
 * splits each line with ReadNvp and keeps the pairs in a map sorted by name. When a name repeats,
 * its last value wins. The typed getters look a name up and parse its text on every call, and give
 * a fixed default for an unknown name. DefineVariables copies the map into permanent storage, so
 * it has to run after parsing.
 */
#include "storage/SettingsVariableParser.h"

#include "Utilites/Assert.h"
#include "Utilites/Bool.h"
#include "Utilites/Float.h"
#include "Utilites/Int.h"
#include "Utilites/String.h"
#include "storage/PermanentStorage.h"

namespace utils {

namespace {

bool IsNameChar(char c)
{
    // Only the ASCII ranges count, so the test does not depend on the locale.
    return ('A' <= c && c <= 'Z') || ('a' <= c && c <= 'z') || ('0' <= c && c <= '9') || c == '_';
}

} // namespace

bool ReadNvp(const std::string& line, std::string& name, std::string& value)
{
    std::size_t start = 0;
    // Skips everything before the name, such as indentation: for "  speed = 3" start is 2 and end
    // is 7.
    while (start < line.size() && !IsNameChar(line[start])) {
        ++start;
    }
    std::size_t end = start;
    while (end < line.size() && IsNameChar(line[end])) {
        ++end;
    }
    // A line that is only a name, such as "speed", ends with end at the line's size, so it has no
    // room for '=' or a value and is rejected.
    if (start == end || end == line.size()) {
        return false;
    }
    // The search starts after the name, so any text between the name and '=' is dropped: "a b=1"
    // gives the name "a" and the value "1".
    std::size_t eq = line.find('=', end);
    if (eq == std::string::npos) {
        return false;
    }
    // Extra spaces and '=' signs are skipped: "x = = 5" gives "5". A line with only spaces after
    // '=' fails.
    std::size_t valueStart = line.find_first_not_of(" =", eq + 1);
    if (valueStart == std::string::npos) {
        return false;
    }
    name = line.substr(start, end - start);
    value = line.substr(valueStart);
    return true;
}

} // namespace utils

SettingsVariableParser::SettingsVariableParser(std::FILE* file) { Parse(file); }

void SettingsVariableParser::Parse(std::FILE* file)
{
    for (;;) {
        std::string str = utils::ReadLine(file);
        if (str.empty()) {
            break;
        }
        std::string name;
        std::string value;
        Assert(utils::ReadNvp(str, name, value));
        // ReadNvp leaves name untouched when it fails, so a line that does not split stays empty
        // here and is not stored.
        if (!name.empty()) {
            _variables[name] = value;
        }
    }
    // A settings file is expected to define at least one variable.
    Assert(_variables.size() != 0);
}

bool SettingsVariableParser::GetBool(const std::string& name) const
{
    auto it = _variables.find(name);
    return it == _variables.end() ? false : Bool::Parse(it->second);
}

int SettingsVariableParser::GetInt(const std::string& name) const
{
    auto it = _variables.find(name);
    return it == _variables.end() ? 0 : Int::Parse(it->second);
}

float SettingsVariableParser::GetFloat(const std::string& name) const
{
    auto it = _variables.find(name);
    return it == _variables.end() ? 0.0f : utils::StringToFloat(it->second);
}

std::string SettingsVariableParser::GetString(const std::string& name) const
{
    auto it = _variables.find(name);
    return it == _variables.end() ? std::string() : it->second;
}

void SettingsVariableParser::DefineVariables() const
{
    for (const auto& entry : _variables) {
        // The map iterates in name order, so the globals are set alphabetically.
        PermanentStorage::SetGlobalString("temp:" + entry.first, entry.second);
    }
}
