#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "render/NativeTextureAddress.h"
#include "render/NativeTextureColorOp.h"
#include "render/NativeTextureFilter.h"
#include "render/NativeTextureLoader.h"
#include "render/NativeTextureStorage.h"
#include "render/Texture.h"

class XmlElement;

namespace Render {

// A picture file shown through its own device texture, described by one XML
// element: "filter", "address", "colorOp", "storage", "path",
// "opacityLevel". An unknown value is reported and the default takes its
// place, so a native texture always has all five parts. The subclasses choose
// how the device texture is sized, the upload templates
// (AlwaysLoadedTexture, ReferenceCountingTexture) when it exists.
//
// While the texture has no device texture (unloaded, or its picture could not
// be read) its drawing operations draw nothing.
class NativeTexture : public Texture {
public:
    NativeTexture(WeakPointer<XmlElement> element, HardPointer<NativeTextureLoader> loader);
    ~NativeTexture() override;

    void Load() override;
    void Unload() override;
    Rect GetRectangle() const override;

    void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float tx1, float ty1, float tx2,
        float ty2, float tx3, float ty3) override;
    void DrawColoredQuad(float x1, float y1, const Color& c1, float x2, float y2, const Color& c2, float x3, float y3,
        const Color& c3, float x4, float y4, const Color& c4, float xStart, float xEnd, float yStart,
        float yEnd) override;
    void DrawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float xStart,
        float xEnd, float yStart, float yEnd) override;
    void DrawRect(float x1, float x2, float y1, float y2, float xStart, float xEnd, float yStart,
        float yEnd) override;
    void DrawRect(const Rect& rect, float xStart, float xEnd, float yStart, float yEnd) override;
    void Draw(float x, float y) override;
    void Draw(int x, int y) override;
    void DrawSilhouette(const Rect& rect, float xStart, float xEnd, float yStart, float yEnd) override;
    void DrawSilhouette(int x, int y) override;

    void BeginBatch() override;
    void BeginSilhouetteBatch() override;
    void EndBatch() override;

    bool IsPointOpaque(const Point& p) const override;
    bool IsTransparentAt(const Point& p) const override;
    bool HasFailedToLoad() const override;

    // True while the device texture exists.
    bool IsLoaded() const;

protected:
    // The image's share of the device texture in u and v.
    virtual void GetCoordinateFactors(float& factorX, float& factorY) = 0;
    // The whole picture at its natural size, with the texture bound.
    virtual void EmitNatural(int x, int y) = 0;

    // Binds and applies the states; false (nothing bound) when there is
    // nothing to draw.
    bool BeginDraw(bool silhouette);
    void EndDraw();

private:
    // A rectangle of texture coordinates, checked against the address mode
    // and scaled to the image's share of the device texture.
    struct TexRange {
        float xStart, xEnd, yStart, yEnd;
    };
    TexRange ScaledRange(float xStart, float xEnd, float yStart, float yEnd);
    void BindWithStates(bool silhouette);
    void DrawRectBound(bool silhouette, const Rect& rect, float xStart, float xEnd, float yStart, float yEnd);
    void DrawNaturalBound(bool silhouette, int x, int y);

protected:

    HardPointer<NativeTextureFilter> _filter;
    HardPointer<NativeTextureAddress> _address;
    HardPointer<NativeTextureColorOp> _colorOp;
    HardPointer<NativeTextureStorage> _storage;
    HardPointer<NativeTextureLoader> _loader;
};

// The device texture has the image's own size.
class AsIsNativeTexture : public NativeTexture {
public:
    explicit AsIsNativeTexture(WeakPointer<XmlElement> element);

protected:
    void GetCoordinateFactors(float& factorX, float& factorY) override;
    void EmitNatural(int x, int y) override;
};

// The device texture is padded to powers of two; coordinates are scaled into
// the image's part of it.
class Pow2NativeTexture : public NativeTexture {
public:
    explicit Pow2NativeTexture(WeakPointer<XmlElement> element);

protected:
    void GetCoordinateFactors(float& factorX, float& factorY) override;
    void EmitNatural(int x, int y) override;
};

} // namespace Render
