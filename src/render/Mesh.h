#pragma once

#include "Utilites/Color.h"
#include "Utilites/Vec3.h"

#include <cstdint>
#include <string>
#include <vector>

class BinaryData;
class BinaryDataWriter;

namespace Render {

class VertexBuffer;

// One triangle of a mesh: position indices a, b, c, texture-vertex indices
// ta, tb, tc and a colour per corner (a, b, c). 36 bytes, as in the cache.
struct Face {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    std::int32_t ta = 0;
    std::int32_t tb = 0;
    std::int32_t tc = 0;
    Color colors[3]; // opaque white

    std::int32_t Corner(int k) const { return k == 0 ? a : k == 1 ? b : c; }
    std::int32_t TextureCorner(int k) const { return k == 0 ? ta : k == 1 ? tb : tc; }
};
static_assert(sizeof(Face) == 36, "a face is 36 bytes");

// The triangles of a model as read from ASE text or its binary cache.
struct Mesh {
    // Sizes of the three lists.
    struct Offsets {
        int positions = 0;
        int textureVertices = 0;
        int faces = 0;
    };

    std::vector<Vec3> positions;
    std::vector<Vec3> textureVertices; // u, v, w
    std::vector<Face> faces;

    void Clear();
    Offsets GetSizes() const;

    // Whether every index of every face lies inside its list; a mesh without
    // texture vertices has none to check (its corners get u, v 0). Otherwise
    // false, with what is wrong in problem.
    bool Check(std::string& problem) const;
    // The corner's u, v (0, 0 without texture vertices); the mesh is checked.
    void GetUV(const Face& face, int corner, float& u, float& v) const;

    // The mesh block of the cache: int32 count and 12-byte positions, int32
    // count and 12-byte texture vertices, int32 count and 36-byte faces (the
    // corner colours as R, G, B, A), little-endian.
    void Write(BinaryDataWriter& out) const;
    // False when the counts do not fit the bytes that are left (a damaged
    // cache); the mesh then holds what was read.
    bool Read(BinaryData& in);

    // The model of an ASE file into the vertex buffer: from its cache when
    // one can be read, else from the text, writing the cache. Every mesh
    // block of the file adds its lists to those before it; its indices count
    // from the start of its own lists. A model whose indices leave their
    // lists is refused with a report.
    static void LoadAse(VertexBuffer& buffer, const std::string& fileName);
    static bool LoadBinary(Mesh& mesh, const std::string& cacheName);
    static bool SaveBinary(const Mesh& mesh, const std::string& cacheName);
};

} // namespace Render
