/*
 * Turns one texture element into a Texture object. The "kind" attribute settles the class first.
 * Only the native kind goes on to read "upload" and pick a policy class, which wraps a native
 * texture type chosen on each call from whether the render device needs power-of-two sizes.
 */
#include "render/TextureFactory.h"

#include "Utilites/Assert.h"
#include "render/AlwaysLoadedTexture.h"
#include "render/GroupLoadingTexture.h"
#include "render/NativeTexture.h"
#include "render/PartialTexture.h"
#include "render/ReferenceCountingTexture.h"
#include "render/RenderDevice.h"
#include "render/TransparentExtensionTexture.h"
#include "xml/XmlElement.h"

#include <string>

namespace Render {

namespace {

// T is the native texture type that the chosen policy wraps, so the same three policies serve both
// native types.
template <class T>
HardPointer<Texture> CreateNativeTexture(const std::string& upload, WeakPointer<XmlElement> element)
{
    if (upload == "always") {
        return HardPointer<Texture>(new AlwaysLoadedTexture<T>(element));
    }
    if (upload == "manual") {
        return HardPointer<Texture>(new GroupLoadingTexture<T>(element));
    }
    if (upload == "refcount") {
        return HardPointer<Texture>(new ReferenceCountingTexture<T>(element));
    }
    // The failed check reports the unknown policy; a caller that goes on gets an empty pointer,
    // not a texture.
    Assert(false);
    return HardPointer<Texture>();
}

} // namespace

HardPointer<Texture> CreateTextureFromXml(WeakPointer<XmlElement> element)
{
    if (!Verify(element != NULL)) {
        return HardPointer<Texture>();
    }
    const std::string kind = element->GetStringAttributeOr("kind", "native");
    if (kind == "partial") {
        return HardPointer<Texture>(new PartialTexture(element));
    }
    if (kind == "extension") {
        return HardPointer<Texture>(new TransparentExtensionTexture(element));
    }
    const std::string upload = element->GetAttributeValue("upload");
    if (device.IsPow2()) {
        return CreateNativeTexture<Pow2NativeTexture>(upload, element);
    }
    return CreateNativeTexture<AsIsNativeTexture>(upload, element);
}

} // namespace Render
