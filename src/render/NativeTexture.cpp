/*
 * Builds a native texture from one XML element by choosing a filter, an address mode, a colour
 * operation and a storage object, each held by a HardPointer beside the loader the subclass
 * supplies. A single draw runs BeginDraw, which binds the loader's device texture and applies the
 * states. Then comes the device call, with coordinates checked by the address mode and scaled by
 * the subclass's factors, and last EndDraw, which unbinds. Batches bind and apply the states once
 * through BeginBatch or BeginSilhouetteBatch, with no loaded check, and unbind at EndBatch.
 */
#include "render/NativeTexture.h"

#include "Utilites/Assert.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

#include <string>

namespace Render {

namespace {

// An attribute's text, or the default when it is absent.
std::string ReadOption(WeakPointer<XmlElement> element, const char* name, const char* defaultValue)
{
    // A null element gives the default for every option.
    return element != NULL ? element->GetStringAttributeOr(name, defaultValue) : std::string(defaultValue);
}

} // namespace

NativeTexture::NativeTexture(WeakPointer<XmlElement> element, HardPointer<NativeTextureLoader> loader)
    : _loader(loader)
{
    const std::string filter = ReadOption(element, "filter", "linear");
    // Each filter has two spellings; any other value asserts and falls back to linear.
    if (filter == "point" || filter == "nearest") {
        _filter = HardPointer<NativeTextureFilter>(new NativeTexturePointFilter(device));
    } else {
        if (filter != "linear" && filter != "bilinear") {
            Assert(false);
        }
        _filter = HardPointer<NativeTextureFilter>(new NativeTextureLinearFilter(device));
    }

    bool requirePowerOfTwo = false;
    const std::string address = ReadOption(element, "address", "clamp");
    if (address == "repeat" || address == "wrap") {
        _address = HardPointer<NativeTextureAddress>(new NativeTextureWrapAddress(device));
        // Wrap is the only mode that asks the storage for power-of-two sizes.
        requirePowerOfTwo = true;
    } else {
        if (address != "clamp") {
            Assert(false);
        }
        _address = HardPointer<NativeTextureAddress>(new NativeTextureClampAddress(device));
    }

    const std::string colorOp = ReadOption(element, "colorOp", "modulate");
    if (colorOp == "add") {
        _colorOp = HardPointer<NativeTextureColorOp>(new NativeTextureAddColorOp(device));
    } else if (colorOp == "noalpha") {
        _colorOp = HardPointer<NativeTextureColorOp>(new NativeTextureNoAlphaColorOp(device));
    } else {
        // An unknown colour operation asserts and falls back to modulate.
        if (colorOp != "modulate") {
            Assert(false);
        }
        _colorOp = HardPointer<NativeTextureColorOp>(new NativeTextureModulateColorOp(device));
    }

    // "storage" is required: a missing one is the element's own report; the
    // preload storage, which three of the four values name, stands in.
    const bool hasStorage = element != NULL && element->HasAttribute("storage");
    const std::string storage = element != NULL ? element->GetAttributeValue("storage") : std::string();
    if (storage == "disk-onquery") {
        _storage = HardPointer<NativeTextureStorage>(
            new NativeTextureOnQueryDiskStorage(_loader, element, requirePowerOfTwo));
    } else {
        // An absent attribute reads as empty and skips this assert; a present but unknown value
        // asserts.
        if (hasStorage && storage != "memory-reverse" && storage != "memory-keeping" && storage != "disk-preload") {
            Assert(false);
        }
        _storage = HardPointer<NativeTextureStorage>(
            new NativeTexturePreloadDiskStorage(_loader, element, requirePowerOfTwo));
    }
}

NativeTexture::~NativeTexture()
{
    // Each HardPointer is cleared explicitly, in this order, before the members' own destructors
    // run.
    _loader = nullptr;
    _storage = nullptr;
    _colorOp = nullptr;
    _address = nullptr;
    _filter = nullptr;
}

void NativeTexture::Load() { _storage->Load(); }

void NativeTexture::Unload() { _storage->Unload(); }

Rect NativeTexture::GetRectangle() const { return _storage->GetSize(); }

// Loaded state comes from the loader, not from the storage.
bool NativeTexture::IsLoaded() const { return _loader->IsLoaded(); }

bool NativeTexture::BeginDraw(bool silhouette)
{
    // Without a device texture or a device, every draw is skipped before anything is bound.
    if (!_loader->IsLoaded() || device.GetDevice() == nullptr) {
        return false;
    }
    // A black silhouette (a shadow) is the picture times black: drawn in the
    // picture's own states it looks the same and joins the picture's draws.
    const bool blackPicture = _colorOp->MultipliesColour() && (device.GetCurrentColor() & 0x00FFFFFFu) == 0;
    BindWithStates(silhouette && !blackPicture);
    return true;
}

void NativeTexture::BindWithStates(bool silhouette)
{
    if (silhouette) {
        _loader->BindSilhouette();
    } else {
        _loader->Bind();
    }
    // States are applied after binding, in the order filter, address, colour operation.
    _filter->Apply();
    _address->Apply();
    _colorOp->Apply();
}

void NativeTexture::EndDraw() { _loader->Unbind(); }

NativeTexture::TexRange NativeTexture::ScaledRange(float xStart, float xEnd, float yStart, float yEnd)
{
    // Clamp mode asserts on coordinates out of range, while wrap accepts any.
    _address->CheckCoordinates(xStart, yStart);
    _address->CheckCoordinates(xEnd, yEnd);
    float fx = 1.0f, fy = 1.0f;
    GetCoordinateFactors(fx, fy);
    // With factors 0.5 and 0.25, the range 0..1 becomes 0..0.5 in u and 0..0.25 in v.
    return TexRange{xStart * fx, xEnd * fx, yStart * fy, yEnd * fy};
}

void NativeTexture::DrawRectBound(bool silhouette, const Rect& rect, float xStart, float xEnd, float yStart, float yEnd)
{
    if (!BeginDraw(silhouette)) {
        return;
    }
    TexRange t = ScaledRange(xStart, xEnd, yStart, yEnd);
    device.DrawTexturedRect(rect, t.xStart, t.xEnd, t.yStart, t.yEnd);
    EndDraw();
}

void NativeTexture::DrawNaturalBound(bool silhouette, int x, int y)
{
    if (!BeginDraw(silhouette)) {
        return;
    }
    EmitNatural(x, y);
    EndDraw();
}

void NativeTexture::DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float tx1, float ty1,
    float tx2, float ty2, float tx3, float ty3)
{
    if (!BeginDraw(false)) {
        return;
    }
    // Every corner is checked before it is scaled.
    _address->CheckCoordinates(tx1, ty1);
    _address->CheckCoordinates(tx2, ty2);
    _address->CheckCoordinates(tx3, ty3);
    float fx = 1.0f, fy = 1.0f;
    GetCoordinateFactors(fx, fy);
    device.DrawTriangle(x1, y1, x2, y2, x3, y3, tx1 * fx, ty1 * fy, tx2 * fx, ty2 * fy, tx3 * fx, ty3 * fy);
    EndDraw();
}

void NativeTexture::DrawColoredQuad(float x1, float y1, const Color& c1, float x2, float y2, const Color& c2, float x3,
    float y3, const Color& c3, float x4, float y4, const Color& c4, float xStart, float xEnd, float yStart, float yEnd)
{
    if (!BeginDraw(false)) {
        return;
    }
    TexRange t = ScaledRange(xStart, xEnd, yStart, yEnd);
    device.DrawColoredQuad(Vec3(x1, y1, 0), Vec3(x2, y2, 0), Vec3(x3, y3, 0), Vec3(x4, y4, 0), c1, c2, c3, c4,
        t.xStart, t.xEnd, t.yStart, t.yEnd);
    EndDraw();
}

void NativeTexture::DrawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
    float xStart, float xEnd, float yStart, float yEnd)
{
    if (!BeginDraw(false)) {
        return;
    }
    TexRange t = ScaledRange(xStart, xEnd, yStart, yEnd);
    device.DrawQuad(Vec3(x1, y1, 0), Vec3(x2, y2, 0), Vec3(x3, y3, 0), Vec3(x4, y4, 0), t.xStart, t.xEnd, t.yStart,
        t.yEnd);
    EndDraw();
}

void NativeTexture::DrawRect(float x1, float x2, float y1, float y2, float xStart, float xEnd, float yStart,
    float yEnd)
{
    // Arguments arrive as x1, x2, y1, y2 and are spread to the four corners in the order Draw also
    // passes them to DrawQuad.
    DrawQuad(x1, y1, x2, y1, x1, y2, x2, y2, xStart, xEnd, yStart, yEnd);
}

void NativeTexture::DrawRect(const Rect& rect, float xStart, float xEnd, float yStart, float yEnd)
{
    DrawRectBound(false, rect, xStart, xEnd, yStart, yEnd);
}

void NativeTexture::Draw(float x, float y)
{
    if (!BeginDraw(false)) {
        return;
    }
    // The whole picture is drawn at its natural size from the storage, so its coordinates skip the
    // address check.
    Rect size = GetRectangle();
    float w = static_cast<float>(size.width);
    float h = static_cast<float>(size.height);
    float fx = 1.0f, fy = 1.0f;
    GetCoordinateFactors(fx, fy);
    device.DrawQuad(Vec3(x, y, 0), Vec3(x + w, y, 0), Vec3(x, y + h, 0), Vec3(x + w, y + h, 0), 0.0f, fx, 0.0f, fy);
    EndDraw();
}

void NativeTexture::Draw(int x, int y) { DrawNaturalBound(false, x, y); }

void NativeTexture::DrawSilhouette(const Rect& rect, float xStart, float xEnd, float yStart, float yEnd)
{
    DrawRectBound(true, rect, xStart, xEnd, yStart, yEnd);
}

void NativeTexture::DrawSilhouette(int x, int y) { DrawNaturalBound(true, x, y); }

// Unlike BeginDraw, nothing here checks for a device texture or a device.
void NativeTexture::BeginBatch() { BindWithStates(false); }

void NativeTexture::BeginSilhouetteBatch() { BindWithStates(true); }

void NativeTexture::EndBatch() { _loader->Unbind(); }

// Opacity queries go to the storage's pixels, whatever the loader's state.
bool NativeTexture::IsPointOpaque(const Point& p) const { return _storage->IsOpaqueAt(p.x, p.y); }

bool NativeTexture::IsTransparentAt(const Point& p) const { return _storage->IsTransparentAt(p.x, p.y); }

bool NativeTexture::HasFailedToLoad() const { return _storage->HasFailed(); }

// ------------------------------------------------------------------ as is

AsIsNativeTexture::AsIsNativeTexture(WeakPointer<XmlElement> element)
    : NativeTexture(element, HardPointer<NativeTextureLoader>(new NativeTextureIdentityLoader(device)))
{
}

void AsIsNativeTexture::GetCoordinateFactors(float& factorX, float& factorY)
{
    // The image fills the whole device texture.
    factorX = 1.0f;
    factorY = 1.0f;
}

void AsIsNativeTexture::EmitNatural(int x, int y) { device.DrawRect(GetRectangle().Offset(x, y)); }

// ------------------------------------------------------------------ power of two

Pow2NativeTexture::Pow2NativeTexture(WeakPointer<XmlElement> element)
    : NativeTexture(element, HardPointer<NativeTextureLoader>(new NativeTexturePower2Loader(device)))
{
}

// The loader knows the padded size, so it supplies the image's share.
void Pow2NativeTexture::GetCoordinateFactors(float& factorX, float& factorY) { _loader->GetFactors(factorX, factorY); }

void Pow2NativeTexture::EmitNatural(int x, int y)
{
    Rect size = GetRectangle();
    float fx = 1.0f, fy = 1.0f;
    GetCoordinateFactors(fx, fy);
    // The factors make the padded texture sample only the image's part.
    device.DrawTexturedRectAt(x, y, size.width, size.height, fx, fy);
}

} // namespace Render
