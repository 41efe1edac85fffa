/*
 * Makes a shared vertex buffer and fills it from a model file chosen by the name's ending, either
 * from a name or from an element's path attribute.
 */
#include "render/LoadedVertexBuffer.h"

#include "Utilites/Assert.h"
#include "render/Mesh.h"
#include "xml/XmlElement.h"

namespace Render {

HardPointer<LoadedVertexBuffer> LoadedVertexBuffer::Create(const std::string& fileName)
{
    HardPointer<LoadedVertexBuffer> buffer(new LoadedVertexBuffer());
    // A name shorter than three characters is compared whole, so it matches no extension and fails
    // the check.
    std::string extension = fileName.size() >= 3 ? fileName.substr(fileName.size() - 3) : fileName;
    if (extension == "bin" || extension == "ase" || extension == "ASE") {
        Mesh::LoadAse(*buffer, fileName);
    } else if (extension == "dat") {
        buffer->LoadModel(fileName);
    } else {
        Assert(false);
    }
    return buffer;
}

HardPointer<LoadedVertexBuffer> LoadedVertexBuffer::CreateFromElement(WeakPointer<XmlElement> element)
{
    return Create(element->GetAttributeValue("path"));
}

} // namespace Render
