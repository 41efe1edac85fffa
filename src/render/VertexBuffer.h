#pragma once

#include "Utilites/Object.h"
#include "Utilites/Vec3.h"
#include "platform/graphics/GraphicsDevice.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BinaryData;

namespace Render {

struct Mesh;

// Geometry in the device's vertex format: a device buffer (a triangle list
// drawn by DrawVertexBuffer) and its copy in memory (also drawn directly as a
// strip by DrawVertexArray). Models read from ".dat" files keep their lists
// here too.
class VertexBuffer : public Interface {
public:
    using Triangle = std::array<std::int32_t, 3>;
    using FaceRecord = std::array<unsigned char, 36>;

    // Sizes the buffer to n vertices: the memory copy and a new device buffer
    // (the old one is released).
    void SetVertexCount(int n);
    // Fill and Draw use the first n vertices from now on (at most the
    // buffer's size), keeping the device buffer: for buffers shared by draws
    // of different sizes.
    void SetDrawnVertexCount(int n);
    // Copies the vertices into the device buffer, and draws the device buffer,
    // through the render device.
    void Fill();
    void Draw();

    // Three vertices per face, corners a, b, c, each with its position, its
    // colour and its texture vertex's u, v; then the device buffer is filled.
    // A mesh whose indices leave their lists builds nothing: false.
    bool BuildFromMesh(const Mesh& mesh);

    // Reads a ".dat" model and builds its vertices. Counts that the file's
    // size cannot hold and indices outside their lists are reported (the
    // model is refused and the buffer left empty); a missing file is logged.
    bool LoadModel(const std::string& fileName);

    std::shared_ptr<platform::gfx::VertexBuffer> _buffer;
    std::vector<Triangle> _faces;
    int _vertexCount = 0;
    int _primitiveCount = 0;
    std::vector<Vec3> _positions;
    std::vector<FaceRecord> _faceRecords;
    std::vector<Vec3> _textureCoordinates; // u, v, 0
    std::vector<Triangle> _textureFaces;
    std::vector<platform::gfx::Vertex> _vertices;
    bool _hasFaceRecords = false;
    bool _secondFlag = false;
    int _textureSectionCount = 0;

private:
    bool ReadModel(BinaryData& data, std::string& problem);
    bool CheckModel(std::string& problem) const;
    void ClearModel();
    void BuildModelVertices();
};

} // namespace Render
