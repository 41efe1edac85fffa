#include "platform/GL.h"
#include "platform/Video.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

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

// The software driver draws on at most four threads: more cost the game's
// frames more in waking them than they share out.
TEST_F(VideoTest, SoftwareDriverDrawsOnAtMostFourThreads)
{
    if (SDL_GetCPUCount() <= 4) {
        GTEST_SKIP() << "a thread a core is four at most";
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    ASSERT_NE(threads, nullptr);
    EXPECT_GE(std::atoi(threads), 1);
    EXPECT_LE(std::atoi(threads), 4);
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
