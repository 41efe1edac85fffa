#pragma once

#include "Utilites/Color.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Rect.h"
#include "Utilites/Vec3.h"
#include "platform/graphics/GraphicsDevice.h"
#include "render/D3DFont.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {
class GameWindow;
}

namespace Render {

class BitmapFont;
class DeviceTexture;
class OldTexture;
class RenderTarget;
class VertexBuffer;

using Vertex = platform::gfx::Vertex;
using Matrix = platform::gfx::Matrix;

// Two clip rectangles of four edges each can be nested: a screen clipped as
// a whole (the way into a tank) around a control that clips its own part.
constexpr int MAX_CLIP_PLANES = 8;
// The device's string buffer: six vertices a glyph, so at most 333 glyphs of
// one string are drawn.
constexpr int STRING_BUFFER_VERTICES = 2000;
constexpr int LOGICAL_SCREEN_WIDTH = 800;
constexpr int LOGICAL_SCREEN_HEIGHT = 600;
// The font of a text that names none of its own.
constexpr const char* DEFAULT_FONT = "White_14";
// The blend modes of RenderDevice::SetBlendMode.
constexpr int NORMAL_BLEND = 0;
constexpr int MULTIPLY_BLEND = 1;
constexpr int ADDITIVE_BLEND = 2;

// Which edges of a clip rectangle clip: edge12 runs from the corner (x, y) up
// to (x, y + height), edge23 along the top, edge34 down the right side and
// edge41 along the bottom.
class ClipEdges {
public:
    ClipEdges(bool edge12, bool edge23, bool edge34, bool edge41)
        : _edge12(edge12), _edge23(edge23), _edge34(edge34), _edge41(edge41)
    {
    }
    static ClipEdges All() { return ClipEdges(true, true, true, true); }
    bool Edge12() const { return _edge12; }
    bool Edge23() const { return _edge23; }
    bool Edge34() const { return _edge34; }
    bool Edge41() const { return _edge41; }

private:
    bool _edge12;
    bool _edge23;
    bool _edge34;
    bool _edge41;
};

// A drawn glyph's box along a line of text, in font pixels: pen positions
// left and right, bottom 0 and top the font's height.
struct GlyphRect {
    float left;
    float right;
    float bottom;
    float top;
};

// Alignments of printed text: the left edge, the right edge or the centre at
// the given x.
enum TextAlign { TEXT_ALIGN_LEFT = 0, TEXT_ALIGN_RIGHT = 1, TEXT_ALIGN_CENTER = 2 };

// The alignment a UI file names "left", "right" or "center"; any other word
// is reported and taken as left.
TextAlign TextAlignByName(const std::string& name);

// The matrix modes: which transform the matrix operations act on.
enum MatrixMode { MATRIX_MODE_NONE = 0, MATRIX_MODE_WORLD = 1, MATRIX_MODE_PROJECTION = 2, MATRIX_MODE_TEXTURE = 3 };

// The one object through which everything is drawn, on a logical screen of
// 800 x 600 units with the origin at the bottom left and y upwards. It keeps
// the state stacks (matrices, colour and alpha, clip rectangles) that let a
// control transform, tint, fade and clip everything it and its children draw.
class RenderDevice {
public:
    RenderDevice();
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Start-up hooks. The stored global bool "force pow2" (default false)
    // forces power-of-two texture sizes; the persistent storage answers it
    // through this reader once it registers one (until then: false).
    static void SetForcePow2Reader(std::function<bool()> reader);
    // Called after every device creation: the particle system reserves its
    // shared vertex buffer here once it has registered.
    static void SetDeviceCreatedHook(std::function<void()> hook);

    // --- Device, frame and 2D mode ---------------------------------------

    // Creates the device on the window (whose GL context is current). A
    // failure is reported as an error and answered false; there is no device
    // then, so the caller can try again windowed.
    bool CreateDevice(platform::GameWindow* window, bool fullScreen);
    void InitStates();
    // Resets a lost device that can be reset; false when the reset failed.
    bool RestoreDevice();
    bool SetWindowed(bool windowed);
    void Release();
    // True while the device is lost and the frame must be skipped; a device
    // that can be reset is restored first.
    bool IsDeviceLost();
    void FillPresentParameters(int windowed, int width, int height);

    bool IsWideScreen() const;
    Rect GetScreenRect() const;

    void BeginScene();
    // Ends the scene and presents it; true when the frame was shown.
    bool EndScene();
    void Begin2D();
    void End2D();
    bool IsIn2DMode() const { return _isIn2DMode; }

    bool IsDeviceCreated() const { return _deviceCreated; }
    bool IsPow2() const { return _pow2; }
    bool IsWindowed() const { return _windowed == 1; }
    int GetDisplayWidth() const { return _displayWidth; }
    int GetDisplayHeight() const { return _displayHeight; }
    const platform::gfx::PresentParameters& GetPresentParameters() const { return _presentParameters; }
    platform::gfx::Device* GetDevice() const { return _d3dDevice.get(); }
    platform::gfx::GraphicsSystem* GetGraphicsSystem() const { return _d3d.get(); }
    std::uint64_t GetAvailableTextureMemory() const;

    void SetUtf8Text(bool utf8) { _utf8Text = utf8; }
    bool IsUtf8Text() const { return _utf8Text; }

    // --- Render states ---------------------------------------------------

    // Alpha blending on or off, with the flag that remembers it.
    void EnableAlphaBlend(bool on);
    bool IsAlphaBlendEnabled() const { return _alphaBlending; }
    // Fog on or off for the drawing that follows, with the fog-in-use flag
    // that particle effects read. Fog follows each pixel's depth.
    void EnableFog(bool on);
    bool IsFogEnabled() const { return _fog; }
    void SetFogColor(const Color& color);
    Color GetFogColor() const;
    // Depth test and depth writes together.
    void EnableDepth(bool on);
    void SetCulling(bool on);
    // NORMAL_BLEND, MULTIPLY_BLEND or ADDITIVE_BLEND; other values are only
    // stored.
    void SetBlendMode(int mode);
    int GetBlendMode() const { return _blendMode; }

    // --- Matrix stacks -----------------------------------------------------

    void SetMatrixMode(int mode);
    int GetMatrixMode() const { return _matrixMode; }
    void PushMatrix();
    void PopMatrix();
    void LoadIdentity();
    void Translate(float x, float y, float z = 0.0f);
    void Rotate(const Vec3& axis, float degrees);
    void Scale(float s);
    void Scale3(float x, float y, float z);
    void Reflect(float a, float b, float c, float d);

    // --- Colour and alpha --------------------------------------------------

    void PushAlpha(float alpha);
    void PopAlpha();
    void PushColor(const Color& color);
    void PopColor();
    // Sets the current colour directly; only with nothing pushed.
    void SetColor(const Color& color);
    std::uint32_t GetCurrentColor() const { return _currentColor; }
    float GetCurrentAlpha() const { return _alphaStack.empty() ? 1.0f : _alphaStack.back(); }

    // --- Clip rectangles ---------------------------------------------------

    void PushClipRect(const Rect& window, ClipEdges edges);
    void PopClipRect();
    void OrientClipPlane(float plane[4], float x, float y, float z);

    // --- Textures on stage 0 ---------------------------------------------

    void BindTexture(DeviceTexture& texture);
    void BindTextureSilhouette(DeviceTexture& texture);
    // Stage 0 without a texture (flat fills), keeping the current texture,
    // and the current texture bound again afterwards.
    void UnbindTexture();
    void RebindCurrentTexture();

    void UploadTexture(DeviceTexture& texture);
    void RefillTexture(DeviceTexture& texture);
    void ReleaseTexture(DeviceTexture& texture);
    // Textures of the default pool, given back before every reset.
    void RegisterDynamicTexture(DeviceTexture* texture);
    void UnregisterDynamicTexture(DeviceTexture* texture);

    // --- Immediate drawing -------------------------------------------------

    void DrawRect(int x, int y, int width, int height);
    void DrawRect(const Rect& rect);
    void DrawTexturedRect(const Rect& rect, float tu1, float tu2, float tv1, float tv2);
    void DrawTexturedRectAt(int x, int y, int width, int height, float tu2, float tv2);
    void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float tu1, float tv1, float tu2,
        float tv2, float tu3, float tv3);
    void DrawQuad(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4, float tu1, float tu2, float tv1,
        float tv2);
    void DrawColoredQuad(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4, const Color& c1,
        const Color& c2, const Color& c3, const Color& c4, float tu1, float tu2, float tv1, float tv2);
    void DrawRectVariant(const Rect& rect, int turn);
    void DrawTexturedRectVariant(const Rect& rect, float tu1, float tu2, float tv1, float tv2, int turn);

    // --- Vertex buffers ----------------------------------------------------

    void CreateVertexBuffer(VertexBuffer& buffer, int vertexCount);
    void FillVertexBuffer(VertexBuffer& buffer);
    void DrawVertexBuffer(VertexBuffer& buffer);
    void DrawVertexArray(VertexBuffer& buffer);
    // Triangles of vertices in memory, three a triangle, drawn as the other
    // immediate draws are: the device may send them in one call with the
    // draws around them.
    void DrawTriangles(const Vertex* vertices, int triangles);

    // --- Render targets ------------------------------------------------------

    // A new target of that size, kept in the device's list until released.
    // Without a device, or when the device cannot make it, the failure is
    // reported and the target is invalid.
    HardPointer<RenderTarget> CreateRenderTarget(int width, int height);
    // Drawing goes into the target (cleared to opaque white) until
    // EndRenderTarget; the states are set again on each switch.
    void BeginRenderTarget(RenderTarget& target);
    void EndRenderTarget();
    // Removes the target from the list; one not in it is a failed check.
    void UnregisterRenderTarget(RenderTarget* target);
    int GetRenderTargetCount() const { return _renderTargetCount; }
    // A second window to present into. There is no second window: the
    // failure is reported and drawing goes on into the back buffer.
    void CreateSwapChainForWindow(platform::GameWindow* window);

    // --- Capture -----------------------------------------------------------

    // The last presented frame as "screenshots\<player id>_<seconds>.jpg" in
    // the data folder ("_2", "_3" ... before ".jpg" when that name is
    // taken); the name, or "" when it could not be saved.
    std::string SaveScreenshot(int playerId);
    // The current render target (without a source) or the source's picture,
    // copied into a new device texture of the target, which then counts as a
    // dynamic texture.
    void CopyScreenToTexture(OldTexture& target, OldTexture* source);

    // --- Fonts and text ----------------------------------------------------
    //
    // Fonts are registered by name while resources load and drawn by name.
    // Text is UTF-8: every code point with a glyph advances by A + B + C +
    // tracking, a space (32, or 160 whatever the font holds) by spaceSize +
    // tracking (32 adds nothing while "temp:ignoreSpaces" is set), and codes
    // without a glyph are skipped silently. Unknown font names are reported
    // by every lookup but DoesFontExist.

    // Registers the bitmap font under its name; its sheet stays with the
    // device font (and its aliases) until the fonts are released.
    void LoadFont(const BitmapFont& font);
    // A second name for a registered font, sharing its sheet.
    void AddFontAlias(const std::string& newName, const std::string& oldName);
    bool DoesFontExist(const std::string& fontName) const;
    // An unknown name gives an empty font, which measures 0 and draws nothing.
    const D3DFont& GetFont(const std::string& fontName) const;
    int GetFontHeight(const std::string& fontName) const;
    // Makes the font current for PrintString and binds its sheet (normally,
    // or with the colour from the vertices and the alpha from the sheet). An
    // unknown name leaves no font current.
    void SetCurrentFont(const std::string& fontName);
    void SetCurrentFontSilhouette(const std::string& fontName);
    const D3DFont* GetCurrentFont() const { return _currentFont; }
    // Gives every font's sheet back; at shutdown.
    void ReleaseFonts();

    // Width in pixels, keeping the tracking after the last glyph.
    int GetStringWidthInFont(const std::string& text, const D3DFont& font) const;
    int GetStringWidth(const std::string& text, const std::string& fontName) const;
    // One box per drawn glyph (an unknown font gives none).
    void GetGlyphRects(const std::string& text, const std::string& fontName, std::vector<GlyphRect>& rects) const;
    // Lays the text out in the current font into the string buffer: one quad
    // per glyph in the current colour, H + 2 yOffset high from yOffset / 2
    // below the line. The width drops the trailing tracking. Glyphs beyond
    // the buffer's 333 are reported once and left out.
    void FillStringBuffer(const std::string& text);
    int GetStringBufferGlyphCount() const { return _stringGlyphCount; }
    int GetStringBufferWidth() const { return _stringWidth; }
    // Prints in the current font, colour and transform: align (TextAlign)
    // shifts by the width in font pixels before scaling; centreVertically
    // moves the line down by half its scaled height.
    void PrintString(float x, float y, const std::string& text, float scale, int align, bool centreVertically);
    void PrintString(const Point& point, const std::string& text, float scale, int align, bool centreVertically);
    void DrawTextAt(int x, int y, const std::string& text, float scale, int align, bool centreVertically);
    // The character at byte i of the text (one byte, or a UTF-8 sequence
    // while UTF-8 text is on); i moves past it. A bad lead byte or a broken
    // sequence is reported and gives 0; nothing past the text is read.
    int ReadChar(const std::string& s, std::size_t& i) const;

private:
    friend class RenderTarget;
    platform::Size ChooseBackBufferSize() const;
    void MeasureDisplay();
    double GetDisplayRatio() const;
    float GetLogicalWidth() const;
    platform::gfx::TransformType ModeTransform() const;
    void MultiplyCurrent(const Matrix& m);
    void SetCurrentAlphaByte(float alpha);
    bool CheckAlphaTop();
    void DrawStrip(const Vertex* vertices, int primitives);
    void ResetAfterReset();
    // Resets the device for the current window mode and display; dynamic
    // textures are unloaded first and the states set again after.
    bool ResetWithCurrentSettings();
    void SetTextureStage(DeviceTexture& texture, bool silhouette);
    void ReleaseRenderTargets();
    // Back to the back buffer; errors are reported with the title "Error".
    void SetBackBufferTarget();
    void MakeFontCurrent(const std::string& fontName, bool silhouette);

    std::unique_ptr<platform::gfx::GraphicsSystem> _d3d;
    platform::gfx::DisplayMode _displayMode;
    int _windowed = 1;
    platform::gfx::PresentParameters _presentParameters;
    std::unique_ptr<platform::gfx::Device> _d3dDevice;
    std::shared_ptr<platform::gfx::Surface> _depthStencilSurface;
    bool _deviceCreated = false;
    platform::GameWindow* _window = nullptr;
    bool _alphaBlending = false;
    int _blendMode = 0;
    int _displayWidth = 0;
    int _displayHeight = 0;

    std::vector<Matrix> _worldMatrixStack;
    std::vector<Matrix> _textureMatrixStack;
    std::vector<Matrix> _projectMatrixStack;
    std::vector<Matrix>* _currentMatrixStack;
    int _matrixMode = MATRIX_MODE_WORLD;

    std::uint32_t _currentColor = 0xFFFFFFFF;
    std::shared_ptr<platform::gfx::Texture> _currentTexture;
    std::vector<float> _alphaStack;
    std::vector<std::uint32_t> _colorStack;
    std::vector<bool> _alphaUseStack;
    bool _isIn2DMode = false;
    int _nClipPlanes = 0;
    std::vector<int> _clipPlanesStack;
    bool _pow2 = false;
    bool _utf8Text = false;
    std::set<DeviceTexture*> _dynamicTextures;
    bool _fog = false;
    int _renderTargetCount = 0;
    std::vector<HardPointer<RenderTarget>> _renderTargets;


    // Fonts by name; the current one points into the table.
    std::map<std::string, D3DFont> _fonts;
    D3DFont* _currentFont = nullptr;
    std::array<Vertex, STRING_BUFFER_VERTICES> _stringBufferData;
    int _stringGlyphCount = 0;
    int _stringWidth = 0;
};

// The device everything draws through.
extern RenderDevice device;

} // namespace Render
