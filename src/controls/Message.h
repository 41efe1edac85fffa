#pragma once

#include <string>

// A message as scripts and the window input make it: a name, an optional
// text parameter and an optional number. The window sends key presses,
// typed characters and wheel steps to the root container this way, a key
// or a character with the modifier flags held (KeyModifier) as its number.
struct Message {
    std::string name;
    std::string param;
    int value;

    explicit Message(const std::string& name) : name(name), value(0) {}
    Message(const std::string& name, const std::string& param) : name(name), param(param), value(0) {}
    Message(const std::string& name, int value) : name(name), value(value) {}
    Message(const std::string& name, const std::string& param, int value) : name(name), param(param), value(value) {}

    bool Is(const std::string& otherName) const { return name == otherName; }
    bool Is(const std::string& otherName, const std::string& otherParam) const
    {
        return name == otherName && param == otherParam;
    }
};
