// Drawing of a particle system: one textured quad per live particle, built in
// the shared particle vertex buffer's memory and drawn in one draw.
#include "controls/ParticleSystem.h"

#include "Utilites/Math.h"
#include "controls/ParticleTextures.h"
#include "render/RenderDevice.h"
#include "render/VertexBuffer.h"

#include <cmath>

namespace {

using Render::Vertex;

// Clamps a scaled colour channel to 0..255 and truncates it. The negated test also sends NaN to 0.
// For example, 127.9 gives 127 and 300 gives 255.
unsigned ColorByte(float value)
{
    if (!(value > 0.0f)) {
        return 0;
    }
    return value >= 255.0f ? 255u : static_cast<unsigned>(static_cast<int>(value));
}

struct TextureRect {
    float left, right, bottom, top;
};

} // namespace

// Returns the extra turn of an oriented particle, in radians. With velocity motion it is the spin
// plus the particle's direction. Otherwise it is the angle of the path's tangent at the life
// fraction t, taken from the X and Y curves where they exist and from the d rate otherwise.
float ParticleSystem::GetOrientation(const Particle& particle) const
{
    if (!_orientParticles) {
        return 0.0f;
    }
    if (_isVelocity) {
        return particle.params[PARAM_SPIN].value + particle.direction;
    }
    float t = particle.age / particle.life;
    const ParamSpline* xCurve = CurveOf(particle, PARAM_X);
    const ParamSpline* yCurve = CurveOf(particle, PARAM_Y);
    float dx = xCurve != nullptr ? xCurve->GetDerivative(t) : particle.params[PARAM_X].d;
    float dy = yCurve != nullptr ? yCurve->GetDerivative(t) : particle.params[PARAM_Y].d;
    float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0f)) {
        // Standing still: no direction to turn to.
        return 0.0f;
    }
    // The cosine is clamped because rounding can put it just outside [-1, 1], where acos gives
    // NaN. Since acos returns only 0..pi, a negative dy mirrors it: dx 0 and dy -1 give pi/2,
    // which becomes 3pi/2.
    float angle = std::acos(Math::max(-1.0f, Math::min(1.0f, dx / length)));
    return dy < 0 ? Math::TWO_PI - angle : angle;
}

// Writes six vertices, two triangles, to vertices. The colour is the particle's colour parameters
// times the device colour given in 0..1.
void ParticleSystem::BuildQuad(Particle& particle, float red, float green, float blue, float alpha,
    void* vertices) const
{
    const std::array<ParticleValue, PARAM_COUNT>& values = particle.params;
    // For example, an alpha parameter of 200 at device alpha 0.5 gives byte 100.
    platform::gfx::ArgbColor color = platform::gfx::MakeArgb(ColorByte(values[PARAM_ALPHA].value * alpha),
        ColorByte(values[PARAM_RED].value * red), ColorByte(values[PARAM_GREEN].value * green),
        ColorByte(values[PARAM_BLUE].value * blue));
    // Linked particles take the system's current position as their base at every draw, so they
    // move with the emitter.
    if (_linkedParticles) {
        particle.baseX = _x;
        particle.baseY = _y;
    }
    float orientation = GetOrientation(particle);
    float cx = 0.0f;
    float cy = 0.0f;
    // Velocity motion places the particle by its accumulated motion. Otherwise the X and Y
    // parameter values are offsets from base and spawn.
    if (_isVelocity) {
        cx = particle.spawnX + particle.baseX + particle.motionX;
        cy = particle.spawnY + particle.baseY + particle.motionY;
    } else {
        cx = values[PARAM_X].value + particle.baseX + particle.spawnX;
        cy = values[PARAM_Y].value + particle.baseY + particle.spawnY;
    }
    // Sizes are half-extents, so size 10 makes a quad 20 wide. ySize sets the height only with
    // nonproportional scaling.
    float halfWidth = values[PARAM_SIZE].value;
    float halfHeight = _isScaledNonproportional ? values[PARAM_YSIZE].value : values[PARAM_SIZE].value;
    float rotation = values[PARAM_ANGLE].value + orientation;

    TextureRect uv{0.0f, 1.0f, 0.0f, 1.0f};
    int width = _texture->width;
    int height = _texture->height;
    // Frames run row by row from the picture's top, with v counted from the bottom, hence 1 minus.
    // For example, width 256 and frame width 64 give 4 columns, and frame 5 lands in column 1, row
    // 1, u 0.25..0.5. Frame sizes below 1 count as 1.
    if (_isAnimation && width > 0 && height > 0) {
        int frameWidth = Math::max(1, _frameWidth);
        int frameHeight = Math::max(1, _frameHeight);
        int columns = Math::max(1, width / frameWidth);
        int column = particle.currentFrame % columns;
        int row = particle.currentFrame / columns;
        float w = static_cast<float>(width);
        float h = static_cast<float>(height);
        uv.left = Math::clamp01(static_cast<float>(frameWidth * column) / w);
        uv.right = Math::clamp01(static_cast<float>(frameWidth * (column + 1)) / w);
        uv.top = Math::clamp01(1.0f - static_cast<float>(frameHeight * row) / h);
        uv.bottom = Math::clamp01(1.0f - static_cast<float>(frameHeight * (row + 1)) / h);
    }
    // The 0..1 coordinates are narrowed to 0..uEnd and 0..vEnd of the texture.
    uv.left *= _texture->uEnd;
    uv.right *= _texture->uEnd;
    uv.bottom *= _texture->vEnd;
    uv.top *= _texture->vEnd;

    float c = 1.0f;
    float s = 0.0f;
    if (rotation != 0.0f) {
        c = std::cos(rotation);
        s = std::sin(rotation);
    }
    auto corner = [&](float x, float y, float u, float v) {
        return Vertex{cx + x * c - y * s, cy + x * s + y * c, 0.0f, color, u, v};
    };
    Vertex* out = static_cast<Vertex*>(vertices);
    out[0] = corner(-halfWidth, -halfHeight, uv.left, uv.bottom);
    out[1] = corner(halfWidth, -halfHeight, uv.right, uv.bottom);
    out[2] = corner(-halfWidth, halfHeight, uv.left, uv.top);
    // Triangles (0,1,2) and (1,2,5) share the diagonal from the lower-right to the upper-left
    // corner.
    out[3] = out[1];
    out[4] = out[2];
    out[5] = corner(halfWidth, halfHeight, uv.right, uv.top);
}

void ParticleSystem::Draw()
{
    Render::VertexBuffer* buffer = ParticleTextures::GetSharedBuffer();
    // A picture that failed draws nothing; the schedule goes on regardless.
    if (buffer == nullptr || !HasPicture()) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    device.BindTexture(_texture->texture);
    // Fog is turned off only for additive systems and only when it was on, so the restore below
    // undoes just that.
    bool switchFog = _additive && device.IsFogEnabled();
    device.SetBlendMode(_additive ? 2 : 0);
    if (switchFog) {
        device.EnableFog(false);
    }
    std::uint32_t current = device.GetCurrentColor();
    // Red, green and blue come from bits 16-23, 8-15 and 0-7 of the current colour, scaled to
    // 0..1.
    float red = static_cast<float>((current >> 16) & 0xFF) / 255.0f;
    float green = static_cast<float>((current >> 8) & 0xFF) / 255.0f;
    float blue = static_cast<float>(current & 0xFF) / 255.0f;
    float alpha = device.GetCurrentAlpha();

    // Each quad takes six vertices. Particles past the buffer's room are not drawn, nor are dead
    // ones or those of negative age.
    std::size_t capacity = buffer->_vertices.size() / 6;
    std::size_t quads = 0;
    for (Particle& particle : _particles) {
        if (particle.age >= 0 && particle.alive && quads < capacity) {
            BuildQuad(particle, red, green, blue, alpha, &buffer->_vertices[quads * 6]);
            ++quads;
        }
    }
    // Drawn from the buffer's memory: systems of one picture drawn one after
    // the other (and the pictures around them) can go to the driver in one
    // call.
    device.DrawTriangles(buffer->_vertices.data(), static_cast<int>(quads * 2));
    if (switchFog) {
        device.EnableFog(true);
    }
    // The blend mode is left at 0 whatever this system used.
    device.SetBlendMode(0);
}
