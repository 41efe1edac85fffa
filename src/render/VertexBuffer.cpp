/*
 * Fills the device vertex buffer in one of two ways: from a Mesh, with one coloured vertex per
 * face corner, or from a ".dat" model file. LoadModel calls ReadModel, which reads the header,
 * positions, triangles, an optional texture section and optional face records, and checks each
 * section's size against the bytes left. It then calls CheckModel, which bounds every index, and
 * BuildModelVertices, which expands each triangle into three white vertices. A failed read or
 * check clears the model lists. SetVertexCount sizes the copy in memory and asks the device for a
 * buffer; Fill pushes the copy to it.
 */
#include "render/VertexBuffer.h"

#include "Utilites/Assert.h"
#include "Utilites/BinaryData.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"
#include "render/Mesh.h"
#include "render/RenderDevice.h"

namespace Render {

namespace {

// The ".dat" header: two groups of three floats and an int that are not
// used, then the counts and flags.
const long long DAT_HEADER_BYTES = 48;

// Model vertices all get this colour, opaque white in ARGB. Their look comes only from u, v.
const platform::gfx::ArgbColor MESH_VERTEX_COLOR = 0xFFFFFFFF;

// Reads the corners a, b, c as three ints, so the caller must already know that 12 bytes are held.
VertexBuffer::Triangle ReadTriangle(BinaryData& data)
{
    VertexBuffer::Triangle triangle;
    for (std::int32_t& index : triangle) {
        index = data.ReadInt();
    }
    return triangle;
}

// Whether every index of the triangles lies in 0 .. count - 1.
bool IndicesInside(const std::vector<VertexBuffer::Triangle>& triangles, std::size_t count, const char* what,
    std::string& problem)
{
    // Stops at the first bad index, with a message such as "triangle 4 names position 120 of 100".
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        for (std::int32_t index : triangles[i]) {
            if (index < 0 || static_cast<std::size_t>(index) >= count) {
                problem = "triangle " + Int::ToString(static_cast<int>(i)) + " names " + what + " " +
                          Int::ToString(index) + " of " + Int::ToString(static_cast<int>(count));
                return false;
            }
        }
    }
    return true;
}

} // namespace

void VertexBuffer::SetVertexCount(int n)
{
    _vertexCount = n;
    // A negative n leaves the copy in memory empty. n itself is still stored and passed to the
    // device.
    _vertices.resize(n > 0 ? static_cast<size_t>(n) : 0);
    device.CreateVertexBuffer(*this, n);
}

void VertexBuffer::SetDrawnVertexCount(int n)
{
    int size = static_cast<int>(_vertices.size());
    // Clamped to the memory copy: with 90 vertices, n = 120 gives 90 and n = -3 gives 0.
    _vertexCount = n < 0 ? 0 : (n > size ? size : n);
}

void VertexBuffer::Fill() { device.FillVertexBuffer(*this); }

void VertexBuffer::Draw() { device.DrawVertexBuffer(*this); }

bool VertexBuffer::BuildFromMesh(const Mesh& mesh)
{
    std::string problem;
    // The mesh's problem text is dropped; the caller only sees false.
    if (!mesh.Check(problem)) {
        return false;
    }
    // Face i fills vertices 3i to 3i + 2, in corner order.
    SetVertexCount(static_cast<int>(mesh.faces.size() * 3));
    std::size_t at = 0;
    for (const Face& face : mesh.faces) {
        for (int k = 0; k < 3; ++k) {
            const Vec3& p = mesh.positions[static_cast<std::size_t>(face.Corner(k))];
            const Color& c = face.colors[k];
            float u, v;
            mesh.GetUV(face, k, u, v);
            // MakeArgb takes alpha first, then red, green and blue.
            _vertices[at++] = platform::gfx::Vertex{p.x, p.y, p.z, platform::gfx::MakeArgb(c.a, c.r, c.g, c.b), u, v};
        }
    }
    Fill();
    return true;
}

bool VertexBuffer::LoadModel(const std::string& fileName)
{
    BinaryData data;
    // A missing file is only logged and the model lists stay as they were.
    if (!data.LoadFile(fileName)) {
        LogError("Can not read model " + fileName);
        return false;
    }
    std::string problem;
    if (!ReadModel(data, problem) || !CheckModel(problem)) {
        // A read or check failure clears the half-read lists before the report, which names the
        // file.
        ClearModel();
        ReportError(fileName + " - " + problem);
        return false;
    }
    BuildModelVertices();
    return true;
}

// Every count is held against the bytes left before anything is sized by it.
bool VertexBuffer::ReadModel(BinaryData& data, std::string& problem)
{
    // Every size failure below reports this text. CheckModel replaces it with the exact bad index.
    problem = "file corrupted";
    if (!data.Holds(DAT_HEADER_BYTES)) {
        return false;
    }
    // The skipped 6 floats and 1 int make 28 bytes. The 5 ints read next bring the header to
    // DAT_HEADER_BYTES, 48.
    for (int i = 0; i < 6; ++i) {
        data.ReadFloat();
    }
    data.ReadInt();
    const int positions = data.ReadInt();
    const int triangles = data.ReadInt();
    _textureSectionCount = data.ReadInt();
    _hasFaceRecords = data.ReadInt() != 0;
    _secondFlag = data.ReadInt() != 0;
    // This count is temporary: BuildModelVertices later sets it to 3 per triangle through
    // SetVertexCount.
    _vertexCount = positions;
    _primitiveCount = triangles;
    // A position takes 12 bytes (3 floats) and a triangle 12 bytes (3 ints). The sum is computed
    // in long long so large counts cannot overflow int. For example, 1000 positions and 500
    // triangles need 18000 bytes.
    if (positions < 0 || triangles < 0 || !data.Holds(12LL * positions + 12LL * triangles)) {
        return false;
    }
    _positions.resize(static_cast<std::size_t>(positions));
    for (Vec3& p : _positions) {
        p.x = data.ReadFloat();
        p.y = data.ReadFloat();
        p.z = data.ReadFloat();
    }
    _faces.resize(static_cast<std::size_t>(triangles));
    for (Triangle& triangle : _faces) {
        triangle = ReadTriangle(data);
    }
    if (_textureSectionCount > 0) {
        if (!data.Holds(4)) {
            return false;
        }
        const int coordinates = data.ReadInt();
        // Each coordinate is u, v (8 bytes), and there is one texture triangle per triangle (12
        // bytes each).
        if (coordinates < 0 || !data.Holds(8LL * coordinates + 12LL * triangles)) {
            return false;
        }
        _textureCoordinates.resize(static_cast<std::size_t>(coordinates));
        for (Vec3& t : _textureCoordinates) {
            t.x = data.ReadFloat();
            t.y = data.ReadFloat();
            t.z = 0.0f;
        }
        _textureFaces.resize(static_cast<std::size_t>(triangles));
        for (Triangle& triangle : _textureFaces) {
            triangle = ReadTriangle(data);
        }
    }
    if (_hasFaceRecords) {
        // Each face record is 36 raw bytes, one record per triangle.
        if (!data.Holds(36LL * triangles)) {
            return false;
        }
        _faceRecords.resize(static_cast<std::size_t>(triangles));
        for (FaceRecord& record : _faceRecords) {
            for (unsigned char& byte : record) {
                byte = data.ReadByte();
            }
        }
    }
    return true;
}

// The flags and _textureSectionCount are left as read. CheckModel and BuildModelVertices are not
// called after a clear.
void VertexBuffer::ClearModel()
{
    _faces.clear();
    _positions.clear();
    _faceRecords.clear();
    _textureCoordinates.clear();
    _textureFaces.clear();
    _vertexCount = 0;
    _primitiveCount = 0;
}

bool VertexBuffer::CheckModel(std::string& problem) const
{
    if (!IndicesInside(_faces, _positions.size(), "position", problem)) {
        return false;
    }
    // Texture indices are checked only when ReadModel read a texture section, which is the same
    // condition it used.
    return _textureSectionCount <= 0 ||
           IndicesInside(_textureFaces, _textureCoordinates.size(), "texture coordinate", problem);
}

// Without a texture section every corner gets u, v 0.
void VertexBuffer::BuildModelVertices()
{
    // Also replaces the device buffer. For example, 200 triangles give 600 vertices.
    SetVertexCount(static_cast<int>(_faces.size() * 3));
    std::size_t at = 0;
    for (std::size_t i = 0; i < _faces.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            const Vec3& p = _positions[static_cast<std::size_t>(_faces[i][k])];
            float u = 0.0f, v = 0.0f;
            if (_textureSectionCount > 0) {
                // This indexing relies on CheckModel having run first; without that check a bad
                // file would read outside the lists.
                const Vec3& t = _textureCoordinates[static_cast<std::size_t>(_textureFaces[i][k])];
                u = t.x;
                v = t.y;
            }
            _vertices[at++] = platform::gfx::Vertex{p.x, p.y, p.z, MESH_VERTEX_COLOR, u, v};
        }
    }
    Fill();
}

} // namespace Render
