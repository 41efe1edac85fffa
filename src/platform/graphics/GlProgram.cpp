/*
 * Builds the GL shader programs that stand in for the device's fixed-function stage. Two GLSL 1.20
 * bodies are specialised by #define lines made from a ProgramKey and a slot count, so each
 * combination of stage operations, alpha test, fog, texture transform and clip planes compiles to
 * its own program. Build compiles both stages, links them with fixed attribute locations, then
 * looks up the uniform locations the device writes. The per-vertex a_slot picks one entry of the
 * world-view-projection, world and fog colour arrays, so one call can draw several merged draws.
 * Pack folds a key into one integer for telling programs apart.
 */
#include "platform/graphics/GlProgram.h"

#include <SDL.h>

#include <vector>

namespace platform::gfx {

namespace {

// Matrices arrive as the device's row-vector matrices, uploaded unchanged; read
// column by column they are their own transposes, so M * p here is p * M there.
// The device's window conventions are turned into GL's at the end: targets are
// drawn with their first row at the top (y flipped), pixel centres move by half
// a pixel, and clip depth 0..1 becomes -1..1.
const char* const VERTEX_SHADER = R"(
attribute vec3 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute float a_slot;

uniform mat4 u_worldViewProjection[SLOTS];
uniform vec2 u_pixelOffset;
varying vec4 v_color;
varying vec2 v_texCoord;

#if CLIP_PLANES > 0
uniform mat4 u_world[SLOTS];
uniform vec4 u_clipPlanes[8];
varying vec4 v_clipLow;
varying vec4 v_clipHigh;
#endif
#if TEXTURE_TRANSFORM
uniform mat4 u_textureMatrix;
#endif
#if FOG
uniform vec3 u_fogColor[SLOTS];
varying vec3 v_fogColor;
#endif

void main()
{
    int slot = int(a_slot);
    vec4 position = vec4(a_position, 1.0);
#if CLIP_PLANES > 0
    // Clip planes are in world space; planes that are off read (0, 0, 0, 1).
    vec4 world = u_world[slot] * position;
    v_clipLow = vec4(dot(u_clipPlanes[0], world), dot(u_clipPlanes[1], world), dot(u_clipPlanes[2], world),
        dot(u_clipPlanes[3], world));
    v_clipHigh = vec4(dot(u_clipPlanes[4], world), dot(u_clipPlanes[5], world), dot(u_clipPlanes[6], world),
        dot(u_clipPlanes[7], world));
#endif
    v_color = a_color.zyxw; // the bytes of an ARGB value are B, G, R, A
#if TEXTURE_TRANSFORM
    // Two texture coordinates enter the transform as (u, v, 1, 0).
    v_texCoord = (u_textureMatrix * vec4(a_texCoord, 1.0, 0.0)).xy;
#else
    v_texCoord = a_texCoord;
#endif
#if FOG
    // The same at every corner of a triangle, so every pixel gets it as it is.
    v_fogColor = u_fogColor[slot];
#endif
    vec4 clip = u_worldViewProjection[slot] * position;
    clip.y = -clip.y;
    clip.xy += u_pixelOffset * clip.w;
    clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
}
)";

// Stage operations and arguments use the device's codes: arguments 0 diffuse,
// 1 current (the diffuse colour at stage 0), 2 texture; operations 1 disable,
// 2 select 1, 3 select 2, 4 modulate, 5 modulate 2x, 6 modulate 4x, 7 add.
// Alpha functions: 1 never, 2 less, 3 equal, 4 less or equal, 5 greater,
// 6 not equal, 7 greater or equal, 8 always.
const char* const FRAGMENT_SHADER = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
#if TEXTURED
uniform sampler2D u_texture;
#endif
#if CLIP_PLANES > 0
varying vec4 v_clipLow;
varying vec4 v_clipHigh;
#endif
#if ALPHA_FUNC != 8
uniform float u_alphaRef;
#endif
#if FOG
varying vec3 v_fogColor;
uniform vec2 u_fogRange;
#endif

#define ARGUMENT(which) ((which) == 2 ? texel : v_color)

#define OPERATE(op, a, b) \
    ((op) == 2 ? (a) : (op) == 3 ? (b) : (op) == 4 ? (a) * (b) : (op) == 5 ? min((a) * (b) * 2.0, 1.0) : \
     (op) == 6 ? min((a) * (b) * 4.0, 1.0) : (op) == 7 ? min((a) + (b), 1.0) : v_color)

void main()
{
#if CLIP_PLANES > 0
    if (any(lessThan(v_clipLow, vec4(0.0))) || any(lessThan(v_clipHigh, vec4(0.0)))) {
        discard;
    }
#endif
#if TEXTURED
    vec4 texel = texture2D(u_texture, v_texCoord);
#else
    vec4 texel = vec4(1.0); // a stage without a texture reads white
#endif
    vec4 color = v_color;
#if COLOR_OP != 1
    color.rgb = OPERATE(COLOR_OP, ARGUMENT(COLOR_ARG1), ARGUMENT(COLOR_ARG2)).rgb;
#if ALPHA_OP != 1
    color.a = OPERATE(ALPHA_OP, ARGUMENT(ALPHA_ARG1), ARGUMENT(ALPHA_ARG2)).a;
#endif
#endif
#if ALPHA_FUNC != 8
    float a = floor(color.a * 255.0 + 0.5);
#if ALPHA_FUNC == 1
    bool passes = false;
#elif ALPHA_FUNC == 2
    bool passes = a < u_alphaRef;
#elif ALPHA_FUNC == 3
    bool passes = a == u_alphaRef;
#elif ALPHA_FUNC == 4
    bool passes = a <= u_alphaRef;
#elif ALPHA_FUNC == 5
    bool passes = a > u_alphaRef;
#elif ALPHA_FUNC == 6
    bool passes = a != u_alphaRef;
#else
    bool passes = a >= u_alphaRef;
#endif
    if (!passes) {
        discard;
    }
#endif
#if FOG
    // Linear fog on the device depth of the pixel.
    float f = clamp((u_fogRange.y - gl_FragCoord.z) / (u_fogRange.y - u_fogRange.x), 0.0, 1.0);
    color.rgb = mix(v_fogColor, color.rgb, f);
#endif
    gl_FragColor = color;
}
)";

// Defines goes in as the first source string, so every #if in the bodies sees these values. For
// example, a key with alphaFunc 8 writes "#define ALPHA_FUNC 8", which compiles out u_alphaRef and
// the alpha test. SLOTS sizes the per-slot uniform arrays.
std::string Defines(const ProgramKey& key, int slots)
{
    auto line = [](const char* name, long long value) {
        return std::string("#define ") + name + " " + std::to_string(value) + "\n";
    };
    // "#version 120" has to come before anything else in the shader, hence first; bool fields
    // become 0 or 1 through the long long parameter.
    return std::string("#version 120\n") + line("TEXTURED", key.textured) + line("COLOR_OP", key.colorOp) +
           line("COLOR_ARG1", key.colorArg1) + line("COLOR_ARG2", key.colorArg2) + line("ALPHA_OP", key.alphaOp) +
           line("ALPHA_ARG1", key.alphaArg1) + line("ALPHA_ARG2", key.alphaArg2) +
           line("ALPHA_FUNC", key.alphaFunc) + line("FOG", key.fog) +
           line("TEXTURE_TRANSFORM", key.textureTransform) + line("CLIP_PLANES", key.clipPlanes) +
           line("SLOTS", slots);
}

// The driver's log of a shader or a program, for the error text.
template <class GetParameter, class GetLog>
std::string InfoLog(GLuint object, GetParameter getParameter, GetLog getLog)
{
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so data() is a valid terminated string even when the driver reports a
    // length of 0.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    getLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

GLuint Compile(GLenum type, const std::string& defines, const char* body, std::string* error)
{
    GLuint shader = glCreateShader(type);
    // GL joins the two strings in order: the defines, then the body.
    const char* sources[2] = {defines.c_str(), body};
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        if (error) {
            *error = "Shader compilation failed: " + InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
        }
        // A failed shader is deleted and 0 returned; 0 is never a shader name, so callers test for
        // it.
        glDeleteShader(shader);
        return 0;
    }
    // The caller owns the returned shader and must delete it.
    return shader;
}

} // namespace

GlProgram::~GlProgram() { Destroy(); }

void GlProgram::Destroy()
{
    // The GL call needs a current context; without one only the name is dropped.
    if (_program != 0 && SDL_GL_GetCurrentContext()) {
        glDeleteProgram(_program);
    }
    _program = 0;
}

std::uint64_t ProgramKey::Pack() const
{
    std::uint64_t packed = 0;
    // Each put shifts earlier fields left and appends value masked to bits, so the first field
    // ends highest. The fields take 31 bits in all. Values within their widths (operations up to
    // 7, alpha functions 1 to 8, arguments 0 to 2, up to 8 clip planes) give distinct keys
    // distinct numbers.
    auto put = [&packed](std::uint64_t value, int bits) { packed = (packed << bits) | (value & ((1u << bits) - 1)); };
    put(textured, 1);
    put(colorOp, 4);
    put(colorArg1, 3);
    put(colorArg2, 3);
    put(alphaOp, 4);
    put(alphaArg1, 3);
    put(alphaArg2, 3);
    put(alphaFunc, 4);
    put(fog, 1);
    put(textureTransform, 1);
    put(static_cast<std::uint64_t>(clipPlanes), 4);
    return packed;
}

bool GlProgram::Build(const ProgramKey& key, int slots, std::string* error)
{
    // Releases any earlier program first, so a rebuild does not leak and a failed build leaves
    // _program at 0.
    Destroy();
    const std::string defines = Defines(key, slots);
    GLuint vertex = Compile(GL_VERTEX_SHADER, defines, VERTEX_SHADER, error);
    if (!vertex) {
        return false;
    }
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, defines, FRAGMENT_SHADER, error);
    if (!fragment) {
        // The compiled vertex shader is deleted when the fragment shader fails, so nothing is left
        // behind.
        glDeleteShader(vertex);
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vertex);
    glAttachShader(_program, fragment);
    // Bound before linking, because bindings take effect only at link; every program then reads
    // its vertices from the same fixed POSITION, COLOR, TEXCOORD and SLOT indices.
    glBindAttribLocation(_program, POSITION, "a_position");
    glBindAttribLocation(_program, COLOR, "a_color");
    glBindAttribLocation(_program, TEXCOORD, "a_texCoord");
    glBindAttribLocation(_program, SLOT, "a_slot");
    glLinkProgram(_program);
    // Deleting after the link is allowed: attached shaders live on until the program itself is
    // deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        if (error) {
            *error = "Shader linking failed: " + InfoLog(_program, glGetProgramiv, glGetProgramInfoLog);
        }
        // A failed link deletes the program through Destroy, leaving _program at 0 for the caller
        // to see.
        Destroy();
        return false;
    }
    // Some uniforms are compiled out by the defines, such as u_world without clip planes or
    // u_alphaRef when ALPHA_FUNC is 8, and the compiler may drop unused ones. These locations are
    // -1, and GL ignores uniform writes there. For an array, its bare name gives element 0's
    // location.
    worldViewProjection = glGetUniformLocation(_program, "u_worldViewProjection");
    world = glGetUniformLocation(_program, "u_world");
    textureMatrix = glGetUniformLocation(_program, "u_textureMatrix");
    pixelOffset = glGetUniformLocation(_program, "u_pixelOffset");
    clipPlanes = glGetUniformLocation(_program, "u_clipPlanes");
    texture = glGetUniformLocation(_program, "u_texture");
    alphaRef = glGetUniformLocation(_program, "u_alphaRef");
    fogColor = glGetUniformLocation(_program, "u_fogColor");
    fogRange = glGetUniformLocation(_program, "u_fogRange");
    return true;
}

} // namespace platform::gfx
