#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/UsingPointer.h"
#include "render/Texture.h"

#include <string>

class XmlElement;

// How the background's sprite creators read a setting: from the sprite's
// element or, when it lacks it, from the layer's fallback element, where it
// is required. Texts and texture ids have their variable references
// expanded.
namespace SpriteSettings {

float Float(const WeakPointer<XmlElement>& fallback, const char* name, const WeakPointer<XmlElement>& xe);
int Int(const WeakPointer<XmlElement>& fallback, const char* name, const WeakPointer<XmlElement>& xe);
std::string Text(const WeakPointer<XmlElement>& fallback, const char* name, const WeakPointer<XmlElement>& xe);
UsingPointer<Render::Texture> Texture(const WeakPointer<XmlElement>& fallback, const char* name,
    const WeakPointer<XmlElement>& xe);

} // namespace SpriteSettings
