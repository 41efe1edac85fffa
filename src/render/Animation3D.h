#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Vec3.h"
#include "render/Mesh.h"
#include "render/VertexBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

class BinaryData;
class XmlElement;

namespace Render {

// One sample of an object's rotation track: flag 1 for a sample, 0 for the
// placeholder that starts every track; the axis and the angle in radians.
// 20 bytes, as in the cache.
struct RotationSample {
    std::int32_t flag = 0;
    Vec3 axis;
    float angle = 0.0f;
};
static_assert(sizeof(RotationSample) == 20, "a rotation sample is 20 bytes");

// A mesh animation read from an ASE file: frames with the same triangles
// whose positions, texture coordinates and corner colours are blended
// between two neighbouring frames for any point of the animation. Corner
// colours come from lighting the vertex normals while the file is read. Like
// models, an animation reads its cache ("a.ase" gives "a.bin") when there is
// one and writes it otherwise.
class Animation3D : public Interface {
public:
    // The file named by the element's required "path" attribute.
    explicit Animation3D(WeakPointer<XmlElement> element);
    explicit Animation3D(const std::string& fileName);
    static HardPointer<Animation3D> CreateFromElement(WeakPointer<XmlElement> element);
    static HardPointer<Animation3D> Create(const std::string& fileName);

    // By the text after the last '.': "bin", "ase" or "ASE" read the ASE
    // file or its cache; any other is a failed check.
    void Load(const std::string& fileName);
    void LoadAse(const std::string& fileName);
    // The cache file of that name, and writing it.
    bool LoadBinary(const std::string& cacheName);
    bool SaveBinary(const std::string& cacheName) const;

    // t from 0 (the first frame) to 1 (the last): the two frames around t,
    // blended into the vertex buffer, which is then drawn as a triangle list.
    void Draw(float t);
    // The blend of Draw, into the buffer's memory copy only.
    void Blend(float t);

    const std::vector<Mesh>& GetFrames() const { return _frames; }
    const std::vector<RotationSample>& GetRotationTrack() const { return _rotationTrack; }
    const Vec3& GetLightDirection() const { return _lightDirection; }
    const VertexBuffer& GetVertexBuffer() const { return _vertexBuffer; }

    // The corner colour of a vertex normal lit from the direction: grey 120
    // at a right angle up to white facing the light; white facing away.
    static Color LightCorner(const Vec3& normal, const Vec3& lightDirection);

private:
    class TextReading;

    void Write(BinaryDataWriter& out) const;
    bool Read(BinaryData& in);
    // A frame that differs in size from the first or whose indices leave its
    // lists is refused with a report.
    bool AcceptFrame(const Mesh& frame, const std::string& fileName) const;
    void SizeVertexBuffer();

    std::vector<Mesh> _frames;
    Mesh _baseMesh;
    std::vector<RotationSample> _rotationTrack;
    VertexBuffer _vertexBuffer;
    Vec3 _lightDirection;
};

} // namespace Render
