#pragma once

#include "platform/GL.h"
#include "platform/graphics/GlProgram.h"
#include "platform/graphics/GraphicsDevice.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace platform::gfx {

class GlDevice;
class GlTexture;
class GlVertexBuffer;

// What resources share with the device that made them: the device while it
// lives (null afterwards, so that a late release touches no GL state).
struct GlDeviceLink {
    GlDevice* device = nullptr;
};

// A colour texture with its framebuffer (and depth buffer) when it is a
// render target or the back buffer.
struct GlTarget {
    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    // While the depth buffer holds nothing but what it was cleared to, a
    // depth test that every depth in 0..1 passes can be left out.
    bool depthUntouched = false;
    float clearedDepth = 1.0f;

    bool Create(int width, int height, bool withDepth, std::string* error);
    void Destroy();
};

// User clip planes the shader offers: eight. The way into a tank clips the
// shrunken scene on its four sides, and a control in that scene may clip
// its own cells on all four sides too (the shop's strip does), so both
// sets must hold at once.
constexpr int USER_CLIP_PLANES = 8;

// The states that every draw of a merged batch shares: those that choose
// the program and the GL settings, and the transforms but the world
// transform. The world transform and the fog colour may change from draw
// to draw within a batch; each draw reads them from its slot.
struct GlDrawState {
    std::array<Matrix, 4> transforms;
    std::array<std::uint32_t, static_cast<size_t>(RenderState::Count)> renderStates;
    std::array<std::uint32_t, static_cast<size_t>(StageState::Count)> stageStates;
    std::array<std::array<float, 4>, USER_CLIP_PLANES> clipPlanes;

    std::uint32_t Get(RenderState state) const { return renderStates[static_cast<size_t>(state)]; }
    std::uint32_t Get(StageState state) const { return stageStates[static_cast<size_t>(state)]; }
    const Matrix& Get(TransformType type) const { return transforms[static_cast<size_t>(type)]; }
};

// Whether draws in the two states can share a batch (and a program with its
// settings): all but the world transform and the fog colour agree.
bool SharesBatch(const GlDrawState& a, const GlDrawState& b);

class GlTexture : public Texture {
public:
    GlTexture(std::shared_ptr<GlDeviceLink> link, const SurfaceDesc& desc);
    ~GlTexture() override;

    SurfaceDesc GetDesc() const override { return _desc; }
    int GetLevelCount() const override { return 1; }
    Result LockRect(int level, LockedRect* locked, std::uint32_t flags) override;
    Result UnlockRect(int level) override;
    Result WriteTexels(const void* texels, int pitch) override;

    bool Create(std::string* error);
    void Drop(); // the default pool loses its objects on reset
    bool IsDropped() const { return _dropped; }
    bool IsRenderTarget() const { return (_desc.usage & Usage::RenderTarget) != 0; }
    GLuint GetName() const { return _target.texture; }
    // Binds the texture to the active unit, uploading texels changed since
    // the last upload; answers its name.
    GLuint Bind();
    const GlTarget& GetTarget() const { return _target; }
    // Changes whenever what the texture holds may have changed.
    std::uint64_t GetGeneration() const { return _generation; }
    void Touch();
    // Sampler states are the stage's; they are written into the texture
    // object only when they differ from what it has.
    void ApplySampler(std::uint32_t addressU, std::uint32_t addressV, std::uint32_t magFilter,
        std::uint32_t minFilter);

private:
    std::size_t GetByteSize() const;
    // Gives GL the texels as the texture's, rows rowLength texels apart.
    void Upload(const std::uint8_t* texels, int rowLength);
    // Gives GL what a texture holds before anything is written: black,
    // transparent but in a texture without alpha.
    void UploadBlank();
    void FillBlank(std::uint8_t* texels) const;
    // Fills the locked texels with what the texture holds.
    void ReadBack(std::uint8_t* texels);

    std::shared_ptr<GlDeviceLink> _link;
    SurfaceDesc _desc;
    GlTarget _target;
    // The texels are held in memory only while the texture is locked (B, G,
    // R, A; first row first); GL holds the only copy otherwise.
    std::unique_ptr<std::uint8_t[]> _lockedTexels;
    bool _dropped = false;
    bool _locked = false;
    bool _allocated = false; // GL storage exists
    bool _defined = false;   // GL has been given the texels (a render target's are always GL's)
    std::uint32_t _lockFlags = 0;
    std::array<std::uint32_t, 4> _sampler{{0, 0, 0, 0}};
    std::uint64_t _generation = 0;
};

class GlVertexBuffer : public VertexBuffer {
public:
    GlVertexBuffer(std::shared_ptr<GlDeviceLink> link, int length, Pool pool);
    ~GlVertexBuffer() override;

    int GetLength() const override { return static_cast<int>(_data.size()); }
    Result Lock(int offset, int size, void** data, std::uint32_t flags) override;
    Result Unlock() override;

    bool Create();
    void Drop();
    bool IsDropped() const { return _dropped; }
    Pool GetPool() const { return _pool; }
    GLuint GetName() const { return _buffer; }
    std::uint64_t GetGeneration() const { return _generation; }

private:
    std::shared_ptr<GlDeviceLink> _link;
    Pool _pool;
    std::vector<std::uint8_t> _data;
    GLuint _buffer = 0;
    bool _dropped = false;
    bool _locked = false;
    bool _allocated = false; // GL storage exists
    bool _stale = false;     // _texels hold what GL has not got yet
    int _lockOffset = 0;
    int _lockSize = 0;
    std::uint32_t _lockFlags = 0;
    std::uint64_t _generation = 0;
};

class GlDevice : public Device {
public:
    GlDevice(GameWindow* window, const DisplayMode& displayMode);
    ~GlDevice() override;

    bool Initialise(const PresentParameters& parameters, std::string* error);

    Result TestCooperativeLevel() override;
    Result Reset(const PresentParameters& parameters) override;
    const PresentParameters& GetPresentParameters() const override { return _parameters; }

    Result GetDeviceCaps(Caps* caps) const override;
    Result GetDisplayMode(DisplayMode* mode) const override;
    std::uint64_t GetAvailableTextureMem() const override;
    Result GetDepthStencilSurface(std::shared_ptr<Surface>* surface) override;

    Result Clear(std::uint32_t flags, ArgbColor color, float z, std::uint32_t stencil) override;
    Result BeginScene() override;
    Result EndScene() override;
    Result Present() override;

    Result SetViewport(const Viewport& viewport) override;
    Result GetViewport(Viewport* viewport) const override;

    Result SetTransform(TransformType type, const Matrix& m) override;
    Result GetTransform(TransformType type, Matrix* m) const override;
    Result MultiplyTransform(TransformType type, const Matrix& m) override;

    Result SetRenderState(RenderState state, std::uint32_t value) override;
    Result GetRenderState(RenderState state, std::uint32_t* value) const override;

    Result SetClipPlane(int index, const float plane[4]) override;
    Result GetClipPlane(int index, float plane[4]) const override;

    Result SetTexture(int stage, const std::shared_ptr<Texture>& texture) override;
    std::shared_ptr<Texture> GetTexture(int stage) const override;
    Result SetTextureStageState(int stage, StageState state, std::uint32_t value) override;
    Result GetTextureStageState(int stage, StageState state, std::uint32_t* value) const override;

    Result CreateTexture(int width, int height, int levels, std::uint32_t usage, Format format, Pool pool,
        std::shared_ptr<Texture>* texture) override;
    Result CreateVertexBuffer(int length, std::uint32_t usage, std::uint32_t vertexFormat, Pool pool,
        std::shared_ptr<VertexBuffer>* buffer) override;

    Result SetRenderTarget(const std::shared_ptr<Texture>& target) override;
    std::shared_ptr<Texture> GetRenderTarget() const override { return _renderTarget; }

    Result SetVertexShader(std::uint32_t vertexFormat) override;
    Result SetStreamSource(int stream, const std::shared_ptr<VertexBuffer>& buffer, int stride) override;
    Result DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) override;
    Result DrawPrimitiveUP(PrimitiveType type, int primitiveCount, const void* vertices, int stride) override;

    Result CopyTarget(const std::shared_ptr<Texture>& source) override;
    void BeginSignature() override;
    std::uint64_t EndSignature() override;

    Result ReadPixels(const PixelRect& rect, std::vector<ArgbColor>* pixels) override;
    Result ReadPresentedPixels(const PixelRect& rect, std::vector<ArgbColor>* pixels) override;
    Result ReadPresentedPixelsInto(const PixelRect& rect, ArgbColor* pixels, bool bottomRowFirst) override;

    void SimulateDeviceLoss(bool canReset) override;
    void SimulateDeviceRegained() override;
    void SimulateResetFailure(Result result) override { _nextResetFailure = result; }
    void SetDrawMerging(bool enabled) override;
    DeviceStats GetStats() const override { return _stats; }
    void ResetStats() override { _stats = DeviceStats(); }
    void Finish() override;

    // Sends the merged draws waiting for the driver; resources call it before
    // their contents change.
    void Flush();
    // How many world transforms and fog colours one call can carry.
    int GetSlotCount() const { return _slotCount; }
    void CountTextureBytes(long long delta) { _textureBytes += delta; }
    // GL storage of released plain textures is kept for the next texture of
    // the same size: new storage costs the driver an allocation and a clear.
    // Take answers 0 when none is kept; Keep takes over the name.
    GLuint TakeSpareTexture(int width, int height);
    void KeepSpareTexture(GLuint name, int width, int height);
    // Binds the framebuffer of the current target again after a resource used another.
    void RebindTarget();

private:
    enum class LossState { None, Lost, NotReset };

    void SetDefaultStates();
    bool CreateBackBuffers(std::string* error);
    void DropDefaultPool();
    void DeleteSpareTextures();
    struct Batch;
    // Where a draw lands in the viewport, in normalised device coordinates.
    struct Box {
        float left, bottom, right, top;
        bool Overlaps(const Box& other) const
        {
            return left <= other.right && other.left <= right && bottom <= other.top && other.bottom <= top;
        }
        void Add(const Box& other);
    };
    // A new batch in the current states, without slots, after the open ones.
    Batch& OpenBatch();
    // The open batch a draw in the current states covering the box may join:
    // one of its states and texture that can stand after every open batch
    // the draw touches, the batches in between moved before it. Draws change
    // their order only where their pixels are apart. Null when there is none.
    Batch* FindBatch(const Box& box, bool texelsOnPixels);
    // Whether the draw may join the batch: in its states, or in states that
    // differ from them in the filters only, where the draw or every draw of
    // the batch lays texels on pixels (and reads them alike in any filter).
    bool MayJoin(const Batch& batch, bool texelsOnPixels) const;
    // Keeps a batch's filters right for the draw that joined it.
    void JoinFilters(Batch& batch, bool texelsOnPixels);
    // Moves the open batch from its place to another later one, when it
    // touches none of the batches it would pass; false when it does.
    bool MoveBatchLater(int from, int to);
    // The slot of the current world transform and fog colour in the batch:
    // the last one when they have not changed since, else a new one; -1
    // when the batch has no room for another.
    int TakeSlot(Batch& batch);
    const Matrix& WorldViewProjection();
    // The box of the vertices, widened by the rasteriser's reach; false when
    // every vertex lies beyond the same edge of the viewport.
    bool FindBox(const void* vertices, int stride, int count, Box* box);
    // Whether a blended draw leaves every pixel as it was: each of its
    // pixels takes the alpha of its vertices, all 0, and the blend keeps the
    // destination whole for a source alpha of 0; nor does it write depth.
    bool DrawsNothing(const void* vertices, int stride, int count) const;
    // Whether a linearly filtered draw sets each texel centre on a pixel
    // centre, one texel a pixel, unturned: linear filtering then reads one
    // texel a pixel, as the cheaper nearest filtering does.
    bool MapsTexelsOntoPixels(const void* vertices, int stride, int count);
    // Makes the batch's states GL's and loads its slots; false when no
    // program serves them.
    bool ApplyBatch(const Batch& batch);
    void ApplyBatchSettings(const GlDrawState& state, bool textured);
    void ApplyBlend(const GlDrawState& state);
    // Hands the batch to the driver and empties it.
    void SendBatch(Batch& batch);
    // Vertices of the device's format (one slot, the first) or merged ones
    // with their slot numbers.
    void BindVertexArrays(const void* base);
    void BindMergedVertexArrays(const void* base);
    // A draw of the current states alone, of vertices bound by the caller.
    template <class Bind>
    void DrawAlone(GLenum mode, int first, int count, Bind bind);
    void DrawDirect(GLenum mode, int first, int count, const Texture* texture);
    const GlTarget& CurrentTarget() const;
    GlTarget& CurrentTarget();
    GlProgram* SelectProgram(const GlDrawState& state, bool textured);
    bool DepthTestNeeded(const GlDrawState& state);
    Result ReadTarget(const GlTarget& target, const PixelRect& rect, std::vector<ArgbColor>* pixels);
    Result ReadTarget(const GlTarget& target, const PixelRect& rect, ArgbColor* pixels, bool bottomRowFirst);
    bool CanReadRowsInverted();
    // The present's one copy: the back buffer scaled into the window.
    void ShowInWindow();
    void ClearBars(Size drawable, int x, int y, int w, int h);
    void KeepPresentedPicture(bool overwritesAll);
    // Sends the back buffer's waiting clear before anything reads or draws
    // into it.
    void SendPendingClear();
    static void ClearColour(ArgbColor color);
    void MarkDirty() { _dirty = true; }
    // Drawing into a render target changes what it holds.
    void TouchRenderTarget();
    void Sign(const void* bytes, std::size_t size);
    // A draw as the signature counts it: its states, texture and vertices.
    void SignDraw(std::uint32_t kind, const void* vertices, std::size_t bytes);

    GameWindow* _window;
    DisplayMode _displayMode;
    PresentParameters _parameters;
    std::shared_ptr<GlDeviceLink> _link;
    std::map<std::uint64_t, std::unique_ptr<GlProgram>> _programs;
    GlProgram* _program = nullptr;
    GlTarget _backBuffer;
    // The picture of the last present once the back buffer has changed.
    GlTarget _presented;
    bool _hasPresented = false;
    int _canReadInverted = -1; // unknown until asked
    // The back buffer still holds the picture of the last present.
    bool _backBufferShown = false;
    // A whole clear of the back buffer's colour not yet sent: a copy that
    // covers the frame (a picture of still layers) makes it needless.
    bool _clearPending = false;
    ArgbColor _pendingClearColor = 0;
    std::shared_ptr<Texture> _renderTarget;
    Viewport _viewport;

    GlDrawState _state;
    std::shared_ptr<Texture> _texture;
    std::shared_ptr<VertexBuffer> _streamSource;
    int _streamStride = 0;
    // GL's settings may differ from those last applied (_applied).
    bool _dirty = true;
    GlDrawState _applied;
    bool _appliedTextured = false;

    // A vertex of a merged batch: the device's vertex and its slot.
    struct MergedVertex {
        Vertex vertex;
        float slot;
    };
    // Merged immediate draws as a triangle list, in the states and with the
    // texture they were made in, with their slots: world transforms (with
    // world-view-projection) and fog colours (r, g, b).
    struct Batch {
        GlDrawState state;
        std::shared_ptr<Texture> texture;
        std::vector<MergedVertex> vertices;
        std::vector<Matrix> worlds;
        std::vector<Matrix> worldViewProjections;
        std::vector<float> fogColours;
        std::uint32_t lastFogColour = 0;
        // The boxes of its draws, and all of them together.
        std::vector<Box> boxes;
        Box bounds{0.0f, 0.0f, 0.0f, 0.0f};
        // Every draw of it lays texels on pixels: it is sent filtered as
        // nearest, which reads the same texels for less.
        bool texelsOnPixels = false;
        bool Touches(const Box& box) const;
        bool Touches(const Batch& other) const;
    };
    // The batches waiting for the driver, in the order they are sent; at most
    // MAX_OPEN_BATCHES, the oldest sent first to make room. Emptied batches
    // are kept for their memory.
    std::vector<std::unique_ptr<Batch>> _open;
    std::vector<std::unique_ptr<Batch>> _sending;
    std::vector<std::unique_ptr<Batch>> _spareBatches;
    Batch _alone;
    // The batch the last merged draw joined; a state changed since is
    // compared with its states at the next draw only.
    Batch* _lastJoined = nullptr;
    bool _stateChanged = false;
    int _slotCount = 1;
    Matrix _worldViewProjection;
    bool _worldViewProjectionValid = false;
    bool _merging = true;
    bool _inScene = false;
    LossState _loss = LossState::None;
    Result _nextResetFailure = Result::Ok;
    std::vector<std::weak_ptr<GlTexture>> _defaultTextures;
    std::vector<std::weak_ptr<GlVertexBuffer>> _defaultBuffers;
    long long _textureBytes = 0;
    struct SpareTexture {
        GLuint name;
        int width;
        int height;
    };
    std::vector<SpareTexture> _spareTextures; // oldest first
    DeviceStats _stats;
    std::vector<const GlTexture*> _frameTextures; // drawn with since the last present
    bool _signing = false;
    std::uint64_t _signature = 0;
};

} // namespace platform::gfx
