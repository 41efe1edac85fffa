/*
 * Builds model file contents as strings. AseMeshBlock formats one mesh, AseObject wraps it with
 * optional animation frames and a rotation track, and AseFile puts the export's header blocks in
 * front. DatModel::Encode lays out the binary form through PutInt and PutFloat in little-endian
 * order, and Grid supplies meshes of any size whose vertex, face and texture lists agree.
 */
#pragma once

// Writers of model files for tests and benchmarks: ASE text as an exporter
// writes it (with the blocks a reader must skip), ".dat" files and a grid
// model of any size. Header-only, so that benchmarks can use it without the
// test main.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace model_files {

using Vector = std::array<float, 3>;
using Triangle = std::array<int, 3>;

// Face indices point into vertices and texture-face indices point into textureVertices; neither
// list is checked here, so a test can write bad indices on purpose.
struct AseMesh {
    std::vector<Vector> vertices;
    std::vector<Triangle> faces;
    std::vector<Vector> textureVertices;
    std::vector<Triangle> textureFaces;
    // One normal per face corner, in face order; none writes no normals.
    std::vector<Vector> normals;
};

struct RotationSample {
    Vector axis;
    float angle;
};

// Four decimals, so 1 becomes "1.0000" and 0.5 becomes "0.5000"; the float goes through double
// because snprintf takes its variadic floats as doubles.
inline std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.4f", static_cast<double>(value));
    return text;
}

inline std::string VectorText(const Vector& v) { return Number(v[0]) + "\t" + Number(v[1]) + "\t" + Number(v[2]); }

// "*MESH {" ... "}", indented by tabs as exporters do.
inline std::string AseMeshBlock(const AseMesh& mesh, const std::string& indent)
{
    const std::string in = indent + "\t", in2 = indent + "\t\t";
    std::string text = indent + "*MESH {\n" + in + "*TIMEVALUE 0\n";
    text += in + "*MESH_NUMVERTEX " + std::to_string(mesh.vertices.size()) + "\n";
    text += in + "*MESH_NUMFACES " + std::to_string(mesh.faces.size()) + "\n";
    text += in + "*MESH_VERTEX_LIST {\n";
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        text += in2 + "*MESH_VERTEX    " + std::to_string(i) + "\t" + VectorText(mesh.vertices[i]) + "\n";
    }
    text += in + "}\n" + in + "*MESH_FACE_LIST {\n";
    for (std::size_t i = 0; i < mesh.faces.size(); ++i) {
        const Triangle& f = mesh.faces[i];
        // The fields after C are the same fixed text on every face.
        text += in2 + "*MESH_FACE    " + std::to_string(i) + ":    A:    " + std::to_string(f[0]) + " B:    " +
                std::to_string(f[1]) + " C:    " + std::to_string(f[2]) +
                " AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING 1 \t*MESH_MTLID 0\n";
    }
    text += in + "}\n";
    // The texture section is written only when there are texture vertices; its face count is then
    // written even when textureFaces is empty.
    if (!mesh.textureVertices.empty()) {
        text += in + "*MESH_NUMTVERTEX " + std::to_string(mesh.textureVertices.size()) + "\n";
        text += in + "*MESH_TVERTLIST {\n";
        for (std::size_t i = 0; i < mesh.textureVertices.size(); ++i) {
            text += in2 + "*MESH_TVERT " + std::to_string(i) + "\t" + VectorText(mesh.textureVertices[i]) + "\n";
        }
        text += in + "}\n" + in + "*MESH_NUMTVFACES " + std::to_string(mesh.textureFaces.size()) + "\n";
        text += in + "*MESH_TFACELIST {\n";
        for (std::size_t i = 0; i < mesh.textureFaces.size(); ++i) {
            const Triangle& f = mesh.textureFaces[i];
            text += in2 + "*MESH_TFACE " + std::to_string(i) + "\t" + std::to_string(f[0]) + "\t" +
                    std::to_string(f[1]) + "\t" + std::to_string(f[2]) + "\n";
        }
        text += in + "}\n";
    }
    if (!mesh.normals.empty()) {
        text += in + "*MESH_NORMALS {\n";
        for (std::size_t i = 0; i < mesh.normals.size(); ++i) {
            // A face-normal line fixed at (0, 0, 1) comes before each group of three vertex
            // normals, so normals 0 to 2 belong to face 0 and normal 3 starts face 1.
            if (i % 3 == 0) {
                text += in2 + "*MESH_FACENORMAL " + std::to_string(i / 3) + "\t0.0000\t0.0000\t1.0000\n";
            }
            text += in2 + "\t*MESH_VERTEXNORMAL " + std::to_string(i) + "\t" + VectorText(mesh.normals[i]) + "\n";
        }
        text += in + "}\n";
    }
    return text + indent + "}\n";
}

// One object: its own mesh, optional animation frames and rotation samples.
// With rotationFirst the rotation track comes before the frames.
inline std::string AseObject(const AseMesh& mesh, const std::vector<AseMesh>& frames = {},
    const std::vector<RotationSample>& rotations = {}, bool rotationFirst = false)
{
    // Every object is named Object01 and gets the same one-row transform block.
    std::string text = "*GEOMOBJECT {\n\t*NODE_NAME \"Object01\"\n\t*NODE_TM {\n\t\t*NODE_NAME \"Object01\"\n"
                       "\t\t*TM_ROW0 1.0000\t0.0000\t0.0000\n\t}\n";
    text += AseMeshBlock(mesh, "\t");
    std::string animation;
    if (!frames.empty()) {
        animation += "\t*MESH_ANIMATION {\n";
        for (const AseMesh& frame : frames) {
            animation += AseMeshBlock(frame, "\t\t");
        }
        animation += "\t}\n";
    }
    std::string track;
    if (!rotations.empty()) {
        track += "\t*TM_ANIMATION {\n\t\t*NODE_NAME \"Object01\"\n\t\t*CONTROL_ROT_TRACK {\n";
        for (std::size_t i = 0; i < rotations.size(); ++i) {
            // Samples are 160 time units apart: 0, 160, 320 and so on.
            track += "\t\t\t*CONTROL_ROT_SAMPLE " + std::to_string(i * 160) + "\t" + VectorText(rotations[i].axis) +
                     "\t" + Number(rotations[i].angle) + "\n";
        }
        track += "\t\t}\n\t}\n";
    }
    // rotationFirst only swaps the order of the two blocks, for readers that must accept either
    // order.
    text += rotationFirst ? track + animation : animation + track;
    return text + "\t*PROP_MOTIONBLUR 0\n}\n";
}

// The header blocks an export starts with, nested blocks included.
inline std::string AseFile(const std::string& objects)
{
    return "*3DSMAX_ASCIIEXPORT\t200\n*COMMENT \"generated\"\n*SCENE {\n\t*SCENE_FILENAME \"model.max\"\n}\n"
           "*MATERIAL_LIST {\n\t*MATERIAL_COUNT 1\n\t*MATERIAL 0 {\n\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP \"a.png\"\n"
           "\t\t}\n\t}\n}\n" +
           objects;
}

// A flat grid of columns x rows squares, two triangles each, with texture
// vertices on the same grid.
inline AseMesh Grid(int columns, int rows)
{
    // Gives (columns+1)*(rows+1) vertices and 2*columns*rows faces; a 2 by 1 grid has 6 vertices
    // and 4 faces.
    AseMesh mesh;
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            mesh.vertices.push_back({static_cast<float>(i), static_cast<float>(j), 0.0f});
            // Texture coordinates run from 0 to 1 across the grid in each direction.
            mesh.textureVertices.push_back(
                {static_cast<float>(i) / columns, static_cast<float>(j) / rows, 0.0f});
        }
    }
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            // With columns 2, the square at i 0, j 0 has a 0, b 1, c 3 and d 4, which gives faces
            // {0,1,3} and {1,4,3}.
            int a = j * (columns + 1) + i;
            int b = a + 1, c = a + columns + 1, d = c + 1;
            mesh.faces.push_back({a, b, c});
            mesh.faces.push_back({b, d, c});
        }
    }
    // Texture vertices match the vertices one for one, so the face indices serve for both.
    mesh.textureFaces = mesh.faces;
    return mesh;
}

inline void PutInt(std::string& out, std::int32_t value)
{
    // Little-endian through an unsigned cast: 1 becomes 01 00 00 00 and -1 becomes FF FF FF FF.
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
    }
}

inline void PutFloat(std::string& out, float value)
{
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof value, "a float is 32 bits");
    // memcpy copies the float's bit pattern without an aliasing cast, and PutInt then writes it
    // like any int.
    std::memcpy(&bits, &value, sizeof bits);
    PutInt(out, static_cast<std::int32_t>(bits));
}

// A ".dat" model. The header counts can be given apart from the lists, for
// files that lie about their size.
struct DatModel {
    std::vector<Vector> positions;
    std::vector<Triangle> faces;
    // With texture coordinates (u, v) the texture section is written.
    std::vector<std::array<float, 2>> textureCoordinates;
    std::vector<Triangle> textureFaces;
    // When set, 36 filler bytes per face follow everything else.
    bool faceRecords = false;
    // Setting positionCount or faceCount writes that count in the header while the list as it
    // stands is still written.
    std::optional<std::int32_t> positionCount; // default: the list's size
    std::optional<std::int32_t> faceCount;

    // The layout is six floats of 1.5, then the ints 0, position count, face count, texture flag,
    // face-record flag and 0, then three floats per position, three ints per face, the optional
    // texture section and the optional face records.
    std::string Encode() const
    {
        std::string out;
        for (int i = 0; i < 6; ++i) {
            PutFloat(out, 1.5f);
        }
        PutInt(out, 0);
        PutInt(out, positionCount.value_or(static_cast<std::int32_t>(positions.size())));
        PutInt(out, faceCount.value_or(static_cast<std::int32_t>(faces.size())));
        PutInt(out, textureCoordinates.empty() ? 0 : 1);
        PutInt(out, faceRecords ? 1 : 0);
        PutInt(out, 0);
        for (const Vector& p : positions) {
            for (float value : p) {
                PutFloat(out, value);
            }
        }
        for (const Triangle& f : faces) {
            for (int index : f) {
                PutInt(out, index);
            }
        }
        if (!textureCoordinates.empty()) {
            // The coordinate count comes before the pairs; texture faces follow with no count of
            // their own.
            PutInt(out, static_cast<std::int32_t>(textureCoordinates.size()));
            for (const auto& t : textureCoordinates) {
                PutFloat(out, t[0]);
                PutFloat(out, t[1]);
            }
            for (const Triangle& f : textureFaces) {
                for (int index : f) {
                    PutInt(out, index);
                }
            }
        }
        if (faceRecords) {
            out.append(36 * faces.size(), '\x7F');
        }
        return out;
    }
};

} // namespace model_files
