// OpenGL through the game window's context (Mesa llvmpipe when headless):
// clearing, a textured quad, a GLSL 1.20 program drawing into a framebuffer
// object, and reading the pixels back.
#include "platform/GL.h"
#include "platform/Video.h"

#include "HiddenWindow.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using Rgba = std::array<int, 4>;

::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected)
{
    // Each channel may differ by at most 1 from the expected value, to absorb rounding from float
    // colours to 8-bit; a pixel of (51, 102, 154, 255) still matches (51, 102, 153, 255).
    for (int i = 0; i < 4; ++i) {
        if (std::abs(actual[i] - expected[i]) > 1) {
            return ::testing::AssertionFailure()
                   << "pixel (" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", " << actual[3]
                   << "), expected (" << expected[0] << ", " << expected[1] << ", " << expected[2] << ", "
                   << expected[3] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

Rgba ReadPixel(int x, int y)
{
    // Zero-filled so that a read that writes nothing comes back as (0, 0, 0, 0) rather than stack
    // garbage.
    std::uint8_t pixel[4] = {};
    // Reads one pixel from whatever framebuffer is bound. Window coordinates start at the bottom
    // left, as set by SetPixelProjection.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// A 2 x 2 picture: red, green in the bottom row; blue, white on top.
GLuint MakeTexture()
{
    // Two texels of four bytes per row, eight bytes a row. The first row in memory is texture row
    // t = 0, which DrawQuad puts at the bottom of the quad.
    const std::uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Both filters are nearest, so each quadrant shows exactly one texel. The default minifying
    // filter wants mipmaps, which this texture lacks, so without these lines the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // This unpack alignment is context state, so it stays in force for every later upload in the
    // same context.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    return texture;
}

void DrawQuad(float size)
{
    // Texture coordinate (0, 0) goes on the vertex at the origin. With size 200, each texel covers
    // a 100 x 100 pixel square: red from 0 to 100 on both axes, green from 100 to 200 in x.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(size, 0);
    glTexCoord2f(1, 1);
    glVertex2f(size, size);
    glTexCoord2f(0, 1);
    glVertex2f(0, size);
    glEnd();
}

// One unit equals one pixel, with the origin at the bottom left, so vertex coordinates are the
// same as the coordinates glReadPixels takes.
void SetPixelProjection(int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// A failed compile is reported with its info log but the shader is still returned. The test then
// goes on and fails at the link check.
GLuint Compile(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        ADD_FAILURE() << log;
    }
    return shader;
}

class GlSmokeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // On failure the helper fills error, and the assertion prints it.
        window = testing_support::OpenHiddenWindow(&error);
        ASSERT_TRUE(window) << error;
    }
    // Video stays up until the program ends, as in the game: stopping it
    // unloads the GL driver, and the sanitizer cannot place what the driver
    // leaves behind once it is gone.
    void TearDown() override { window.reset(); }

    // Owns the window and its GL context; every GL call in these tests depends on that context
    // being current.
    std::unique_ptr<platform::GameWindow> window;
};

TEST_F(GlSmokeTest, ClearsAndDrawsATexturedQuad)
{
    // The drawable size is used for the viewport so that pixels map one to one. The read at (400,
    // 300) needs a drawable of at least 401 x 301.
    const platform::Size size = window->GetDrawableSize();
    SetPixelProjection(size.width, size.height);
    // 0.2, 0.4 and 0.6 times 255 give the 51, 102 and 153 checked outside the quad.
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GLuint texture = MakeTexture();
    glEnable(GL_TEXTURE_2D);
    // MODULATE multiplies each texel by the current colour; the white colour set next leaves the
    // texels unchanged.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1, 1, 1, 1);
    DrawQuad(200);
    glDisable(GL_TEXTURE_2D);
    // Waits until all drawing has completed before pixels are read back.
    glFinish();

    // Each sample is the centre of one 100-pixel quadrant of the 200-pixel quad.
    EXPECT_TRUE(Near(ReadPixel(50, 50), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(ReadPixel(150, 50), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(ReadPixel(50, 150), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(ReadPixel(150, 150), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(ReadPixel(400, 300), {51, 102, 153, 255})) << "the clear colour outside the quad";
    // glGetError reports any error raised anywhere in the sequence above, not only in the last
    // call.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteTextures(1, &texture);
    // The buffers are swapped only after reading, because the back buffer's contents are not
    // defined after a swap.
    window->SwapBuffers();
}

// The render device draws through a small GLSL 1.20 program into a
// framebuffer object that stands for the back buffer.
TEST_F(GlSmokeTest, ShaderDrawsIntoAFramebufferObject)
{
    GLuint target = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    // The null data pointer allocates 64 x 64 storage without filling it; the clear below sets
    // every pixel.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    // The vertex shader uses the fixed-function matrices, so SetPixelProjection still places the
    // quad, and it passes texture unit 0's coordinates on to the fragment shader.
    GLuint vertex = Compile(GL_VERTEX_SHADER, "#version 120\n"
                                              "void main() {\n"
                                              "    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
                                              "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
                                              "}\n");
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, "#version 120\n"
                                                  "uniform sampler2D picture;\n"
                                                  "uniform vec4 tint;\n"
                                                  "void main() {\n"
                                                  "    gl_FragColor = texture2D(picture, gl_TexCoord[0].st) * tint;\n"
                                                  "}\n");
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // The link fails if either shader failed to compile.
    ASSERT_TRUE(linked);

    SetPixelProjection(64, 64);
    // Alpha is cleared to zero so that pixels outside the quad read (0, 0, 0, 0).
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    GLuint texture = MakeTexture();
    glUseProgram(program);
    // The sampler reads unit 0, the default active unit, where MakeTexture left its texture bound.
    glUniform1i(glGetUniformLocation(program, "picture"), 0);
    // The tint halves green. A green texel gives 255 * 0.5 = 127.5, read as 128 within Near's
    // tolerance, and white becomes (255, 128, 255).
    glUniform4f(glGetUniformLocation(program, "tint"), 1.0f, 0.5f, 1.0f, 1.0f);
    // With size 32 each texel covers 16 pixels: (8, 8) is red, (24, 8) green, (24, 24) white, and
    // (48, 48) lies outside the quad.
    DrawQuad(32);
    glUseProgram(0);
    glFinish();

    EXPECT_TRUE(Near(ReadPixel(8, 8), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(ReadPixel(24, 8), {0, 128, 0, 255}));
    EXPECT_TRUE(Near(ReadPixel(24, 24), {255, 128, 255, 255}));
    EXPECT_TRUE(Near(ReadPixel(48, 48), {0, 0, 0, 0})) << "outside the quad";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Rebinding the default framebuffer before deleting returns later drawing to the window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    glDeleteTextures(1, &target);
}

} // namespace
