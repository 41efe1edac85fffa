#pragma once

#include "render/Mesh.h"

#include <fstream>
#include <string>
#include <vector>

namespace Render {

// The blocks of ASE text that models and 3D animations read. The current
// block is the top of a stack of open blocks; 0 (ASE_TOP) when none is open.
enum AseBlock {
    ASE_TOP = 0,
    ASE_OBJECT = 1,         // *GEOMOBJECT
    ASE_TM_ANIMATION = 2,   // *TM_ANIMATION
    ASE_ROTATION_TRACK = 3, // *CONTROL_ROT_TRACK
    ASE_MESH_ANIMATION = 4, // *MESH_ANIMATION
    ASE_MESH = 5,           // *MESH
    ASE_VERTICES = 6,       // *MESH_VERTEX_LIST
    ASE_FACES = 7,          // *MESH_FACE_LIST
    ASE_TEXTURE_VERTICES = 8, // *MESH_TVERTLIST
    ASE_TEXTURE_FACES = 9,  // *MESH_TFACELIST
    ASE_NORMALS = 10,       // *MESH_NORMALS
    ASE_SKIPPED = 11,       // any other block, read up to its closing brace
};

// Reads ASE text line by line with the stack of open blocks, and the lines
// that models and animations read alike: the list headers of a mesh block
// and the entries of its four lists. Lines lose their leading blanks and
// tabs and their line end (LF or CR LF). Numbers missing from a line read as
// 0; indices are checked when the mesh is built.
class AseReader {
public:
    explicit AseReader(const std::string& fileName);
    bool IsOpen() const { return _file.is_open(); }

    // The next line; false at the end of the file.
    bool NextLine();
    const std::string& GetLine() const { return _line; }
    bool LineStartsWith(const char* head) const;
    // A line that closes the current block / opens one.
    bool IsClosing() const { return !_line.empty() && _line[0] == '}'; }
    bool IsOpening() const;

    int GetBlock() const { return _blocks.empty() ? ASE_TOP : _blocks.back(); }
    void Push(int block) { _blocks.push_back(block); }
    // The block closed, or ASE_TOP when none was open.
    int Pop();

    // In a mesh block: a list header opens its list; false for other lines.
    bool ReadListHeader();
    // In a list block: an entry of the list, added to the mesh; false for
    // other lines. Indices are moved by the offsets: the sizes of the mesh's
    // lists when the mesh block began, for files whose mesh blocks share one
    // mesh.
    bool ReadListEntry(Mesh& mesh, const Mesh::Offsets& offsets);

    // Numbers of the current line, from the first one on: skips to the first
    // number, then reads an int and count floats.
    int ReadIndexAndFloats(float* values, int count);

    // What made a list entry unusable (a texture face naming no face);
    // empty while every entry was taken.
    const std::string& GetProblem() const { return _problem; }

private:

    std::ifstream _file;
    std::string _line;
    std::vector<int> _blocks;
    std::string _problem;
};

} // namespace Render
