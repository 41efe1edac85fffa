#include "platform/graphics/GlDevice.h"

#include "platform/graphics/MatrixMath.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform::gfx {

namespace {

// Batches kept open for later draws to join. A draw looks back through them
// for one of its states, so a few suffice for pictures drawn in turns (fish of
// two kinds, a panel and its text) and the look-back stays short.
constexpr int MAX_OPEN_BATCHES = 8;

bool HasContext() { return SDL_GL_GetCurrentContext() != nullptr; }

// A software GL driver records each frame's draws in memory it takes from the
// heap and frees once the frame is drawn, tens of megabytes with many texture
// switches. With the C library's default trim threshold those pages go back
// to the system at every frame's end and fault in again at the next one,
// which cost a crowded tank most of its frame. The freed memory is kept for
// the next frame instead.
//
// Setting the trim threshold also ends the C library's own rise of its
// mapping threshold, which would otherwise keep blocks of a texture's size
// (a locked texture's texels, the driver's storage) in the heap once the first was
// freed. Left at its start value, every such block is a new mapping that the
// system zero-fills and faults in at each texture load, several times the
// cost of decoding the picture. The mapping threshold is raised with it, to
// the largest block the library lets it keep in the heap.
void KeepFreedFrameMemory()
{
#if defined(__GLIBC__)
    const int keep = 64 * 1024 * 1024;
    const int largestHeapBlock = 32 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, keep);
    mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
#endif
}

float FloatFromBits(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint32_t BitsFromFloat(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

GLenum BlendFactor(std::uint32_t blend)
{
    switch (blend) {
    case Blend::Zero: return GL_ZERO;
    case Blend::One: return GL_ONE;
    case Blend::SrcColor: return GL_SRC_COLOR;
    case Blend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha: return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha: return GL_DST_ALPHA;
    case Blend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case Blend::DestColor: return GL_DST_COLOR;
    case Blend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

GLenum CompareFunction(std::uint32_t compare)
{
    switch (compare) {
    case Compare::Never: return GL_NEVER;
    case Compare::Less: return GL_LESS;
    case Compare::Equal: return GL_EQUAL;
    case Compare::LessEqual: return GL_LEQUAL;
    case Compare::Greater: return GL_GREATER;
    case Compare::NotEqual: return GL_NOTEQUAL;
    case Compare::GreaterEqual: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

GLint AddressMode(std::uint32_t address)
{
    switch (address) {
    case TextureAddress::Mirror: return GL_MIRRORED_REPEAT;
    case TextureAddress::Clamp: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

GLint MaxVertexUniformComponents()
{
    GLint components = 0;
    glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &components);
    return components;
}

// A slot takes two matrices and a colour (36 uniform components with the
// colour's padding); the rest of the fullest program takes fewer than 64.
int SlotCountFor(GLint components)
{
    const int MAX_SLOTS = 64;
    return std::max(1, std::min(MAX_SLOTS, (components - 64) / 36));
}

GLint FilterMode(std::uint32_t filter)
{
    return filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
}

int VertexCount(PrimitiveType type, int primitives)
{
    switch (type) {
    case PrimitiveType::PointList: return primitives;
    case PrimitiveType::LineList: return primitives * 2;
    case PrimitiveType::LineStrip: return primitives + 1;
    case PrimitiveType::TriangleList: return primitives * 3;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan: return primitives + 2;
    }
    return 0;
}

GLenum GlMode(PrimitiveType type)
{
    switch (type) {
    case PrimitiveType::PointList: return GL_POINTS;
    case PrimitiveType::LineList: return GL_LINES;
    case PrimitiveType::LineStrip: return GL_LINE_STRIP;
    case PrimitiveType::TriangleList: return GL_TRIANGLES;
    case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

const Vertex& VertexAt(const void* vertices, int stride, int index)
{
    return *reinterpret_cast<const Vertex*>(static_cast<const std::uint8_t*>(vertices) +
                                            static_cast<size_t>(index) * static_cast<size_t>(stride));
}

// Generations are unique over all textures and buffers, so that a new one
// made where an old one lived never passes for it.
std::uint64_t NextGeneration()
{
    static std::uint64_t generation = 0;
    return ++generation;
}

class GlSurface : public Surface {
public:
    explicit GlSurface(const SurfaceDesc& desc) : _desc(desc) {}
    SurfaceDesc GetDesc() const override { return _desc; }

private:
    SurfaceDesc _desc;
};

} // namespace

// ---------------------------------------------------------------- GlTarget

bool GlTarget::Create(int w, int h, bool withDepth, std::string* error)
{
    width = w;
    height = h;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Stored as 8-bit B, G, R, A, as the textures are (GlTexture::Upload):
    // Mesa's software driver then shows the back buffer in the window by a
    // copy of its memory; with R, G, B, A storage it draws the picture
    // across, converting every pixel.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        if (error) {
            *error = "The OpenGL framebuffer for a " + std::to_string(w) + " x " + std::to_string(h) +
                     " target is incomplete (status " + std::to_string(status) + ")";
        }
        Destroy();
        return false;
    }
    return true;
}

void GlTarget::Destroy()
{
    if (HasContext()) {
        if (framebuffer) {
            glDeleteFramebuffers(1, &framebuffer);
        }
        if (depth) {
            glDeleteRenderbuffers(1, &depth);
        }
        if (texture) {
            glDeleteTextures(1, &texture);
        }
    }
    framebuffer = depth = texture = 0;
}

// ---------------------------------------------------------------- GlTexture

GlTexture::GlTexture(std::shared_ptr<GlDeviceLink> link, const SurfaceDesc& desc) : _link(std::move(link)), _desc(desc)
{
}

GlTexture::~GlTexture() { Drop(); }

void GlTexture::Touch() { _generation = NextGeneration(); }

std::size_t GlTexture::GetByteSize() const
{
    return static_cast<std::size_t>(_desc.width) * static_cast<std::size_t>(_desc.height) * 4;
}

bool GlTexture::Create(std::string* error)
{
    Touch();
    if (IsRenderTarget()) {
        if (!_target.Create(_desc.width, _desc.height, true, error)) {
            return false;
        }
        _defined = true;
    } else {
        // The texels reach GL on the first write, or blank on the first draw,
        // so a texture that is filled right after creation is uploaded once.
        _target.texture = _link->device->TakeSpareTexture(_desc.width, _desc.height);
        _allocated = _target.texture != 0;
        if (!_allocated) {
            glGenTextures(1, &_target.texture);
        }
        _target.width = _desc.width;
        _target.height = _desc.height;
    }
    _link->device->CountTextureBytes(static_cast<long long>(GetByteSize()));
    return true;
}

void GlTexture::Drop()
{
    if (_dropped) {
        return;
    }
    _dropped = true;
    if (_link->device) {
        _link->device->Flush();
        _link->device->CountTextureBytes(-static_cast<long long>(GetByteSize()));
        if (_allocated && !IsRenderTarget()) {
            _link->device->KeepSpareTexture(_target.texture, _target.width, _target.height);
            _target.texture = 0;
        }
        _target.Destroy();
    }
    _lockedTexels.reset();
}

void GlTexture::Upload(const std::uint8_t* texels, int rowLength)
{
    glBindTexture(GL_TEXTURE_2D, _target.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength == _desc.width ? 0 : rowLength);
    // A render target's storage is made with it.
    if (IsRenderTarget() || _allocated) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _desc.width, _desc.height, GL_BGRA, GL_UNSIGNED_BYTE, texels);
    } else {
        // The unsized GL_RGBA lets the driver store the texels as they come
        // (8-bit B, G, R, A): with GL_RGBA8 Mesa picks R, G, B, A storage and
        // swizzles every texel of every upload.
        glTexImage2D(
            GL_TEXTURE_2D, 0, GL_RGBA, _desc.width, _desc.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels);
        _allocated = true;
        _sampler = {{0, 0, 0, 0}};
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    _defined = true;
}

void GlTexture::FillBlank(std::uint8_t* texels) const
{
    const std::size_t bytes = GetByteSize();
    std::memset(texels, 0, bytes);
    if (_desc.format == Format::X8R8G8B8) {
        for (std::size_t i = 3; i < bytes; i += 4) {
            texels[i] = 255;
        }
    }
}

void GlTexture::UploadBlank()
{
    std::unique_ptr<std::uint8_t[]> blank(new std::uint8_t[GetByteSize()]);
    FillBlank(blank.get());
    Upload(blank.get(), _desc.width);
}

void GlTexture::ReadBack(std::uint8_t* texels)
{
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (IsRenderTarget()) {
        glBindFramebuffer(GL_FRAMEBUFFER, _target.framebuffer);
        glReadPixels(0, 0, _desc.width, _desc.height, GL_BGRA, GL_UNSIGNED_BYTE, texels);
        _link->device->RebindTarget();
    } else if (_defined) {
        glBindTexture(GL_TEXTURE_2D, _target.texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels);
    } else {
        FillBlank(texels);
    }
}

GLuint GlTexture::Bind()
{
    if (!_defined) {
        UploadBlank();
    } else {
        glBindTexture(GL_TEXTURE_2D, _target.texture);
    }
    return _target.texture;
}

Result GlTexture::LockRect(int level, LockedRect* locked, std::uint32_t flags)
{
    if (_dropped || !_link->device || level != 0 || !locked || _locked) {
        return Result::InvalidCall;
    }
    _link->device->Flush();
    // Memory the caller overwrites whole is neither cleared nor read.
    _lockedTexels.reset(new std::uint8_t[GetByteSize()]);
    if ((flags & LockFlags::Discard) == 0 || IsRenderTarget()) {
        ReadBack(_lockedTexels.get());
    }
    _locked = true;
    _lockFlags = flags;
    locked->pitch = _desc.width * 4;
    locked->bits = _lockedTexels.get();
    return Result::Ok;
}

Result GlTexture::UnlockRect(int level)
{
    if (_dropped || !_link->device || level != 0 || !_locked) {
        return Result::InvalidCall;
    }
    _locked = false;
    std::unique_ptr<std::uint8_t[]> texels = std::move(_lockedTexels);
    if ((_lockFlags & LockFlags::ReadOnly) != 0) {
        return Result::Ok;
    }
    Touch();
    if (_desc.format == Format::X8R8G8B8) {
        const std::size_t bytes = GetByteSize();
        for (std::size_t i = 3; i < bytes; i += 4) {
            texels[i] = 255;
        }
    }
    Upload(texels.get(), _desc.width);
    return Result::Ok;
}

Result GlTexture::WriteTexels(const void* texels, int pitch)
{
    if (_dropped || !_link->device || _locked || !texels || pitch < _desc.width * 4 || pitch % 4 != 0) {
        return Result::InvalidCall;
    }
    const auto* rows = static_cast<const std::uint8_t*>(texels);
    if (_desc.format == Format::X8R8G8B8) {
        // The alpha bytes must read opaque whatever the caller's hold: they
        // are set in a copy, as an unlock sets them.
        LockedRect locked;
        if (LockRect(0, &locked, LockFlags::Discard) != Result::Ok) {
            return Result::InvalidCall;
        }
        const std::size_t rowBytes = static_cast<std::size_t>(_desc.width) * 4;
        for (int row = 0; row < _desc.height; ++row) {
            std::memcpy(static_cast<std::uint8_t*>(locked.bits) + row * rowBytes,
                rows + static_cast<std::size_t>(row) * pitch, rowBytes);
        }
        return UnlockRect(0);
    }
    _link->device->Flush();
    Touch();
    Upload(rows, pitch / 4);
    return Result::Ok;
}

void GlTexture::ApplySampler(std::uint32_t addressU, std::uint32_t addressV, std::uint32_t magFilter,
    std::uint32_t minFilter)
{
    std::array<std::uint32_t, 4> wanted{{addressU, addressV, magFilter, minFilter}};
    if (wanted == _sampler) {
        return;
    }
    _sampler = wanted;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, AddressMode(addressU));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, AddressMode(addressV));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FilterMode(magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, FilterMode(minFilter));
}

// ---------------------------------------------------------------- GlVertexBuffer

GlVertexBuffer::GlVertexBuffer(std::shared_ptr<GlDeviceLink> link, int length, Pool pool)
    : _link(std::move(link)), _pool(pool), _data(static_cast<size_t>(length), 0)
{
}

GlVertexBuffer::~GlVertexBuffer() { Drop(); }

bool GlVertexBuffer::Create()
{
    _generation = NextGeneration();
    glGenBuffers(1, &_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_data.size()), _data.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void GlVertexBuffer::Drop()
{
    if (_dropped) {
        return;
    }
    _dropped = true;
    if (_link->device && HasContext() && _buffer) {
        _link->device->Flush();
        glDeleteBuffers(1, &_buffer);
    }
    _buffer = 0;
    _data.clear();
    _data.shrink_to_fit();
}

Result GlVertexBuffer::Lock(int offset, int size, void** data, std::uint32_t flags)
{
    if (_dropped || !_link->device || !data || _locked || offset < 0 || size < 0 ||
        offset > static_cast<int>(_data.size())) {
        return Result::InvalidCall;
    }
    if (size == 0 || offset + size > static_cast<int>(_data.size())) {
        size = static_cast<int>(_data.size()) - offset; // 0 locks the rest of the buffer
    }
    _locked = true;
    _lockOffset = offset;
    _lockSize = size;
    _lockFlags = flags;
    *data = _data.data() + offset;
    return Result::Ok;
}

Result GlVertexBuffer::Unlock()
{
    if (_dropped || !_link->device || !_locked) {
        return Result::InvalidCall;
    }
    _locked = false;
    if ((_lockFlags & LockFlags::ReadOnly) == 0 && _lockSize > 0) {
        _generation = NextGeneration();
        _link->device->Flush();
        glBindBuffer(GL_ARRAY_BUFFER, _buffer);
        glBufferSubData(GL_ARRAY_BUFFER, _lockOffset, _lockSize, _data.data() + _lockOffset);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    return Result::Ok;
}

// ---------------------------------------------------------------- GlDevice

GlDevice::GlDevice(GameWindow* window, const DisplayMode& displayMode)
    : _window(window), _displayMode(displayMode), _link(std::make_shared<GlDeviceLink>())
{
    _link->device = this;
    SetDefaultStates();
}

GlDevice::~GlDevice()
{
    for (std::unique_ptr<Batch>& batch : _open) {
        batch->texture.reset();
    }
    _lastJoined = nullptr;
    _texture.reset();
    _streamSource.reset();
    _renderTarget.reset();
    DropDefaultPool();
    DeleteSpareTextures();
    _link->device = nullptr; // objects still held elsewhere release nothing later
    _backBuffer.Destroy();
    _presented.Destroy();
    _programs.clear();
}

bool GlDevice::Initialise(const PresentParameters& parameters, std::string* error)
{
    _parameters = parameters;
    KeepFreedFrameMemory();
    _slotCount = SlotCountFor(MaxVertexUniformComponents());
    // The fullest variant shows that the driver takes the shaders: every
    // other one asks less of it. They are built when first needed, each a
    // compile of its own in the driver at start-up, so none is built that
    // no draw may use.
    ProgramKey full;
    full.textured = true;
    full.alphaFunc = Compare::GreaterEqual;
    full.fog = true;
    full.textureTransform = true;
    full.clipPlanes = USER_CLIP_PLANES;
    auto program = std::make_unique<GlProgram>();
    if (!program->Build(full, _slotCount, error)) {
        return false;
    }
    _programs[full.Pack()] = std::move(program);
    ++_stats.programs;
    if (!CreateBackBuffers(error)) {
        return false;
    }
    SetDefaultStates();
    return true;
}

bool GlDevice::CreateBackBuffers(std::string* error)
{
    _backBuffer.Destroy();
    _presented.Destroy();
    _hasPresented = false;
    _backBufferShown = false;
    _clearPending = false;
    int width = _parameters.backBufferWidth;
    int height = _parameters.backBufferHeight;
    if (width <= 0 || height <= 0) {
        if (error) {
            *error = "The back buffer needs a size above 0 x 0";
        }
        return false;
    }
    if (!_backBuffer.Create(width, height, _parameters.enableAutoDepthStencil, error) ||
        !_presented.Create(width, height, false, error)) {
        _backBuffer.Destroy();
        return false;
    }
    // The two colour buffers change places (KeepPresentedPicture); the
    // depth buffer stays the back buffer's, so both framebuffers hold it.
    if (_backBuffer.depth) {
        glBindFramebuffer(GL_FRAMEBUFFER, _presented.framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _backBuffer.depth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _presented.framebuffer);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, _backBuffer.framebuffer);
    glClear(GL_COLOR_BUFFER_BIT);
    _backBufferShown = false;
    return true;
}

void GlDevice::SetDefaultStates()
{
    for (Matrix& m : _state.transforms) {
        m = MatrixIdentity();
    }
    auto rs = [this](RenderState s, std::uint32_t v) { _state.renderStates[static_cast<size_t>(s)] = v; };
    rs(RenderState::ZEnable, _parameters.enableAutoDepthStencil ? 1 : 0);
    rs(RenderState::ZWriteEnable, 1);
    rs(RenderState::ZFunc, Compare::LessEqual);
    rs(RenderState::AlphaTestEnable, 0);
    rs(RenderState::AlphaRef, 0);
    rs(RenderState::AlphaFunc, Compare::Always);
    rs(RenderState::AlphaBlendEnable, 0);
    rs(RenderState::SrcBlend, Blend::One);
    rs(RenderState::DestBlend, Blend::Zero);
    rs(RenderState::CullMode, Cull::CounterClockwise);
    rs(RenderState::Lighting, 1);
    rs(RenderState::Wrap0, 0);
    rs(RenderState::FogEnable, 0);
    rs(RenderState::FogColor, 0);
    rs(RenderState::FogTableMode, FogMode::None);
    rs(RenderState::FogStart, BitsFromFloat(0.0f));
    rs(RenderState::FogEnd, BitsFromFloat(1.0f));
    rs(RenderState::ClipPlaneEnable, 0);
    auto ss = [this](StageState s, std::uint32_t v) { _state.stageStates[static_cast<size_t>(s)] = v; };
    ss(StageState::ColorOp, TextureOp::Modulate);
    ss(StageState::ColorArg1, TextureArg::Texture);
    ss(StageState::ColorArg2, TextureArg::Current);
    ss(StageState::AlphaOp, TextureOp::SelectArg1);
    ss(StageState::AlphaArg1, TextureArg::Texture);
    ss(StageState::AlphaArg2, TextureArg::Current);
    ss(StageState::AddressU, TextureAddress::Wrap);
    ss(StageState::AddressV, TextureAddress::Wrap);
    ss(StageState::MagFilter, TextureFilter::Point);
    ss(StageState::MinFilter, TextureFilter::Point);
    ss(StageState::MipFilter, TextureFilter::None);
    ss(StageState::TextureTransformFlags, TextureTransform::Disable);
    for (auto& plane : _state.clipPlanes) {
        plane = {{0, 0, 0, 0}};
    }
    _texture.reset();
    _streamSource.reset();
    _streamStride = 0;
    _renderTarget.reset();
    _viewport = Viewport();
    _viewport.width = _parameters.backBufferWidth;
    _viewport.height = _parameters.backBufferHeight;
    _dirty = true;
    _stateChanged = true;
    _worldViewProjectionValid = false;
}

void GlDevice::DropDefaultPool()
{
    for (auto& weak : _defaultTextures) {
        if (auto texture = weak.lock()) {
            texture->Drop();
        }
    }
    _defaultTextures.clear();
    for (auto& weak : _defaultBuffers) {
        if (auto buffer = weak.lock()) {
            buffer->Drop();
        }
    }
    _defaultBuffers.clear();
}

namespace {

// At most this many released textures, of at most this many bytes in all.
// A screen that goes lets go of all its pictures before the next one loads
// its own: the count leaves room for a whole screen's, so that a large one
// released first is not pushed out by the many small ones after it.
const size_t MAX_SPARE_TEXTURES = 64;
const long long MAX_SPARE_BYTES = 16LL << 20;

long long TextureBytes(int width, int height) { return static_cast<long long>(width) * height * 4; }

} // namespace

GLuint GlDevice::TakeSpareTexture(int width, int height)
{
    for (auto it = _spareTextures.begin(); it != _spareTextures.end(); ++it) {
        if (it->width == width && it->height == height) {
            GLuint name = it->name;
            _spareTextures.erase(it);
            return name;
        }
    }
    return 0;
}

void GlDevice::KeepSpareTexture(GLuint name, int width, int height)
{
    if (!name || !HasContext()) {
        return;
    }
    long long bytes = TextureBytes(width, height);
    long long kept = 0;
    for (const SpareTexture& spare : _spareTextures) {
        kept += TextureBytes(spare.width, spare.height);
    }
    while (!_spareTextures.empty() &&
           (_spareTextures.size() >= MAX_SPARE_TEXTURES || kept + bytes > MAX_SPARE_BYTES)) {
        kept -= TextureBytes(_spareTextures.front().width, _spareTextures.front().height);
        glDeleteTextures(1, &_spareTextures.front().name);
        _spareTextures.erase(_spareTextures.begin());
    }
    if (bytes > MAX_SPARE_BYTES) {
        glDeleteTextures(1, &name);
        return;
    }
    // The next owner starts from the sampler states of a new texture.
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
    _spareTextures.push_back(SpareTexture{name, width, height});
}

void GlDevice::DeleteSpareTextures()
{
    if (HasContext()) {
        for (const SpareTexture& spare : _spareTextures) {
            glDeleteTextures(1, &spare.name);
        }
    }
    _spareTextures.clear();
}

Result GlDevice::TestCooperativeLevel()
{
    switch (_loss) {
    case LossState::Lost: return Result::DeviceLost;
    case LossState::NotReset: return Result::DeviceNotReset;
    case LossState::None: break;
    }
    return Result::Ok;
}

Result GlDevice::Reset(const PresentParameters& parameters)
{
    if (_loss == LossState::Lost) {
        return Result::DeviceLost;
    }
    Flush();
    if (_nextResetFailure != Result::Ok) {
        Result failure = _nextResetFailure;
        _nextResetFailure = Result::Ok;
        _loss = LossState::NotReset;
        return failure;
    }
    _texture.reset();
    _streamSource.reset();
    _renderTarget.reset();
    DropDefaultPool();
    PresentParameters previous = _parameters;
    _parameters = parameters;
    if (previous.backBufferWidth != parameters.backBufferWidth ||
        previous.backBufferHeight != parameters.backBufferHeight ||
        previous.enableAutoDepthStencil != parameters.enableAutoDepthStencil || !_backBuffer.framebuffer) {
        std::string error;
        if (!CreateBackBuffers(&error)) {
            _parameters = previous;
            _loss = LossState::NotReset;
            return Result::OutOfVideoMemory;
        }
    }
    SetDefaultStates();
    _inScene = false;
    _loss = LossState::None;
    return Result::Ok;
}

Result GlDevice::GetDeviceCaps(Caps* caps) const
{
    if (!caps) {
        return Result::InvalidCall;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    *caps = Caps();
    caps->textureCaps = 0; // any texture size is allowed since OpenGL 2.0
    caps->caps2 = Caps2::DynamicTextures;
    caps->maxTextureWidth = maxSize;
    caps->maxTextureHeight = maxSize;
    caps->maxUserClipPlanes = USER_CLIP_PLANES;
    return Result::Ok;
}

Result GlDevice::GetDisplayMode(DisplayMode* mode) const
{
    if (!mode) {
        return Result::InvalidCall;
    }
    *mode = _displayMode;
    return Result::Ok;
}

std::uint64_t GlDevice::GetAvailableTextureMem() const
{
    // Drivers that tell their free memory do so through vendor queries (in
    // kilobytes); otherwise a nominal budget less what this device holds.
    constexpr GLenum GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM = 0x9049;
    constexpr GLenum TEXTURE_FREE_MEMORY = 0x87FC;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    GLint values[4] = {0, 0, 0, 0};
    if (extensions && std::strstr(extensions, "GL_NVX_gpu_memory_info")) {
        glGetIntegerv(GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM, values);
        return static_cast<std::uint64_t>(values[0]) * 1024;
    }
    if (extensions && std::strstr(extensions, "GL_ATI_meminfo")) {
        glGetIntegerv(TEXTURE_FREE_MEMORY, values);
        return static_cast<std::uint64_t>(values[0]) * 1024;
    }
    constexpr long long NOMINAL = 256LL * 1024 * 1024;
    return static_cast<std::uint64_t>(std::max(0LL, NOMINAL - _textureBytes));
}

Result GlDevice::GetDepthStencilSurface(std::shared_ptr<Surface>* surface)
{
    if (!surface) {
        return Result::InvalidCall;
    }
    if (!_parameters.enableAutoDepthStencil) {
        surface->reset();
        return Result::NotAvailable;
    }
    SurfaceDesc desc;
    desc.format = _parameters.autoDepthStencilFormat;
    desc.pool = Pool::Default;
    desc.width = _parameters.backBufferWidth;
    desc.height = _parameters.backBufferHeight;
    *surface = std::make_shared<GlSurface>(desc);
    return Result::Ok;
}

const GlTarget& GlDevice::CurrentTarget() const
{
    if (_renderTarget) {
        return static_cast<const GlTexture&>(*_renderTarget).GetTarget();
    }
    return _backBuffer;
}

GlTarget& GlDevice::CurrentTarget()
{
    return const_cast<GlTarget&>(static_cast<const GlDevice*>(this)->CurrentTarget());
}

GlProgram* GlDevice::SelectProgram(const GlDrawState& state, bool textured)
{
    auto rs = [&state](RenderState s) { return state.Get(s); };
    auto ss = [&state](StageState s) { return state.Get(s); };
    ProgramKey key;
    key.textured = textured;
    key.colorOp = ss(StageState::ColorOp);
    key.colorArg1 = ss(StageState::ColorArg1);
    key.colorArg2 = ss(StageState::ColorArg2);
    key.alphaOp = ss(StageState::AlphaOp);
    key.alphaArg1 = ss(StageState::AlphaArg1);
    key.alphaArg2 = ss(StageState::AlphaArg2);
    key.alphaFunc = rs(RenderState::AlphaTestEnable) ? rs(RenderState::AlphaFunc) : Compare::Always;
    if (key.alphaFunc < Compare::Never || key.alphaFunc > Compare::Always) {
        key.alphaFunc = Compare::Always;
    }
    key.fog = rs(RenderState::FogEnable) != 0 && rs(RenderState::FogTableMode) == FogMode::Linear;
    // Without a texture the coordinates are never read: the transform of
    // them makes no other program.
    key.textureTransform = textured && ss(StageState::TextureTransformFlags) != TextureTransform::Disable;
    key.clipPlanes = (rs(RenderState::ClipPlaneEnable) & ((1u << USER_CLIP_PLANES) - 1)) != 0 ? USER_CLIP_PLANES : 0;
    std::unique_ptr<GlProgram>& program = _programs[key.Pack()];
    if (!program) {
        program = std::make_unique<GlProgram>();
        std::string error;
        if (!program->Build(key, _slotCount, &error)) {
            program.reset();
            _programs.erase(key.Pack());
            return nullptr;
        }
        ++_stats.programs;
    }
    return program.get();
}

// The depth test can be left out while it would pass every pixel: the target
// was cleared to the far plane and nothing has written depth since.
bool GlDevice::DepthTestNeeded(const GlDrawState& state)
{
    auto rs = [&state](RenderState s) { return state.Get(s); };
    GlTarget& target = CurrentTarget();
    if (!rs(RenderState::ZEnable) || !target.depth) {
        return false;
    }
    std::uint32_t func = rs(RenderState::ZFunc);
    bool passesAll = func == Compare::Always || (func == Compare::LessEqual && target.clearedDepth >= 1.0f);
    if (target.depthUntouched && passesAll && !rs(RenderState::ZWriteEnable)) {
        return false;
    }
    if (rs(RenderState::ZWriteEnable)) {
        target.depthUntouched = false;
    }
    return true;
}

Result GlDevice::Clear(std::uint32_t flags, ArgbColor color, float z, std::uint32_t)
{
    if (_loss != LossState::None) {
        return Result::Ok;
    }
    if (_signing) {
        const std::uint32_t cleared[3] = {flags, color, BitsFromFloat(z)};
        Sign(cleared, sizeof cleared);
        Sign(&_viewport, sizeof _viewport);
        return Result::Ok;
    }
    Flush();
    TouchRenderTarget();
    const bool whole = _viewport.x == 0 && _viewport.y == 0 && _viewport.width == CurrentTarget().width &&
                       _viewport.height == CurrentTarget().height;
    KeepPresentedPicture(whole && (flags & ClearFlags::Target) != 0);
    // A whole clear of the back buffer waits: a frame that starts with a
    // copy of a picture covering it never needs it, and the software driver
    // would otherwise fill every pixel once more.
    const bool waits = whole && !_renderTarget;
    if (!whole && !_renderTarget) {
        SendPendingClear();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, CurrentTarget().framebuffer);
    glEnable(GL_SCISSOR_TEST);
    glScissor(_viewport.x, _viewport.y, _viewport.width, _viewport.height);
    GLbitfield mask = 0;
    if (flags & ClearFlags::Target) {
        if (waits) {
            _clearPending = true;
            _pendingClearColor = color;
        } else {
            ClearColour(color);
            mask |= GL_COLOR_BUFFER_BIT;
            _stats.clearedPixels += static_cast<long long>(_viewport.width) * _viewport.height;
        }
    }
    if ((flags & ClearFlags::ZBuffer) && CurrentTarget().depth) {
        glDepthMask(GL_TRUE);
        glClearDepth(z);
        mask |= GL_DEPTH_BUFFER_BIT;
        CurrentTarget().depthUntouched = whole;
        CurrentTarget().clearedDepth = z;
    }
    if (mask) {
        glClear(mask);
    }
    glDisable(GL_SCISSOR_TEST);
    MarkDirty(); // the depth mask was touched
    return Result::Ok;
}

Result GlDevice::BeginScene()
{
    if (_inScene) {
        return Result::InvalidCall;
    }
    _inScene = true;
    return Result::Ok;
}

Result GlDevice::EndScene()
{
    if (!_inScene) {
        return Result::InvalidCall;
    }
    _inScene = false;
    Flush();
    return Result::Ok;
}

PixelRect FitPresentedPicture(Size drawable, int width, int height)
{
    PixelRect placed;
    if (drawable.width <= 0 || drawable.height <= 0 || width <= 0 || height <= 0) {
        return placed;
    }
    double scale = std::min(static_cast<double>(drawable.width) / width, static_cast<double>(drawable.height) / height);
    int w = static_cast<int>(width * scale + 0.5), h = static_cast<int>(height * scale + 0.5);
    placed.left = (drawable.width - w) / 2;
    // GL places the picture from the bottom row, so an odd bar puts its
    // extra row above the picture.
    placed.top = (drawable.height - h) - (drawable.height - h) / 2;
    placed.right = placed.left + w;
    placed.bottom = placed.top + h;
    return placed;
}

Result GlDevice::Present()
{
    if (_loss != LossState::None) {
        return Result::DeviceLost;
    }
    Flush();
    SendPendingClear();
    ++_stats.frames;
    _stats.textures += static_cast<long long>(_frameTextures.size());
    _frameTextures.clear();
    // The back buffer itself is the picture shown: it is copied to the window
    // and kept readable until something draws into it again.
    _hasPresented = true;
    _backBufferShown = true;
    if (_window) {
        ShowInWindow();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, CurrentTarget().framebuffer);
    MarkDirty();
    return Result::Ok;
}

void GlDevice::ShowInWindow()
{
    // The picture keeps its aspect, centred in the window with black bars;
    // its first row is the top row of the window.
    const int width = _backBuffer.width, height = _backBuffer.height;
    const Size drawable = _window->GetDrawableSize();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (drawable.width > 0 && drawable.height > 0) {
        const PixelRect placed = FitPresentedPicture(drawable, width, height);
        const int w = placed.right - placed.left, h = placed.bottom - placed.top;
        // GL counts window rows from the bottom.
        const int x = placed.left, y = drawable.height - placed.bottom;
        ClearBars(drawable, x, y, w, h);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _backBuffer.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, x, y + h, x + w, y, GL_COLOR_BUFFER_BIT,
            (w == width && h == height) ? GL_NEAREST : GL_LINEAR);
        _stats.copiedPixels += static_cast<long long>(w) * h;
    }
    _window->SwapBuffers();
}

// Only the window's rows and columns beside the picture are cleared: the
// picture covers the rest.
void GlDevice::ClearBars(Size drawable, int x, int y, int w, int h)
{
    glClearColor(0, 0, 0, 1);
    glEnable(GL_SCISSOR_TEST);
    const int bars[4][4] = {{0, 0, x, drawable.height}, {x + w, 0, drawable.width - x - w, drawable.height},
        {x, 0, w, y}, {x, y + h, w, drawable.height - y - h}};
    for (const auto& bar : bars) {
        if (bar[2] > 0 && bar[3] > 0) {
            glScissor(bar[0], bar[1], bar[2], bar[3]);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    glDisable(GL_SCISSOR_TEST);
}

void GlDevice::ClearColour(ArgbColor color)
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
        ((color >> 24) & 0xFF) / 255.0f);
}

void GlDevice::SendPendingClear()
{
    if (!_clearPending) {
        return;
    }
    _clearPending = false;
    glBindFramebuffer(GL_FRAMEBUFFER, _backBuffer.framebuffer);
    glDisable(GL_SCISSOR_TEST);
    ClearColour(_pendingClearColor);
    glClear(GL_COLOR_BUFFER_BIT);
    _stats.clearedPixels += static_cast<long long>(_backBuffer.width) * _backBuffer.height;
    glBindFramebuffer(GL_FRAMEBUFFER, CurrentTarget().framebuffer);
    MarkDirty();
}

// Before the first change of the back buffer after a present the shown
// picture moves to the second colour buffer: by exchanging the two when the
// change overwrites every pixel (a whole clear), else by a copy.
void GlDevice::KeepPresentedPicture(bool overwritesAll)
{
    if (!_backBufferShown || _renderTarget) {
        return;
    }
    _backBufferShown = false;
    if (overwritesAll) {
        std::swap(_backBuffer.texture, _presented.texture);
        std::swap(_backBuffer.framebuffer, _presented.framebuffer);
    } else {
        const int width = _backBuffer.width, height = _backBuffer.height;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _backBuffer.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _presented.framebuffer);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        _stats.copiedPixels += static_cast<long long>(width) * height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _backBuffer.framebuffer);
}

Result GlDevice::SetViewport(const Viewport& viewport)
{
    const GlTarget& target = CurrentTarget();
    if (viewport.x < 0 || viewport.y < 0 || viewport.width <= 0 || viewport.height <= 0 ||
        viewport.x + viewport.width > target.width || viewport.y + viewport.height > target.height) {
        return Result::InvalidCall;
    }
    Flush();
    _viewport = viewport;
    MarkDirty();
    return Result::Ok;
}

Result GlDevice::GetViewport(Viewport* viewport) const
{
    if (!viewport) {
        return Result::InvalidCall;
    }
    *viewport = _viewport;
    return Result::Ok;
}

Result GlDevice::SetTransform(TransformType type, const Matrix& m)
{
    Matrix& current = _state.transforms[static_cast<size_t>(type)];
    if (current != m) {
        current = m;
        // The world transform is a draw's own (its slot); the others are the
        // batch's.
        _stateChanged = _stateChanged || type != TransformType::World;
        _worldViewProjectionValid = _worldViewProjectionValid && type == TransformType::Texture0;
    }
    return Result::Ok;
}

Result GlDevice::GetTransform(TransformType type, Matrix* m) const
{
    if (!m) {
        return Result::InvalidCall;
    }
    *m = _state.transforms[static_cast<size_t>(type)];
    return Result::Ok;
}

Result GlDevice::MultiplyTransform(TransformType type, const Matrix& m)
{
    return SetTransform(type, MatrixMultiply(m, _state.transforms[static_cast<size_t>(type)]));
}

Result GlDevice::SetRenderState(RenderState state, std::uint32_t value)
{
    if (state >= RenderState::Count) {
        return Result::InvalidCall;
    }
    std::uint32_t& current = _state.renderStates[static_cast<size_t>(state)];
    if (current != value) {
        current = value;
        // The fog colour is a draw's own (its slot).
        _stateChanged = _stateChanged || state != RenderState::FogColor;
    }
    return Result::Ok;
}

Result GlDevice::GetRenderState(RenderState state, std::uint32_t* value) const
{
    if (state >= RenderState::Count || !value) {
        return Result::InvalidCall;
    }
    *value = _state.renderStates[static_cast<size_t>(state)];
    return Result::Ok;
}

Result GlDevice::SetClipPlane(int index, const float plane[4])
{
    if (index < 0 || index >= static_cast<int>(_state.clipPlanes.size()) || !plane) {
        return Result::InvalidCall;
    }
    std::array<float, 4> value{{plane[0], plane[1], plane[2], plane[3]}};
    if (_state.clipPlanes[static_cast<size_t>(index)] != value) {
        _state.clipPlanes[static_cast<size_t>(index)] = value;
        _stateChanged = true;
    }
    return Result::Ok;
}

Result GlDevice::GetClipPlane(int index, float plane[4]) const
{
    if (index < 0 || index >= static_cast<int>(_state.clipPlanes.size()) || !plane) {
        return Result::InvalidCall;
    }
    for (int i = 0; i < 4; ++i) {
        plane[i] = _state.clipPlanes[static_cast<size_t>(index)][static_cast<size_t>(i)];
    }
    return Result::Ok;
}

Result GlDevice::SetTexture(int stage, const std::shared_ptr<Texture>& texture)
{
    if (stage != 0) {
        return Result::InvalidCall;
    }
    if (texture && !dynamic_cast<GlTexture*>(texture.get())) {
        return Result::InvalidCall;
    }
    if (_texture != texture) {
        _texture = texture;
        _stateChanged = true;
    }
    return Result::Ok;
}

std::shared_ptr<Texture> GlDevice::GetTexture(int stage) const
{
    return stage == 0 ? _texture : nullptr;
}

Result GlDevice::SetTextureStageState(int stage, StageState state, std::uint32_t value)
{
    if (stage != 0 || state >= StageState::Count) {
        return Result::InvalidCall;
    }
    std::uint32_t& current = _state.stageStates[static_cast<size_t>(state)];
    if (current != value) {
        current = value;
        _stateChanged = true;
    }
    return Result::Ok;
}

Result GlDevice::GetTextureStageState(int stage, StageState state, std::uint32_t* value) const
{
    if (stage != 0 || state >= StageState::Count || !value) {
        return Result::InvalidCall;
    }
    *value = _state.stageStates[static_cast<size_t>(state)];
    return Result::Ok;
}

Result GlDevice::CreateTexture(int width, int height, int levels, std::uint32_t usage, Format format, Pool pool,
    std::shared_ptr<Texture>* texture)
{
    if (!texture) {
        return Result::InvalidCall;
    }
    texture->reset();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    bool renderTarget = (usage & Usage::RenderTarget) != 0;
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize || levels < 0 ||
        (format != Format::A8R8G8B8 && format != Format::X8R8G8B8) || (renderTarget && pool != Pool::Default)) {
        return Result::InvalidCall;
    }
    SurfaceDesc desc;
    desc.format = format;
    desc.usage = usage;
    desc.pool = pool;
    desc.width = width;
    desc.height = height;
    Flush();
    auto created = std::make_shared<GlTexture>(_link, desc);
    std::string error;
    if (!created->Create(&error)) {
        return Result::OutOfVideoMemory;
    }
    if (glGetError() == GL_OUT_OF_MEMORY) {
        return Result::OutOfVideoMemory;
    }
    if (pool == Pool::Default) {
        _defaultTextures.erase(std::remove_if(_defaultTextures.begin(), _defaultTextures.end(),
                                   [](const std::weak_ptr<GlTexture>& w) { return w.expired(); }),
            _defaultTextures.end());
        _defaultTextures.push_back(created);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, CurrentTarget().framebuffer);
    MarkDirty();
    *texture = created;
    return Result::Ok;
}

Result GlDevice::CreateVertexBuffer(int length, std::uint32_t, std::uint32_t vertexFormat, Pool pool,
    std::shared_ptr<VertexBuffer>* buffer)
{
    if (!buffer) {
        return Result::InvalidCall;
    }
    buffer->reset();
    if (length <= 0 || (vertexFormat != 0 && vertexFormat != VERTEX_FORMAT)) {
        return Result::InvalidCall;
    }
    auto created = std::make_shared<GlVertexBuffer>(_link, length, pool);
    created->Create();
    if (glGetError() == GL_OUT_OF_MEMORY) {
        return Result::OutOfVideoMemory;
    }
    if (pool == Pool::Default) {
        _defaultBuffers.erase(std::remove_if(_defaultBuffers.begin(), _defaultBuffers.end(),
                                  [](const std::weak_ptr<GlVertexBuffer>& w) { return w.expired(); }),
            _defaultBuffers.end());
        _defaultBuffers.push_back(created);
    }
    *buffer = created;
    return Result::Ok;
}

Result GlDevice::SetRenderTarget(const std::shared_ptr<Texture>& target)
{
    if (target) {
        auto* texture = dynamic_cast<GlTexture*>(target.get());
        if (!texture || !texture->IsRenderTarget() || texture->IsDropped()) {
            return Result::InvalidCall;
        }
    }
    Flush();
    _renderTarget = target;
    const GlTarget& current = CurrentTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, current.framebuffer);
    _viewport = Viewport();
    _viewport.width = current.width;
    _viewport.height = current.height;
    MarkDirty();
    return Result::Ok;
}

Result GlDevice::SetVertexShader(std::uint32_t vertexFormat)
{
    return vertexFormat == VERTEX_FORMAT ? Result::Ok : Result::InvalidCall;
}

Result GlDevice::SetStreamSource(int stream, const std::shared_ptr<VertexBuffer>& buffer, int stride)
{
    if (stream != 0 || (buffer && stride != static_cast<int>(sizeof(Vertex)))) {
        return Result::InvalidCall;
    }
    if (buffer && !dynamic_cast<GlVertexBuffer*>(buffer.get())) {
        return Result::InvalidCall;
    }
    _streamSource = buffer;
    _streamStride = stride;
    return Result::Ok;
}

GlDevice::Batch& GlDevice::OpenBatch()
{
    if (static_cast<int>(_open.size()) >= MAX_OPEN_BATCHES) {
        // Sending it may let its texture go, which flushes the other open
        // batches after it, in their order.
        std::unique_ptr<Batch> oldest = std::move(_open.front());
        _open.erase(_open.begin());
        if (_lastJoined == oldest.get()) {
            _lastJoined = nullptr;
        }
        SendBatch(*oldest);
        _spareBatches.push_back(std::move(oldest));
    }
    std::unique_ptr<Batch> batch;
    if (_spareBatches.empty()) {
        batch = std::make_unique<Batch>();
    } else {
        batch = std::move(_spareBatches.back());
        _spareBatches.pop_back();
    }
    batch->state = _state;
    batch->texture = _texture;
    _open.push_back(std::move(batch));
    return *_open.back();
}

void GlDevice::Box::Add(const Box& other)
{
    left = std::min(left, other.left);
    bottom = std::min(bottom, other.bottom);
    right = std::max(right, other.right);
    top = std::max(top, other.top);
}

bool GlDevice::Batch::Touches(const Box& box) const
{
    if (!bounds.Overlaps(box)) {
        return false;
    }
    return std::any_of(boxes.begin(), boxes.end(), [&box](const Box& drawn) { return drawn.Overlaps(box); });
}

bool GlDevice::Batch::Touches(const Batch& other) const
{
    if (!bounds.Overlaps(other.bounds)) {
        return false;
    }
    return std::any_of(boxes.begin(), boxes.end(), [&other](const Box& drawn) { return other.Touches(drawn); });
}

GlDevice::Batch* GlDevice::FindBatch(const Box& box, bool texelsOnPixels)
{
    if (_open.empty()) {
        return nullptr;
    }
    if (!_stateChanged && _lastJoined == _open.back().get()) {
        return _lastJoined;
    }
    // The latest open batch the draw touches: the draw goes after it.
    int touched = -1;
    for (int k = static_cast<int>(_open.size()) - 1; k >= 0; --k) {
        Batch& batch = *_open[static_cast<size_t>(k)];
        if (batch.texture == _texture && MayJoin(batch, texelsOnPixels)) {
            if (touched < 0) {
                return &batch;
            }
            if (MoveBatchLater(k, touched)) {
                return _open[static_cast<size_t>(touched)].get();
            }
        }
        if (touched < 0 && batch.Touches(box)) {
            touched = k;
        }
    }
    return nullptr;
}

bool GlDevice::MoveBatchLater(int from, int to)
{
    const Batch& moved = *_open[static_cast<size_t>(from)];
    for (int i = from + 1; i <= to; ++i) {
        if (moved.Touches(*_open[static_cast<size_t>(i)])) {
            return false;
        }
    }
    std::rotate(_open.begin() + from, _open.begin() + from + 1, _open.begin() + to + 1);
    return true;
}

int GlDevice::TakeSlot(Batch& batch)
{
    const Matrix& world = _state.Get(TransformType::World);
    const std::uint32_t fogColour = _state.Get(RenderState::FogColor);
    if (!batch.worlds.empty() && batch.worlds.back() == world && batch.lastFogColour == fogColour) {
        return static_cast<int>(batch.worlds.size()) - 1;
    }
    if (static_cast<int>(batch.worlds.size()) == _slotCount) {
        return -1;
    }
    batch.worlds.push_back(world);
    batch.worldViewProjections.push_back(WorldViewProjection());
    batch.fogColours.push_back(((fogColour >> 16) & 0xFF) / 255.0f);
    batch.fogColours.push_back(((fogColour >> 8) & 0xFF) / 255.0f);
    batch.fogColours.push_back((fogColour & 0xFF) / 255.0f);
    batch.lastFogColour = fogColour;
    return static_cast<int>(batch.worlds.size()) - 1;
}

const Matrix& GlDevice::WorldViewProjection()
{
    if (!_worldViewProjectionValid) {
        _worldViewProjection = MatrixMultiply(MatrixMultiply(_state.Get(TransformType::World),
            _state.Get(TransformType::View)), _state.Get(TransformType::Projection));
        _worldViewProjectionValid = true;
    }
    return _worldViewProjection;
}

bool GlDevice::FindBox(const void* vertices, int stride, int count, Box* box)
{
    // A few pixels beyond the edges: the shift of pixel centres and the
    // rasteriser's rounding never reach that far.
    const float marginX = 1.0f + 8.0f / static_cast<float>(_viewport.width);
    const float marginY = 1.0f + 8.0f / static_cast<float>(_viewport.height);
    // A draw fills the pixels whose centres its triangles cover: they lie in
    // the box of its vertices moved by the half-pixel shift of the centres,
    // give or take the rasteriser's rounding. Three quarters of a pixel
    // around the box hold them, and pictures two pixels apart (the field's
    // pieces) stay apart.
    const float reachX = 1.5f / static_cast<float>(_viewport.width);
    const float reachY = 1.5f / static_cast<float>(_viewport.height);
    const float huge = std::numeric_limits<float>::max();
    *box = Box{huge, huge, -huge, -huge};
    const Matrix& m = WorldViewProjection();
    int left = 0, right = 0, below = 0, above = 0;
    bool bounded = true;
    for (int i = 0; i < count; ++i) {
        const Vertex& v = VertexAt(vertices, stride, i);
        float clip[4];
        TransformPoint(m, v.x, v.y, v.z, clip);
        const float w = clip[3];
        if (!(w > 0.0f)) {
            bounded = false; // behind the eye (or no number): left to the driver
            continue;
        }
        left += clip[0] < -w * marginX ? 1 : 0;
        right += clip[0] > w * marginX ? 1 : 0;
        below += clip[1] < -w * marginY ? 1 : 0;
        above += clip[1] > w * marginY ? 1 : 0;
        const float x = clip[0] / w, y = clip[1] / w;
        box->Add(Box{x - reachX, y - reachY, x + reachX, y + reachY});
    }
    if (!bounded || !std::isfinite(box->left) || !std::isfinite(box->right) || !std::isfinite(box->bottom) ||
        !std::isfinite(box->top)) {
        *box = Box{-huge, -huge, huge, huge};
        return true;
    }
    return !(left == count || right == count || below == count || above == count);
}

bool GlDevice::DrawsNothing(const void* vertices, int stride, int count) const
{
    // A source alpha of 0 adds nothing and takes nothing from the
    // destination, its alpha included, in the blends of pictures and glows.
    const std::uint32_t destination = _state.Get(RenderState::DestBlend);
    if (!_state.Get(RenderState::AlphaBlendEnable) || _state.Get(RenderState::SrcBlend) != Blend::SrcAlpha ||
        (destination != Blend::One && destination != Blend::InvSrcAlpha)) {
        return false;
    }
    if (_state.Get(RenderState::ZEnable) && _state.Get(RenderState::ZWriteEnable) && CurrentTarget().depth) {
        return false;
    }
    // The pixel's alpha is the vertices' alpha, or a product with it, unless
    // the stage makes it of the texture alone (an argument other than the
    // texture reads the vertices' colour).
    auto ofVertices = [](std::uint32_t argument) { return argument != TextureArg::Texture; };
    if (_state.Get(StageState::ColorOp) != TextureOp::Disable) {
        const std::uint32_t arg1 = _state.Get(StageState::AlphaArg1), arg2 = _state.Get(StageState::AlphaArg2);
        switch (_state.Get(StageState::AlphaOp)) {
        case TextureOp::Disable: break;
        case TextureOp::SelectArg1:
            if (!ofVertices(arg1)) {
                return false;
            }
            break;
        case TextureOp::SelectArg2:
            if (!ofVertices(arg2)) {
                return false;
            }
            break;
        case TextureOp::Modulate:
        case TextureOp::Modulate2x:
        case TextureOp::Modulate4x:
            if (!ofVertices(arg1) && !ofVertices(arg2)) {
                return false;
            }
            break;
        default: return false;
        }
    }
    for (int i = 0; i < count; ++i) {
        if ((VertexAt(vertices, stride, i).color >> 24) != 0) {
            return false;
        }
    }
    return true;
}

namespace {

bool IsNearWhole(float value) { return std::fabs(value - std::round(value)) < 1.0f / 1024.0f; }

// Whether a texel position that moved by texels while the window position
// moved by pixels follows it one for one, in the same sense as before (sign
// 0 until a move shows it).
bool FollowsOneForOne(float texels, float pixels, int* sign)
{
    const float moved = std::round(pixels), read = std::round(texels);
    if (moved == 0.0f) {
        return read == 0.0f;
    }
    const int found = read == moved ? 1 : read == -moved ? -1 : 0;
    if (found == 0 || (*sign != 0 && *sign != found)) {
        return false;
    }
    *sign = found;
    return true;
}

} // namespace

bool GlDevice::MapsTexelsOntoPixels(const void* vertices, int stride, int count)
{
    const auto* texture = static_cast<const GlTexture*>(_texture.get());
    if (!texture || texture->IsDropped() ||
        (_state.Get(StageState::MagFilter) != TextureFilter::Linear &&
            _state.Get(StageState::MinFilter) != TextureFilter::Linear)) {
        return false;
    }
    // The shader moves texture coordinates as (u, v, 1, 0) by the texture
    // transform.
    const bool moved = _state.Get(StageState::TextureTransformFlags) != TextureTransform::Disable;
    const Matrix& t = _state.Get(TransformType::Texture0);
    const float texelsWide = static_cast<float>(texture->GetDesc().width);
    const float texelsHigh = static_cast<float>(texture->GetDesc().height);
    const float halfWidth = 0.5f * static_cast<float>(_viewport.width);
    const float halfHeight = 0.5f * static_cast<float>(_viewport.height);
    const Matrix& m = WorldViewProjection();
    // Positions in the window (pixel edges on whole numbers, with the
    // shader's shift of pixel centres) and in the texture (texel edges on
    // whole numbers). The corners on whole numbers of both, and each texel
    // coordinate moving with its own window coordinate one for one, put
    // every texel centre on a pixel centre. Corners of one depth keep the
    // mapping the same inside the triangles.
    float first[4] = {0, 0, 0, 0};
    float firstW = 0.0f;
    int signU = 0, signV = 0;
    for (int i = 0; i < count; ++i) {
        const Vertex& v = VertexAt(vertices, stride, i);
        float clip[4];
        TransformPoint(m, v.x, v.y, v.z, clip);
        const float w = clip[3];
        if (!(w > 0.0f) || (i > 0 && w != firstW)) {
            return false;
        }
        const float u = moved ? v.u * t._11 + v.v * t._21 + t._31 : v.u;
        const float tv = moved ? v.u * t._12 + v.v * t._22 + t._32 : v.v;
        const float at[4] = {(clip[0] / w + 1.0f) * halfWidth + 0.5f, (clip[1] / w + 1.0f) * halfHeight + 0.5f,
            u * texelsWide, tv * texelsHigh};
        for (float coordinate : at) {
            if (!IsNearWhole(coordinate)) {
                return false;
            }
        }
        if (i == 0) {
            std::copy(at, at + 4, first);
            firstW = w;
        } else if (!FollowsOneForOne(at[2] - first[2], at[0] - first[0], &signU) ||
                   !FollowsOneForOne(at[3] - first[3], at[1] - first[1], &signV)) {
            return false;
        }
    }
    return true;
}

namespace {

bool IsBlendState(RenderState state)
{
    return state == RenderState::AlphaBlendEnable || state == RenderState::SrcBlend || state == RenderState::DestBlend;
}

// The states that choose how a texture is filtered.
constexpr StageState FILTER_STATES[] = {StageState::MagFilter, StageState::MinFilter};

bool IsFilterState(size_t state)
{
    return std::any_of(std::begin(FILTER_STATES), std::end(FILTER_STATES),
        [state](StageState filter) { return state == static_cast<size_t>(filter); });
}

void SetFilters(GlDrawState* state, const GlDrawState& from)
{
    for (StageState filter : FILTER_STATES) {
        state->stageStates[static_cast<size_t>(filter)] = from.Get(filter);
    }
}

// What two draws' states may differ in and still agree.
enum class Aside { Nothing, Blend, Filters };

// Whether two draws' states agree for one batch (the fog colour, as the world
// transform, goes with each draw's slot), the blend or the filters left aside
// if asked.
bool StatesAgree(const GlDrawState& a, const GlDrawState& b, Aside aside)
{
    for (size_t i = 0; i < a.renderStates.size(); ++i) {
        const auto state = static_cast<RenderState>(i);
        if (a.renderStates[i] != b.renderStates[i] && state != RenderState::FogColor &&
            !(aside == Aside::Blend && IsBlendState(state))) {
            return false;
        }
    }
    for (TransformType type : {TransformType::View, TransformType::Projection, TransformType::Texture0}) {
        if (a.Get(type) != b.Get(type)) {
            return false;
        }
    }
    for (size_t i = 0; i < a.stageStates.size(); ++i) {
        if (a.stageStates[i] != b.stageStates[i] && !(aside == Aside::Filters && IsFilterState(i))) {
            return false;
        }
    }
    return a.clipPlanes == b.clipPlanes;
}

bool SameFilters(const GlDrawState& a, const GlDrawState& b)
{
    return std::all_of(std::begin(FILTER_STATES), std::end(FILTER_STATES),
        [&a, &b](StageState filter) { return a.Get(filter) == b.Get(filter); });
}

// Whether the states agree in all that SharesBatch compares but the blend.
bool DiffersInBlendOnly(const GlDrawState& a, const GlDrawState& b) { return StatesAgree(a, b, Aside::Blend); }

} // namespace

bool SharesBatch(const GlDrawState& a, const GlDrawState& b) { return StatesAgree(a, b, Aside::Nothing); }

bool GlDevice::MayJoin(const Batch& batch, bool texelsOnPixels) const
{
    return SharesBatch(_state, batch.state) ||
           ((texelsOnPixels || batch.texelsOnPixels) && StatesAgree(_state, batch.state, Aside::Filters));
}

void GlDevice::JoinFilters(Batch& batch, bool texelsOnPixels)
{
    if (!texelsOnPixels && !SameFilters(_state, batch.state)) {
        // The batch's draws read the same texels in any filter; this one
        // needs its own.
        SetFilters(&batch.state, _state);
    }
    batch.texelsOnPixels = batch.texelsOnPixels && texelsOnPixels;
}

bool GlDevice::ApplyBatch(const Batch& batch)
{
    KeepPresentedPicture(false);
    if (!_renderTarget) {
        SendPendingClear();
    }
    TouchRenderTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, CurrentTarget().framebuffer);
    auto* texture = static_cast<GlTexture*>(batch.texture.get());
    bool textured = texture && !texture->IsDropped();
    if (textured) {
        glActiveTexture(GL_TEXTURE0);
        texture->Bind();
        texture->ApplySampler(batch.state.Get(StageState::AddressU), batch.state.Get(StageState::AddressV),
            batch.state.Get(StageState::MagFilter), batch.state.Get(StageState::MinFilter));
    }
    if (_dirty || textured != _appliedTextured || !SharesBatch(batch.state, _applied)) {
        // A picture and the additive glow over it take turns: only the
        // blend changes then, and the program and its settings stay.
        if (!_dirty && _program && textured == _appliedTextured && DiffersInBlendOnly(batch.state, _applied)) {
            _applied = batch.state;
            ApplyBlend(batch.state);
        } else {
            ApplyBatchSettings(batch.state, textured);
        }
    }
    if (!_program) {
        return false;
    }
    const GLsizei slots = static_cast<GLsizei>(batch.worlds.size());
    glUniformMatrix4fv(_program->worldViewProjection, slots, GL_FALSE, batch.worldViewProjections.front().Data());
    if (_program->world >= 0) {
        glUniformMatrix4fv(_program->world, slots, GL_FALSE, batch.worlds.front().Data());
    }
    if (_program->fogColor >= 0) {
        glUniform3fv(_program->fogColor, slots, batch.fogColours.data());
    }
    return true;
}

void GlDevice::ApplyBatchSettings(const GlDrawState& state, bool textured)
{
    _dirty = false;
    _applied = state;
    _appliedTextured = textured;

    glViewport(_viewport.x, _viewport.y, _viewport.width, _viewport.height);
    glDepthRange(_viewport.minZ, _viewport.maxZ);
    _program = SelectProgram(state, textured);
    if (!_program) {
        return;
    }
    glUseProgram(_program->GetName());
    glUniform2f(_program->pixelOffset, 1.0f / _viewport.width, 1.0f / _viewport.height);
    if (_program->textureMatrix >= 0) {
        glUniformMatrix4fv(_program->textureMatrix, 1, GL_FALSE, state.Get(TransformType::Texture0).Data());
    }
    if (_program->clipPlanes >= 0) {
        float planes[USER_CLIP_PLANES][4];
        std::uint32_t enabled = state.Get(RenderState::ClipPlaneEnable);
        for (int i = 0; i < USER_CLIP_PLANES; ++i) {
            bool on = (enabled >> i) & 1u;
            for (int j = 0; j < 4; ++j) {
                planes[i][j] = on ? state.clipPlanes[static_cast<size_t>(i)][static_cast<size_t>(j)] : (j == 3 ? 1.0f : 0.0f);
            }
        }
        glUniform4fv(_program->clipPlanes, USER_CLIP_PLANES, &planes[0][0]);
    }
    if (_program->texture >= 0) {
        glUniform1i(_program->texture, 0);
    }
    if (_program->alphaRef >= 0) {
        glUniform1f(_program->alphaRef, static_cast<float>(state.Get(RenderState::AlphaRef) & 0xFF));
    }
    if (_program->fogRange >= 0) {
        glUniform2f(_program->fogRange, FloatFromBits(state.Get(RenderState::FogStart)),
            FloatFromBits(state.Get(RenderState::FogEnd)));
    }

    ApplyBlend(state);
    if (DepthTestNeeded(state)) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareFunction(state.Get(RenderState::ZFunc)));
        glDepthMask(state.Get(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
    // Window coordinates here are the device's screen coordinates (y down),
    // so a triangle the device sees clockwise has the positive area that GL
    // calls counter-clockwise.
    switch (state.Get(RenderState::CullMode)) {
    case Cull::Clockwise:
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        break;
    case Cull::CounterClockwise:
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        break;
    default:
        glDisable(GL_CULL_FACE);
        break;
    }
}

void GlDevice::ApplyBlend(const GlDrawState& state)
{
    if (state.Get(RenderState::AlphaBlendEnable)) {
        glEnable(GL_BLEND);
        glBlendFunc(BlendFactor(state.Get(RenderState::SrcBlend)), BlendFactor(state.Get(RenderState::DestBlend)));
    } else {
        glDisable(GL_BLEND);
    }
}

void GlDevice::BindVertexArrays(const void* base)
{
    // With a vertex buffer bound, base is null and GL takes the "pointers" as
    // offsets into the buffer. They are formed as integers: adding an offset
    // to a null pointer is undefined.
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(base);
    auto field = [address](std::size_t offset) { return reinterpret_cast<const void*>(address + offset); };
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(GlProgram::POSITION);
    glEnableVertexAttribArray(GlProgram::COLOR);
    glEnableVertexAttribArray(GlProgram::TEXCOORD);
    glVertexAttribPointer(GlProgram::POSITION, 3, GL_FLOAT, GL_FALSE, stride, field(offsetof(Vertex, x)));
    glVertexAttribPointer(GlProgram::COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, field(offsetof(Vertex, color)));
    glVertexAttribPointer(GlProgram::TEXCOORD, 2, GL_FLOAT, GL_FALSE, stride, field(offsetof(Vertex, u)));
    glDisableVertexAttribArray(GlProgram::SLOT);
    glVertexAttrib1f(GlProgram::SLOT, 0.0f);
}

void GlDevice::BindMergedVertexArrays(const void* base)
{
    // Offsets formed as integers, as above: base is null with a buffer bound.
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(base);
    auto field = [address](std::size_t offset) { return reinterpret_cast<const void*>(address + offset); };
    const GLsizei stride = sizeof(MergedVertex);
    const size_t vertex = offsetof(MergedVertex, vertex);
    glEnableVertexAttribArray(GlProgram::POSITION);
    glEnableVertexAttribArray(GlProgram::COLOR);
    glEnableVertexAttribArray(GlProgram::TEXCOORD);
    glEnableVertexAttribArray(GlProgram::SLOT);
    glVertexAttribPointer(GlProgram::POSITION, 3, GL_FLOAT, GL_FALSE, stride, field(vertex + offsetof(Vertex, x)));
    glVertexAttribPointer(GlProgram::COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
        field(vertex + offsetof(Vertex, color)));
    glVertexAttribPointer(GlProgram::TEXCOORD, 2, GL_FLOAT, GL_FALSE, stride, field(vertex + offsetof(Vertex, u)));
    glVertexAttribPointer(GlProgram::SLOT, 1, GL_FLOAT, GL_FALSE, stride, field(offsetof(MergedVertex, slot)));
}

void GlDevice::DrawDirect(GLenum mode, int first, int count, const Texture* texture)
{
    glDrawArrays(mode, first, count);
    ++_stats.drawCalls;
    auto* drawn = static_cast<const GlTexture*>(texture);
    if (drawn && !drawn->IsDropped() &&
        std::find(_frameTextures.begin(), _frameTextures.end(), drawn) == _frameTextures.end()) {
        _frameTextures.push_back(drawn);
    }
}

template <class Bind>
void GlDevice::DrawAlone(GLenum mode, int first, int count, Bind bind)
{
    Flush();
    _alone.state = _state;
    _alone.texture = _texture;
    TakeSlot(_alone);
    // Without a program the driver refused the shaders for these states.
    if (ApplyBatch(_alone)) {
        bind();
        DrawDirect(mode, first, count, _alone.texture.get());
    }
    _alone.texture.reset();
    _alone.worlds.clear();
    _alone.worldViewProjections.clear();
    _alone.fogColours.clear();
}

void GlDevice::SendBatch(Batch& batch)
{
    if (batch.texelsOnPixels) {
        for (StageState filter : FILTER_STATES) {
            batch.state.stageStates[static_cast<size_t>(filter)] = TextureFilter::Point;
        }
    }
    if (!batch.vertices.empty() && ApplyBatch(batch)) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        BindMergedVertexArrays(batch.vertices.data());
        DrawDirect(GL_TRIANGLES, 0, static_cast<int>(batch.vertices.size()), batch.texture.get());
    }
    batch.texture.reset();
    batch.vertices.clear();
    batch.worlds.clear();
    batch.worldViewProjections.clear();
    batch.fogColours.clear();
    batch.boxes.clear();
}

void GlDevice::Flush()
{
    if (_open.empty()) {
        return;
    }
    // A texture let go while its draws waited goes when its batch is sent,
    // and flushes again: the batches being sent are no longer open then.
    _sending.swap(_open);
    _lastJoined = nullptr;
    for (std::unique_ptr<Batch>& batch : _sending) {
        SendBatch(*batch);
        _spareBatches.push_back(std::move(batch));
    }
    _sending.clear();
}

Result GlDevice::DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount)
{
    auto* buffer = static_cast<GlVertexBuffer*>(_streamSource.get());
    if (!buffer || buffer->IsDropped() || startVertex < 0 || primitiveCount < 0) {
        return Result::InvalidCall;
    }
    int count = VertexCount(type, primitiveCount);
    if ((startVertex + count) * static_cast<int>(sizeof(Vertex)) > buffer->GetLength()) {
        return Result::InvalidCall;
    }
    ++_stats.primitiveCalls;
    if (_loss != LossState::None || count == 0) {
        return Result::Ok;
    }
    if (_signing) {
        const std::uint64_t drawn[4] = {static_cast<std::uint64_t>(type), static_cast<std::uint64_t>(startVertex),
            static_cast<std::uint64_t>(count), buffer->GetGeneration()};
        SignDraw(1, drawn, sizeof drawn);
        return Result::Ok;
    }
    DrawAlone(GlMode(type), startVertex, count, [this, buffer] {
        glBindBuffer(GL_ARRAY_BUFFER, buffer->GetName());
        BindVertexArrays(nullptr);
    });
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return Result::Ok;
}

Result GlDevice::DrawPrimitiveUP(PrimitiveType type, int primitiveCount, const void* vertices, int stride)
{
    if (!vertices || primitiveCount < 0 || stride != static_cast<int>(sizeof(Vertex))) {
        return Result::InvalidCall;
    }
    ++_stats.primitiveCalls;
    if (_loss != LossState::None || primitiveCount == 0) {
        return Result::Ok;
    }
    if (_signing) {
        SignDraw(static_cast<std::uint32_t>(type) << 8 | 2, vertices,
            static_cast<std::size_t>(VertexCount(type, primitiveCount)) * sizeof(Vertex));
        return Result::Ok;
    }
    if (type != PrimitiveType::TriangleList && type != PrimitiveType::TriangleStrip &&
        type != PrimitiveType::TriangleFan) {
        // Points and lines are drawn as they are, never merged.
        DrawAlone(GlMode(type), 0, VertexCount(type, primitiveCount), [this, vertices] {
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            BindVertexArrays(vertices);
        });
        return Result::Ok;
    }
    // Triangles wholly beyond an edge of the target show nothing, and
    // neither does a glow faded out: a picture moved off the screen or
    // faded away costs no call and splits no batch.
    const int count = VertexCount(type, primitiveCount);
    Box box;
    if (!FindBox(vertices, stride, count, &box) || DrawsNothing(vertices, stride, count)) {
        return Result::Ok;
    }
    // A picture laid texel on pixel reads the same texels in any filter: it
    // may join a batch of other filters, and a batch of such pictures alone
    // is filtered as nearest, which the software driver does for less.
    const bool texelsOnPixels = MapsTexelsOntoPixels(vertices, stride, count);
    // States changed since the last draw are compared with the batches' only
    // now: a change undone before the next draw, or one that the slots carry,
    // keeps the batch.
    Batch* batch = FindBatch(box, texelsOnPixels);
    int slotNumber = batch ? TakeSlot(*batch) : -1;
    if (slotNumber < 0) {
        batch = &OpenBatch();
        batch->texelsOnPixels = true;
        slotNumber = TakeSlot(*batch);
    }
    JoinFilters(*batch, texelsOnPixels);
    // A batch whose filters are not the draw's is no batch for the next draw
    // without a look at it.
    _stateChanged = !SameFilters(_state, batch->state);
    _lastJoined = batch;
    batch->boxes.push_back(box);
    if (batch->boxes.size() == 1) {
        batch->bounds = box;
    } else {
        batch->bounds.Add(box);
    }
    std::vector<MergedVertex>& merged = batch->vertices;
    const float slot = static_cast<float>(slotNumber);
    auto add = [&](int index) { merged.push_back(MergedVertex{VertexAt(vertices, stride, index), slot}); };
    switch (type) {
    case PrimitiveType::TriangleList:
        for (int i = 0; i < primitiveCount * 3; ++i) {
            add(i);
        }
        break;
    case PrimitiveType::TriangleStrip:
        // Every second triangle of a strip runs the other way round; listing
        // it with its first two corners swapped keeps the winding of the strip.
        for (int i = 0; i < primitiveCount; ++i) {
            bool odd = (i & 1) != 0;
            add(odd ? i + 1 : i);
            add(odd ? i : i + 1);
            add(i + 2);
        }
        break;
    default:
        for (int i = 0; i < primitiveCount; ++i) {
            add(0);
            add(i + 1);
            add(i + 2);
        }
        break;
    }
    if (!_merging) {
        Flush();
    }
    return Result::Ok;
}

void GlDevice::TouchRenderTarget()
{
    if (_renderTarget) {
        static_cast<GlTexture&>(*_renderTarget).Touch();
    }
}

Result GlDevice::CopyTarget(const std::shared_ptr<Texture>& source)
{
    auto* texture = dynamic_cast<GlTexture*>(source.get());
    if (!texture || !texture->IsRenderTarget() || texture->IsDropped() || source == _renderTarget) {
        return Result::InvalidCall;
    }
    const GlTarget& from = texture->GetTarget();
    GlTarget& to = CurrentTarget();
    if (from.width != to.width || from.height != to.height) {
        return Result::InvalidCall;
    }
    if (_loss != LossState::None) {
        return Result::Ok;
    }
    if (_signing) {
        const std::uint64_t copied[2] = {3, texture->GetGeneration()};
        Sign(copied, sizeof copied);
        return Result::Ok;
    }
    Flush();
    KeepPresentedPicture(true);
    TouchRenderTarget();
    if (!_renderTarget) {
        _clearPending = false; // the copy covers every pixel
    }
    // Same sizes and formats, no scaling and no flip: drivers copy the
    // memory as it is.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(0, 0, from.width, from.height, 0, 0, to.width, to.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (from.depth && to.depth && !from.depthUntouched) {
        glDepthMask(GL_TRUE);
        glBlitFramebuffer(0, 0, from.width, from.height, 0, 0, to.width, to.height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        to.depthUntouched = false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, to.framebuffer);
    _stats.copiedPixels += static_cast<long long>(to.width) * to.height;
    MarkDirty();
    return Result::Ok;
}

void GlDevice::BeginSignature()
{
    Flush();
    _signing = true;
    _signature = 14695981039346656037ull;
}

std::uint64_t GlDevice::EndSignature()
{
    _signing = false;
    return _signature;
}

// FNV-1a over the bytes.
void GlDevice::Sign(const void* bytes, std::size_t size)
{
    const auto* byte = static_cast<const std::uint8_t*>(bytes);
    std::uint64_t hash = _signature;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ byte[i]) * 1099511628211ull;
    }
    _signature = hash;
}

void GlDevice::SignDraw(std::uint32_t kind, const void* vertices, std::size_t bytes)
{
    Sign(&kind, sizeof kind);
    Sign(&_state.transforms, sizeof _state.transforms);
    Sign(&_state.renderStates, sizeof _state.renderStates);
    Sign(&_state.stageStates, sizeof _state.stageStates);
    Sign(&_state.clipPlanes, sizeof _state.clipPlanes);
    Sign(&_viewport, sizeof _viewport);
    const auto* texture = static_cast<const GlTexture*>(_texture.get());
    const std::uint64_t bound[2] = {reinterpret_cast<std::uintptr_t>(texture),
        texture ? texture->GetGeneration() : 0};
    Sign(bound, sizeof bound);
    Sign(vertices, bytes);
}

namespace {

bool IsInside(const PixelRect& rect, const GlTarget& target)
{
    return rect.left >= 0 && rect.top >= 0 && rect.right <= target.width && rect.bottom <= target.height &&
           rect.left < rect.right && rect.top < rect.bottom;
}

size_t PixelCount(const PixelRect& rect)
{
    return static_cast<size_t>(rect.right - rect.left) * static_cast<size_t>(rect.bottom - rect.top);
}

} // namespace

// GL_MESA_pack_invert's setting: rows read from the last to the first.
constexpr GLenum PACK_INVERT_MESA = 0x8758;

bool GlDevice::CanReadRowsInverted()
{
    if (_canReadInverted < 0) {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        _canReadInverted = extensions && std::strstr(extensions, "GL_MESA_pack_invert") ? 1 : 0;
    }
    return _canReadInverted == 1;
}

Result GlDevice::ReadTarget(const GlTarget& target, const PixelRect& rect, ArgbColor* pixels, bool bottomRowFirst)
{
    if (!pixels || !IsInside(rect, target)) {
        return Result::InvalidCall;
    }
    Flush();
    if (&target == &_backBuffer) {
        SendPendingClear();
    }
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // A target's first row is the picture's top row.
    const bool inverted = bottomRowFirst && CanReadRowsInverted();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (inverted) {
        glPixelStorei(PACK_INVERT_MESA, GL_TRUE);
    }
    glReadPixels(rect.left, rect.top, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    if (inverted) {
        glPixelStorei(PACK_INVERT_MESA, GL_FALSE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, CurrentTarget().framebuffer);
    if (bottomRowFirst && !inverted) {
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(pixels + static_cast<size_t>(top) * width, pixels + static_cast<size_t>(top + 1) * width,
                pixels + static_cast<size_t>(bottom) * width);
        }
    }
    return Result::Ok;
}

Result GlDevice::ReadTarget(const GlTarget& target, const PixelRect& rect, std::vector<ArgbColor>* pixels)
{
    if (!pixels || !IsInside(rect, target)) {
        return Result::InvalidCall;
    }
    // Every element is overwritten by the read.
    pixels->resize(PixelCount(rect));
    return ReadTarget(target, rect, pixels->data(), false);
}

Result GlDevice::ReadPixels(const PixelRect& rect, std::vector<ArgbColor>* pixels)
{
    return ReadTarget(CurrentTarget(), rect, pixels);
}

Result GlDevice::ReadPresentedPixels(const PixelRect& rect, std::vector<ArgbColor>* pixels)
{
    if (!_hasPresented) {
        return Result::NotAvailable;
    }
    return ReadTarget(_backBufferShown ? _backBuffer : _presented, rect, pixels);
}

Result GlDevice::ReadPresentedPixelsInto(const PixelRect& rect, ArgbColor* pixels, bool bottomRowFirst)
{
    if (!_hasPresented) {
        return Result::NotAvailable;
    }
    return ReadTarget(_backBufferShown ? _backBuffer : _presented, rect, pixels, bottomRowFirst);
}

void GlDevice::SimulateDeviceLoss(bool canReset)
{
    Flush();
    _loss = canReset ? LossState::NotReset : LossState::Lost;
}

void GlDevice::SimulateDeviceRegained()
{
    if (_loss == LossState::Lost) {
        _loss = LossState::NotReset;
    }
}

void GlDevice::SetDrawMerging(bool enabled)
{
    Flush();
    _merging = enabled;
}

void GlDevice::RebindTarget()
{
    glBindFramebuffer(GL_FRAMEBUFFER, CurrentTarget().framebuffer);
}

void GlDevice::Finish()
{
    Flush();
    glFinish();
}

} // namespace platform::gfx
