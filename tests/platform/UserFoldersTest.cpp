/*
 * Checks where the user cache folder goes: an absolute XDG_CACHE_HOME (trailing slash dropped), or
 * otherwise HOME plus .cache, followed by PROGRAM_FOLDER. Relative values are passed over, and
 * with no usable base the result is empty.
 */
#include "ScopedEnvironment.h"

#include "platform/UserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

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
        // A fresh environment guard for each case stops one case's variables from leaking into the
        // next.
        testing_support::ScopedEnvironment environment;
        environment.Set("XDG_CACHE_HOME", c.cacheHome);
        environment.Set("HOME", c.home);
        EXPECT_EQ(platform::GetUserCacheFolder(), c.expected);
    }
}

} // namespace
