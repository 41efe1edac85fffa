#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "render/Texture.h"

class XmlElement;

namespace Render {

// Every texture the game defines in data is made here from one element. The
// attribute "kind" chooses a PartialTexture ("partial"), a
// TransparentExtensionTexture ("extension") or, for any other value or none,
// a native texture whose upload policy is the required "upload": "always"
// (AlwaysLoadedTexture), "manual" (GroupLoadingTexture) or "refcount"
// (ReferenceCountingTexture), over a power-of-two native texture when the
// render device needs one. Values compare exactly. An unknown "upload" is
// reported and answered with an empty pointer.
HardPointer<Texture> CreateTextureFromXml(WeakPointer<XmlElement> element);

} // namespace Render
