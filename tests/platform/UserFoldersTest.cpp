#include "platform/UserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sets or unsets variables for one test and puts them back afterwards.
class Environment {
public:
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        _saved.push_back({name, old ? old : "", old != nullptr});
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }

    ~Environment()
    {
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->wasSet) {
                ::setenv(it->name.c_str(), it->value.c_str(), 1);
            } else {
                ::unsetenv(it->name.c_str());
            }
        }
    }

private:
    struct Saved {
        std::string name, value;
        bool wasSet;
    };
    std::vector<Saved> _saved;
};

TEST(UserFoldersTest, CacheFolderFollowsTheXdgRules)
{
    const std::string program = platform::PROGRAM_FOLDER;
    const struct {
        const char* cacheHome;
        const char* home;
        std::string expected;
    } cases[] = {
        {"/var/cache/me", "/home/me", "/var/cache/me/" + program},
        {"/var/cache/me/", "/home/me", "/var/cache/me/" + program},
        {nullptr, "/home/me", "/home/me/.cache/" + program},
        {"relative/cache", "/home/me", "/home/me/.cache/" + program},
        {nullptr, nullptr, ""},
        {"", "relative", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        Environment environment;
        environment.Set("XDG_CACHE_HOME", c.cacheHome);
        environment.Set("HOME", c.home);
        EXPECT_EQ(platform::GetUserCacheFolder(), c.expected);
    }
}

} // namespace
