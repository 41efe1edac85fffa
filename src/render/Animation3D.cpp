/*
 * Loads a mesh animation from ASE text or from its binary cache, lighting each face corner from
 * its vertex normal while the text is read, and blends two neighbouring frames into a vertex
 * buffer for drawing. TextReading walks the lines with the AseReader block stack. It stores the
 * object's own mesh in _baseMesh and appends each accepted animation mesh to _frames. Rotation
 * samples read earlier turn the normals back before they are lit. LoadAse tries the cache first
 * and writes one after a text read. SizeVertexBuffer must run before Blend, so the buffer holds
 * three vertices per face of the first frame.
 */
#include "render/Animation3D.h"

#include "Utilites/Assert.h"
#include "Utilites/BinaryData.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "render/AseReader.h"
#include "render/ModelCache.h"
#include "xml/XmlElement.h"

namespace Render {

namespace {

// LightCorner blends from this grey to LIT_FACING as the normal turns towards the light.
const Color LIT_AT_RIGHT_ANGLE(120, 120, 120, 255);
const Color LIT_FACING(255, 255, 255, 255);
// A cache's mesh block holds at least its three counts.
const long long MESH_BLOCK_MIN_BYTES = 12;
// A sample in the cache is its int flag plus four floats, the layout Write uses; the light is
// three floats.
const long long SAMPLE_BYTES = 20;
const long long LIGHT_BYTES = 12;

// Linear blend per axis, e.g. a.x 2, b.x 6, t 0.25 gives 3.
Vec3 Blended(const Vec3& a, const Vec3& b, float t)
{
    return Vec3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

} // namespace

// The state of reading one ASE text: the mesh being read, whether it is the
// object's own mesh, and the face corner the next vertex normal lights.
class Animation3D::TextReading {
public:
    // The file name is kept for the reports of refused frames.
    TextReading(Animation3D& animation, const std::string& fileName) : _animation(animation), _fileName(fileName) {}

    // Reads every line; false when the file cannot be opened.
    bool Run()
    {
        AseReader reader(_fileName);
        if (!reader.IsOpen()) {
            return false;
        }
        // A closing line pops its block, and only a closed mesh block is finished. An unread line
        // that opens a block pushes ASE_SKIPPED, so the braces inside it stay balanced until its
        // own closing brace pops it.
        while (reader.NextLine()) {
            if (reader.IsClosing()) {
                if (reader.Pop() == ASE_MESH) {
                    FinishMesh();
                }
            } else if (!ReadLine(reader) && reader.IsOpening()) {
                reader.Push(ASE_SKIPPED);
            }
        }
        return true;
    }

private:
    // Returns false for any line it does not take, which lets Run skip blocks it does not know.
    bool ReadLine(AseReader& reader)
    {
        switch (reader.GetBlock()) {
        case ASE_TOP:
            return Open(reader, "*GEOMOBJECT", ASE_OBJECT);
        case ASE_OBJECT:
            // The trailing space keeps "*MESH_ANIMATION" from matching here; that line falls
            // through to the Open below instead.
            if (reader.LineStartsWith("*MESH ")) {
                StartMesh(true);
                reader.Push(ASE_MESH);
                return true;
            }
            return Open(reader, "*MESH_ANIMATION", ASE_MESH_ANIMATION) ||
                   Open(reader, "*TM_ANIMATION", ASE_TM_ANIMATION);
        case ASE_TM_ANIMATION:
            return Open(reader, "*CONTROL_ROT_TRACK", ASE_ROTATION_TRACK);
        case ASE_ROTATION_TRACK:
            return ReadRotationSample(reader);
        case ASE_MESH_ANIMATION:
            if (!reader.LineStartsWith("*MESH")) {
                return false;
            }
            StartMesh(false);
            reader.Push(ASE_MESH);
            return true;
        case ASE_MESH:
            if (!reader.ReadListHeader()) {
                return false;
            }
            // Every list header restarts the corner count, so the normals that follow the face
            // list light faces from 0.
            _face = _corner = 0;
            return true;
        case ASE_NORMALS:
            return ReadVertexNormal(reader);
        default:
            // Opening lines are refused here so that Run pushes them as skipped blocks.
            return !reader.IsOpening() && reader.ReadListEntry(_mesh, Mesh::Offsets());
        }
    }

    static bool Open(AseReader& reader, const char* head, AseBlock block)
    {
        if (!reader.LineStartsWith(head)) {
            return false;
        }
        reader.Push(block);
        return true;
    }

    void StartMesh(bool isBase)
    {
        _mesh.Clear();
        _isBase = isBase;
    }

    // The object's own mesh is kept without checks; animation meshes are added only when
    // AcceptFrame agrees.
    void FinishMesh()
    {
        if (_isBase) {
            _animation._baseMesh = _mesh;
            _isBase = false;
        } else if (_animation.AcceptFrame(_mesh, _fileName)) {
            _animation._frames.push_back(_mesh);
        }
    }

    // The sample's index is read and dropped. Samples are appended after the placeholder LoadAse
    // puts first, so the first sample read sits at index 1.
    bool ReadRotationSample(AseReader& reader)
    {
        if (!reader.LineStartsWith("*CONTROL_ROT_SAMPLE")) {
            return false;
        }
        float values[4];
        reader.ReadIndexAndFloats(values, 4);
        RotationSample sample;
        sample.flag = 1;
        sample.axis = Vec3(values[0], values[1], values[2]);
        sample.angle = values[3];
        _animation._rotationTrack.push_back(sample);
        return true;
    }

    // The normal is turned back by the rotation samples up to the number of
    // frames read before this mesh (the object's own mesh is not turned),
    // then lights the next corner; normals come three per face in face order.
    bool ReadVertexNormal(AseReader& reader)
    {
        if (!reader.LineStartsWith("*MESH_VERTEXNORMAL")) {
            return false;
        }
        float values[3];
        reader.ReadIndexAndFloats(values, 3);
        Vec3 normal(values[0], values[1], values[2]);
        const std::vector<RotationSample>& track = _animation._rotationTrack;
        // With k frames already read, samples 0 to k are undone in track order. For example, the
        // third frame (k = 2) undoes samples 1 and 2, and the placeholder is skipped by its flag
        // of 0. The base mesh only reaches the placeholder, so it is not turned.
        std::size_t last = _isBase ? 0 : _animation._frames.size();
        for (std::size_t i = 0; i <= last && i < track.size(); ++i) {
            if (track[i].flag == 1) {
                normal = Vec3::RotateAboutAxis(normal, track[i].axis, -track[i].angle);
            }
        }
        // Normals beyond the faces light nothing.
        if (static_cast<std::size_t>(_face) < _mesh.faces.size()) {
            _mesh.faces[static_cast<std::size_t>(_face)].colors[_corner] =
                LightCorner(normal, _animation._lightDirection);
        }
        // Three normals fill one face, then the next face starts.
        if (++_corner == 3) {
            _corner = 0;
            ++_face;
        }
        return true;
    }

    Animation3D& _animation;
    std::string _fileName;
    Mesh _mesh;
    bool _isBase = false;
    int _face = 0;
    int _corner = 0;
};

// The light is set before Load, so a text read lights with +z; a cache read replaces it with the
// stored direction.
Animation3D::Animation3D(WeakPointer<XmlElement> element) : _lightDirection(0.0f, 0.0f, 1.0f)
{
    Load(element->GetAttributeValue("path"));
}

Animation3D::Animation3D(const std::string& fileName) : _lightDirection(0.0f, 0.0f, 1.0f) { Load(fileName); }

HardPointer<Animation3D> Animation3D::CreateFromElement(WeakPointer<XmlElement> element)
{
    return HardPointer<Animation3D>(new Animation3D(element));
}

HardPointer<Animation3D> Animation3D::Create(const std::string& fileName)
{
    return HardPointer<Animation3D>(new Animation3D(fileName));
}

void Animation3D::Load(const std::string& fileName)
{
    // "a.BIN" or a name without a dot fails the check, and nothing is loaded.
    std::size_t dot = fileName.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
    if (extension == "bin" || extension == "ase" || extension == "ASE") {
        LoadAse(fileName);
    } else {
        Assert(false);
    }
}

void Animation3D::LoadAse(const std::string& fileName)
{
    // A cache that Read accepts skips the text entirely.
    if (ModelCache::Load(fileName, [this](BinaryData& in) { return Read(in); })) {
        SizeVertexBuffer();
        return;
    }
    // The placeholder sample at index 0 lines the track up with the frame numbers that
    // ReadVertexNormal counts.
    _frames.clear();
    _baseMesh.Clear();
    _rotationTrack.assign(1, RotationSample());
    if (!TextReading(*this, fileName).Run()) {
        LogError("Can not read animation " + fileName);
        return;
    }
    // A file without mesh animation plays its own mesh as a single frame. With no frames yet,
    // AcceptFrame only runs the mesh's own check.
    if (_frames.empty() && AcceptFrame(_baseMesh, fileName)) {
        _frames.push_back(_baseMesh);
    }
    // The cache is written even when no frame was accepted; it then holds a frame count of 0.
    SizeVertexBuffer();
    BinaryDataWriter out;
    Write(out);
    ModelCache::Save(fileName, out);
}

// The first frame is only checked by Check; each later frame must also match its vertex and face
// counts.
bool Animation3D::AcceptFrame(const Mesh& frame, const std::string& fileName) const
{
    std::string problem;
    if (!_frames.empty() && (frame.positions.size() != _frames[0].positions.size() ||
                                frame.faces.size() != _frames[0].faces.size())) {
        problem = "frame " + Int::ToString(static_cast<int>(_frames.size())) + " has " +
                  Int::ToString(static_cast<int>(frame.positions.size())) + " vertices and " +
                  Int::ToString(static_cast<int>(frame.faces.size())) + " faces, the first frame " +
                  Int::ToString(static_cast<int>(_frames[0].positions.size())) + " and " +
                  Int::ToString(static_cast<int>(_frames[0].faces.size()));
    } else if (frame.Check(problem)) {
        return true;
    }
    ReportError(fileName + " - " + problem);
    return false;
}

void Animation3D::SizeVertexBuffer()
{
    // Faces of the first frame times three; Read and AcceptFrame keep every frame at that face
    // count.
    _vertexBuffer.SetVertexCount(_frames.empty() ? 0 : static_cast<int>(_frames[0].faces.size() * 3));
}

bool Animation3D::LoadBinary(const std::string& cacheName)
{
    if (!ModelCache::ReadFile(cacheName, [this](BinaryData& in) { return Read(in); })) {
        return false;
    }
    SizeVertexBuffer();
    return true;
}

bool Animation3D::SaveBinary(const std::string& cacheName) const
{
    BinaryDataWriter out;
    Write(out);
    return ModelCache::WriteFile(cacheName, out);
}

// Read must take the fields in this same order: frame count, frames, sample count, samples, light.
void Animation3D::Write(BinaryDataWriter& out) const
{
    out.WriteInt(static_cast<int>(_frames.size()));
    for (const Mesh& frame : _frames) {
        frame.Write(out);
    }
    out.WriteInt(static_cast<int>(_rotationTrack.size()));
    for (const RotationSample& sample : _rotationTrack) {
        out.WriteInt(sample.flag);
        out.WriteFloat(sample.axis.x);
        out.WriteFloat(sample.axis.y);
        out.WriteFloat(sample.axis.z);
        out.WriteFloat(sample.angle);
    }
    out.WriteFloat(_lightDirection.x);
    out.WriteFloat(_lightDirection.y);
    out.WriteFloat(_lightDirection.z);
}

// A cache is taken only whole, with frames that could have been read from
// the text; nothing of the animation changes otherwise.
bool Animation3D::Read(BinaryData& in)
{
    // Each count is bounded by the bytes left before anything is allocated. For example, 1000
    // frames need at least 12000 more bytes.
    if (!in.Holds(4)) {
        return false;
    }
    const int frameCount = in.ReadInt();
    if (!in.Holds(MESH_BLOCK_MIN_BYTES * frameCount)) {
        return false;
    }
    std::vector<Mesh> frames(static_cast<std::size_t>(frameCount));
    std::string problem;
    for (Mesh& frame : frames) {
        // The first frame is compared with itself, so only its check can refuse it.
        if (!frame.Read(in) || !frame.Check(problem) || frame.positions.size() != frames[0].positions.size() ||
            frame.faces.size() != frames[0].faces.size()) {
            return false;
        }
    }
    if (!in.Holds(4)) {
        return false;
    }
    const int sampleCount = in.ReadInt();
    // The light's 12 bytes are included, so a cache that ends after the samples is refused.
    if (!in.Holds(SAMPLE_BYTES * sampleCount + LIGHT_BYTES)) {
        return false;
    }
    std::vector<RotationSample> track(static_cast<std::size_t>(sampleCount));
    for (RotationSample& sample : track) {
        sample.flag = in.ReadInt();
        sample.axis.x = in.ReadFloat();
        sample.axis.y = in.ReadFloat();
        sample.axis.z = in.ReadFloat();
        sample.angle = in.ReadFloat();
    }
    Vec3 light;
    light.x = in.ReadFloat();
    light.y = in.ReadFloat();
    light.z = in.ReadFloat();
    // Trailing bytes make the whole cache unusable.
    if (in.Holds(1)) {
        return false;
    }
    // Members change only here, after every check has passed.
    _lightDirection = light;
    _frames.swap(frames);
    _rotationTrack.swap(track);
    return true;
}

Color Animation3D::LightCorner(const Vec3& normal, const Vec3& lightDirection)
{
    // A positive d blends grey to white; d 0.5 gives a colour halfway between 120 and 255.
    float d = normal.Dot(lightDirection);
    if (d <= 0.0f) {
        return LIT_FACING;
    }
    // Normals longer than 1 would step past white.
    return Color::Lerp(LIT_AT_RIGHT_ANGLE, LIT_FACING, Math::min(d, 1.0f));
}

void Animation3D::Blend(float t)
{
    if (_frames.empty()) {
        return;
    }
    Assert(0.0f <= t && t <= 1.0f);
    t = Math::clamp01(t);
    const std::size_t n = _frames.size();
    // Scales t over the frame gaps. For example, 5 frames and t 0.6 give f 2.4, so frames 2 and 3
    // are blended at 0.4.
    const float f = static_cast<float>(n - 1) * t;
    const std::size_t c = static_cast<std::size_t>(f);
    const float blend = f - static_cast<float>(c);
    const Mesh& a = _frames[c];
    // At t 1, c is the last frame and the modulo wraps b to frame 0, but blend is 0, so only the
    // last frame shows.
    const Mesh& b = _frames[(c + 1) % n];
    std::vector<platform::gfx::Vertex>& vertices = _vertexBuffer._vertices;
    std::size_t cursor = 0;
    // The cursor check keeps writes inside the buffer, and faces of b share index i because every
    // frame has the same face count.
    for (std::size_t i = 0; i < a.faces.size() && cursor + 3 <= vertices.size(); ++i) {
        const Face& faceA = a.faces[i];
        const Face& faceB = b.faces[i];
        for (int k = 0; k < 3; ++k) {
            Vec3 p = Blended(a.positions[static_cast<std::size_t>(faceA.Corner(k))],
                b.positions[static_cast<std::size_t>(faceB.Corner(k))], blend);
            float ua, va, ub, vb;
            a.GetUV(faceA, k, ua, va);
            b.GetUV(faceB, k, ub, vb);
            Color color = Color::Lerp(faceA.colors[k], faceB.colors[k], blend);
            // The blended colour is packed as ARGB, and the texture coordinates are blended with
            // the same weight.
            vertices[cursor++] = platform::gfx::Vertex{p.x, p.y, p.z,
                platform::gfx::MakeArgb(color.a, color.r, color.g, color.b), ua + (ub - ua) * blend,
                va + (vb - va) * blend};
        }
    }
}

void Animation3D::Draw(float t)
{
    // Blend writes the memory copy, which Fill passes to the buffer before it is drawn.
    Blend(t);
    _vertexBuffer.Fill();
    _vertexBuffer.Draw();
}

} // namespace Render
