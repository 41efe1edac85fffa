#include "platform/GL.h"
#include "platform/Video.h"

#include "WaitFor.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs before any test has started video.
TEST(VideoWithoutInit, WindowIsRefusedWithAReason)
{
    ASSERT_FALSE(platform::IsVideoInitialised());
    std::string error;
    EXPECT_FALSE(platform::GameWindow::Create(platform::WindowSettings(), &error));
    EXPECT_NE(error.find("video is not started"), std::string::npos) << error;
}

// Video stays up until the program ends, as in the game: stopping it unloads
// the GL driver, and the sanitizer cannot place what the driver leaves
// behind once it is gone.
class VideoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(platform::InitVideo(&error)) << error;
    }

    static platform::WindowSettings Hidden()
    {
        platform::WindowSettings settings;
        settings.hidden = true;
        settings.vsync = false;
        return settings;
    }
};

// The processors the calling process may run on.
int AllowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return ::sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
}

// The raster thread count video would tell the driver in a process kept to
// the first `cpus` of this one's processors, as a child so kept answers it;
// -1 when the child could not be kept so or did not answer.
int RasterThreadsOn(int cpus)
{
    const pid_t child = ::fork();
    if (child == 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (::sched_getaffinity(0, sizeof(set), &set) != 0) {
            ::_exit(255);
        }
        cpu_set_t kept;
        CPU_ZERO(&kept);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cpus; ++cpu) {
            if (CPU_ISSET(cpu, &set)) {
                CPU_SET(cpu, &kept);
                ++taken;
            }
        }
        if (::sched_setaffinity(0, sizeof(kept), &kept) != 0 || AllowedCpus() != cpus) {
            ::_exit(255);
        }
        ::_exit(platform::SoftwareRasterThreads());
    }
    int status = 0;
    const bool ended =
        testing_support::WaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, std::chrono::seconds(30));
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

// The software driver draws on at most four threads, and on no more than the
// processors the process may run on: more cost the game's frames more in
// waking them than they share out. Left untold, the driver may take a
// thread for each of the machine's processors: only where those are few
// enough.
TEST_F(VideoTest, SoftwareDriverDrawsOnAtMostFourThreads)
{
    const int allowed = AllowedCpus();
    ASSERT_GE(allowed, 1);
    const char* threads = std::getenv("LP_NUM_THREADS");
    if (threads) {
        EXPECT_GE(std::atoi(threads), 1);
        EXPECT_LE(std::atoi(threads), std::min(allowed, 4)) << "on " << allowed << " processors";
    } else {
        EXPECT_LE(SDL_GetCPUCount(), std::min(allowed, 4));
    }
    // Processes kept to fewer processors, as under taskset.
    for (int cpus : {1, 2, 3}) {
        SCOPED_TRACE(cpus);
        if (cpus > allowed) {
            continue;
        }
        const int told = RasterThreadsOn(cpus);
        ASSERT_GE(told, 0);
        if (SDL_GetCPUCount() > cpus) {
            EXPECT_EQ(told, cpus) << "the machine's " << SDL_GetCPUCount() << " processors are not the process's";
        } else {
            EXPECT_EQ(told, 0) << "the driver's own count is the process's";
        }
    }
}

// The render device is created and dropped again on every device reset and
// between tests: a second window must get a working context of its own.
TEST_F(VideoTest, WindowCanBeCreatedAndDestroyedTwice)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::string error;
        auto window = platform::GameWindow::Create(Hidden(), &error);
        ASSERT_TRUE(window) << error;
        EXPECT_FALSE(window->IsFullScreen());
        platform::Size size = window->GetDrawableSize();
        EXPECT_GE(size.width, 800);
        EXPECT_GE(size.height, 600);

        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[4] = {};
        glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(pixel[0], 0);
        EXPECT_EQ(pixel[1], 255);
        window->SwapBuffers();
    }
}

TEST_F(VideoTest, ContextOffersFramebufferObjects)
{
    auto window = platform::GameWindow::Create(Hidden());
    ASSERT_TRUE(window);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}

TEST_F(VideoTest, FullScreenUsesTheDesktopMode)
{
    auto window = platform::GameWindow::Create(Hidden());
    ASSERT_TRUE(window);
    platform::Size display = window->GetDisplaySize();
    EXPECT_GT(display.width, 0);
    EXPECT_GT(display.height, 0);
    ASSERT_TRUE(window->SetFullScreen(true));
    EXPECT_TRUE(window->IsFullScreen());
    ASSERT_TRUE(window->SetFullScreen(false));
    EXPECT_FALSE(window->IsFullScreen());
}

} // namespace
