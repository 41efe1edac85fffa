#pragma once

#include <clocale>
#include <string>

namespace testing_support {

// Switches the C locale for one test and restores it.
class LocaleScope {
public:
    explicit LocaleScope(const char* name) : _previous(std::setlocale(LC_ALL, nullptr))
    {
        _active = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleScope() { std::setlocale(LC_ALL, _previous.c_str()); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;
    bool IsActive() const { return _active; }

private:
    std::string _previous;
    bool _active;
};

} // namespace testing_support
