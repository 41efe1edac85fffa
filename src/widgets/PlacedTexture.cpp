/*
 * Builds a placed picture from an element, and passes old-style texture lookups on to the resource
 * manager.
 */
#include "widgets/PlacedTexture.h"

#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

PlacedTexture::PlacedTexture(const WeakPointer<XmlElement>& xe)
{
    // A null element leaves both members as constructed.
    if (!Verify(xe != NULL)) {
        return;
    }
    position = xe->ReadPoint();
    texture = ResourceManager::GetTexture(xe->GetAttributeValue("textureId"));
}

Render::RectangleTexture* GetRectangleTexture(const std::string& name)
{
    return ResourceManager::GetRectangleTexture(name);
}
