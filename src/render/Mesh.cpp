/*
 * Stores a triangle mesh's positions, texture vertices and faces, checks every face index against
 * those lists, and moves the mesh to and from a binary cache through BinaryData. LoadAse first
 * asks ModelCache for a cache. It accepts the cache only when Read consumes all of it and Check
 * passes; otherwise it walks the ASE text with AseReader, whose block stack drives ReadModelLine.
 * Each closed mesh block rebuilds the vertex buffer from the whole mesh read so far and rewrites
 * the cache, so later blocks append to the lists of earlier ones.
 */
#include "render/Mesh.h"

#include "Utilites/Assert.h"
#include "Utilites/BinaryData.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"
#include "render/AseReader.h"
#include "render/ModelCache.h"
#include "render/VertexBuffer.h"

namespace Render {

namespace {

// Three floats per position or texture vertex, the 12 bytes the cache layout gives them.
const int POSITION_BYTES = 12;
// Six int32 indices plus three four-byte colours per face, matching the static_assert on Face.
const int FACE_BYTES = 36;

// A count of records of the given size, read and held against the bytes left.
bool ReadCount(BinaryData& in, int recordBytes, int& count)
{
    // The count itself needs four bytes; without them nothing is read and count is left unchanged.
    if (!in.Holds(4)) {
        return false;
    }
    count = in.ReadInt();
    // The product is formed in long long so a large count cannot overflow int before the
    // comparison; for example, 1000 positions need 12000 bytes still unread.
    return in.Holds(static_cast<long long>(recordBytes) * count);
}

void WriteVectors(BinaryDataWriter& out, const std::vector<Vec3>& vectors)
{
    // The count comes first so that ReadVectors can size the list before reading its records.
    out.WriteInt(static_cast<int>(vectors.size()));
    for (const Vec3& v : vectors) {
        out.WriteFloat(v.x);
        out.WriteFloat(v.y);
        out.WriteFloat(v.z);
    }
}

bool ReadVectors(BinaryData& in, std::vector<Vec3>& vectors)
{
    int count = 0;
    if (!ReadCount(in, POSITION_BYTES, count)) {
        return false;
    }
    // Every element is then overwritten by the loop below, so nothing from earlier contents
    // survives.
    vectors.resize(static_cast<std::size_t>(count));
    for (Vec3& v : vectors) {
        v.x = in.ReadFloat();
        v.y = in.ReadFloat();
        v.z = in.ReadFloat();
    }
    return true;
}

// Negative indices are refused before the unsigned comparison, where they would otherwise wrap to
// huge values.
bool Inside(std::int32_t index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

// Produces text such as "face 3 names position 10 of 8" for Check's problem.
std::string Describe(std::size_t face, const char* what, std::int32_t index, std::size_t size)
{
    return "face " + Int::ToString(static_cast<int>(face)) + " names " + what + " " + Int::ToString(index) + " of " +
           Int::ToString(static_cast<int>(size));
}

// Serialises the mesh into a fresh writer whose bytes ModelCache then stores.
BinaryDataWriter Written(const Mesh& mesh)
{
    BinaryDataWriter out;
    mesh.Write(out);
    return out;
}

// A cache is taken only when it holds a whole, consistent mesh.
bool ReadChecked(BinaryData& in, Mesh& mesh)
{
    std::string problem;
    // Clearing first means a list that Read never reaches, because an earlier one failed, is empty
    // rather than left over from a previous attempt, such as the cache beside the model.
    mesh.Clear();
    // Check runs only after a complete Read; the problem text is dropped here because ReadFile
    // logs a refused cache as damaged.
    return mesh.Read(in) && mesh.Check(problem);
}

// The lines a model reads besides closing braces; false for the others.
bool ReadModelLine(AseReader& reader, Mesh& mesh, Mesh::Offsets& offsets)
{
    // The block on top of the reader's stack decides which lines are accepted; a false result on
    // an opening line makes LoadAse push ASE_SKIPPED.
    switch (reader.GetBlock()) {
    case ASE_TOP:
        if (!reader.LineStartsWith("*GEOMOBJECT")) {
            return false;
        }
        reader.Push(ASE_OBJECT);
        return true;
    case ASE_OBJECT:
        if (!reader.LineStartsWith("*MESH")) {
            return false;
        }
        // The sizes at the start of this mesh block become the offsets added to its entries, since
        // each block's indices count from its own lists.
        offsets = mesh.GetSizes();
        reader.Push(ASE_MESH);
        return true;
    case ASE_MESH:
        // Inside a mesh block only list headers are read; ReadListHeader decides which of them it
        // knows.
        return reader.ReadListHeader();
    case ASE_VERTICES:
    case ASE_FACES:
    case ASE_TEXTURE_VERTICES:
    case ASE_TEXTURE_FACES:
        // Entries of any of the four lists go into the mesh shifted by this block's offsets.
        return reader.ReadListEntry(mesh, offsets);
    default:
        return false;
    }
}

} // namespace

void Mesh::Clear()
{
    positions.clear();
    textureVertices.clear();
    faces.clear();
}

Mesh::Offsets Mesh::GetSizes() const
{
    Offsets sizes;
    sizes.positions = static_cast<int>(positions.size());
    sizes.textureVertices = static_cast<int>(textureVertices.size());
    sizes.faces = static_cast<int>(faces.size());
    return sizes;
}

bool Mesh::Check(std::string& problem) const
{
    // Returns at the first index outside its list, so problem names only that one.
    for (std::size_t i = 0; i < faces.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            if (!Inside(faces[i].Corner(k), positions.size())) {
                problem = Describe(i, "position", faces[i].Corner(k), positions.size());
                return false;
            }
            // Texture indices are checked only when texture vertices exist, matching GetUV, which
            // then returns 0, 0 without indexing.
            if (!textureVertices.empty() && !Inside(faces[i].TextureCorner(k), textureVertices.size())) {
                problem = Describe(i, "texture vertex", faces[i].TextureCorner(k), textureVertices.size());
                return false;
            }
        }
    }
    return true;
}

void Mesh::GetUV(const Face& face, int corner, float& u, float& v) const
{
    // Without texture vertices the texture indices were never checked, so they are not used.
    if (textureVertices.empty()) {
        u = v = 0.0f;
        return;
    }
    // Relies on Check having passed for this mesh; u and v are the x and y of the texture vertex,
    // and w is ignored.
    const Vec3& t = textureVertices[static_cast<std::size_t>(face.TextureCorner(corner))];
    u = t.x;
    v = t.y;
}

void Mesh::Write(BinaryDataWriter& out) const
{
    WriteVectors(out, positions);
    WriteVectors(out, textureVertices);
    // Faces are written field by field rather than as raw struct bytes: six ints, then four bytes
    // per colour, the same order Read uses.
    out.WriteInt(static_cast<int>(faces.size()));
    for (const Face& face : faces) {
        for (std::int32_t index : {face.a, face.b, face.c, face.ta, face.tb, face.tc}) {
            out.WriteInt(index);
        }
        for (const Color& color : face.colors) {
            out.WriteByte(color.r);
            out.WriteByte(color.g);
            out.WriteByte(color.b);
            out.WriteByte(color.a);
        }
    }
}

bool Mesh::Read(BinaryData& in)
{
    int count = 0;
    // Stops at the first list whose count does not fit; lists already read stay filled.
    if (!ReadVectors(in, positions) || !ReadVectors(in, textureVertices) || !ReadCount(in, FACE_BYTES, count)) {
        return false;
    }
    faces.resize(static_cast<std::size_t>(count));
    for (Face& face : faces) {
        for (std::int32_t* index : {&face.a, &face.b, &face.c, &face.ta, &face.tb, &face.tc}) {
            *index = in.ReadInt();
        }
        for (Color& color : face.colors) {
            color.r = in.ReadByte();
            color.g = in.ReadByte();
            color.b = in.ReadByte();
            color.a = in.ReadByte();
        }
    }
    return true;
}

bool Mesh::LoadBinary(Mesh& mesh, const std::string& cacheName)
{
    // ReadFile also requires the lambda to consume every byte, so trailing data refuses the cache.
    return ModelCache::ReadFile(cacheName, [&mesh](BinaryData& in) { return ReadChecked(in, mesh); });
}

bool Mesh::SaveBinary(const Mesh& mesh, const std::string& cacheName)
{
    return ModelCache::WriteFile(cacheName, Written(mesh));
}

// Each mesh block that ends builds the buffer from everything read so far
// and writes the cache again.
void Mesh::LoadAse(VertexBuffer& buffer, const std::string& fileName)
{
    Mesh mesh;
    // Load tries the cache beside the model, then the user cache; ReadChecked refuses partial or
    // inconsistent data.
    if (ModelCache::Load(fileName, [&mesh](BinaryData& in) { return ReadChecked(in, mesh); })) {
        buffer.BuildFromMesh(mesh);
        return;
    }
    // A refused cache may have left partial lists in the mesh.
    mesh.Clear();
    AseReader reader(fileName);
    if (!reader.IsOpen()) {
        LogError("Can not read model " + fileName);
        return;
    }
    Offsets offsets;
    while (reader.NextLine()) {
        if (reader.IsClosing()) {
            // Only the end of a mesh block completes a step; any other closing line just pops its
            // block.
            if (reader.Pop() != ASE_MESH) {
                continue;
            }
            // A problem the reader recorded, such as a malformed entry, is reported before Check
            // is even run.
            std::string problem = reader.GetProblem();
            if (!problem.empty() || !mesh.Check(problem)) {
                // The vertex count is set to zero so nothing of a refused model is drawn.
                buffer.SetVertexCount(0);
                ReportError(fileName + " - " + problem);
                return;
            }
            buffer.BuildFromMesh(mesh);
            // The cache is rewritten after every mesh block, so the last write holds all the
            // blocks.
            ModelCache::Save(fileName, Written(mesh));
            continue;
        }
        // An unread opening line pushes ASE_SKIPPED so that its closing line pops it and the stack
        // stays balanced; other unread lines are ignored.
        if (!ReadModelLine(reader, mesh, offsets) && reader.IsOpening()) {
            reader.Push(ASE_SKIPPED);
        }
    }
}

} // namespace Render
