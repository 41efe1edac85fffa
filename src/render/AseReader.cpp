#include "render/AseReader.h"

#include "Utilites/FileUtils.h"
#include "Utilites/Float.h"
#include "Utilites/Int.h"
#include "Utilites/String.h"

#include <cstring>

namespace Render {

namespace {

// An index of a later mesh block moved behind the lists before it; a
// negative one stays negative and a huge one stays out of range, so that
// the check of the mesh refuses both.
std::int32_t Shifted(int index, int offset)
{
    long long shifted = index < 0 ? index : static_cast<long long>(index) + offset;
    return shifted > Int::MAX_VALUE ? Int::MAX_VALUE : static_cast<std::int32_t>(shifted);
}

} // namespace

AseReader::AseReader(const std::string& fileName) : _file(utils::ResolvePath(fileName), std::ios::binary) {}

bool AseReader::NextLine()
{
    if (!std::getline(_file, _line)) {
        return false;
    }
    std::size_t first = _line.find_first_not_of(" \t");
    _line.erase(0, first == std::string::npos ? _line.size() : first);
    if (!_line.empty() && _line.back() == '\r') {
        _line.pop_back();
    }
    return true;
}

bool AseReader::LineStartsWith(const char* head) const
{
    return _line.compare(0, std::strlen(head), head) == 0;
}

bool AseReader::IsOpening() const
{
    std::size_t last = _line.find_last_not_of(" \t");
    return last != std::string::npos && _line[last] == '{';
}

int AseReader::Pop()
{
    if (_blocks.empty()) {
        return ASE_TOP;
    }
    int block = _blocks.back();
    _blocks.pop_back();
    return block;
}

bool AseReader::ReadListHeader()
{
    static const struct {
        const char* head;
        AseBlock block;
    } headers[] = {{"*MESH_VERTEX_LIST", ASE_VERTICES}, {"*MESH_FACE_LIST", ASE_FACES},
        {"*MESH_TVERTLIST", ASE_TEXTURE_VERTICES}, {"*MESH_TFACELIST", ASE_TEXTURE_FACES},
        {"*MESH_NORMALS", ASE_NORMALS}};
    for (const auto& header : headers) {
        if (LineStartsWith(header.head)) {
            Push(header.block);
            return true;
        }
    }
    return false;
}

int AseReader::ReadIndexAndFloats(float* values, int count)
{
    std::string text = _line;
    String::SkipToNumber(text);
    const char* at = text.c_str();
    int index = utils::ParseInt(at, &at);
    for (int k = 0; k < count; ++k) {
        values[k] = utils::ParseFloat(at, &at);
    }
    return index;
}

// Face lines give their three indices after labels ("0: A: 4 B: 5 C: 6"):
// each is found by skipping the number before it and then up to the next.
bool AseReader::ReadListEntry(Mesh& mesh, const Mesh::Offsets& offsets)
{
    switch (GetBlock()) {
    case ASE_VERTICES:
    case ASE_TEXTURE_VERTICES: {
        bool positions = GetBlock() == ASE_VERTICES;
        if (!LineStartsWith(positions ? "*MESH_VERTEX" : "*MESH_TVERT")) {
            return false;
        }
        float v[3];
        ReadIndexAndFloats(v, 3);
        (positions ? mesh.positions : mesh.textureVertices).push_back(Vec3(v[0], v[1], v[2]));
        return true;
    }
    case ASE_FACES:
    case ASE_TEXTURE_FACES: {
        bool faces = GetBlock() == ASE_FACES;
        if (!LineStartsWith(faces ? "*MESH_FACE" : "*MESH_TFACE")) {
            return false;
        }
        std::string text = _line;
        String::SkipToNumber(text);
        int indices[3];
        int faceIndex = faces ? 0 : utils::StringToInt(text);
        for (int& index : indices) {
            String::SkipNumber(text);
            String::SkipToNumber(text);
            index = utils::StringToInt(text);
        }
        if (faces) {
            Face face;
            face.a = Shifted(indices[0], offsets.positions);
            face.b = Shifted(indices[1], offsets.positions);
            face.c = Shifted(indices[2], offsets.positions);
            mesh.faces.push_back(face);
            return true;
        }
        // A texture face names the face it belongs to; one outside the list
        // has nothing to set.
        std::size_t target = static_cast<std::size_t>(faceIndex) + static_cast<std::size_t>(offsets.faces);
        if (faceIndex < 0 || target >= mesh.faces.size()) {
            if (_problem.empty()) {
                _problem = "texture face " + Int::ToString(faceIndex) + " names no face";
            }
            return true;
        }
        Face& face = mesh.faces[target];
        face.ta = Shifted(indices[0], offsets.textureVertices);
        face.tb = Shifted(indices[1], offsets.textureVertices);
        face.tc = Shifted(indices[2], offsets.textureVertices);
        return true;
    }
    default:
        return false;
    }
}

} // namespace Render
