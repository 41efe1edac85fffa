#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "render/VertexBuffer.h"

#include <string>

class XmlElement;

namespace Render {

// The vertex buffer of a model file, shared through owning pointers; what a
// model entry of the resources file makes.
class LoadedVertexBuffer : public VertexBuffer {
public:
    // By the last three characters of the name: "bin", "ase" or "ASE" read
    // the ASE model (or its cache), "dat" the ".dat" model; any other is a
    // failed check and gives an empty buffer.
    static HardPointer<LoadedVertexBuffer> Create(const std::string& fileName);
    // The file named by the element's required "path" attribute.
    static HardPointer<LoadedVertexBuffer> CreateFromElement(WeakPointer<XmlElement> element);
};

} // namespace Render
