// The binary form of the particle files ("pbi"): little-endian int32,
// IEEE single floats, one-byte bools and length-prefixed strings. The reader
// stops at the first failed read and never sizes anything by a count the
// rest of the file cannot hold.
#include "controls/EffectLibrary.h"

#include "Utilites/BinaryData.h"
#include "Utilites/Int.h"
#include "controls/CheckTexts.h"
#include "render/LoadScreen.h"

namespace {

const int SUPPORTED_VERSION = 1;

// The fewest bytes a record can take: a one-byte name (5), its count (4).
const int MIN_EFFECT_BYTES = 9;
// A particle system whose twelve parameters are the shortest curves (a name
// of one byte, the kind, the unused float and a key count of 0: 17 bytes).
const int MIN_PARAM_BYTES = 17;
const int MIN_SYSTEM_BYTES = 5 + 4 + 5 * 4 + 6 + 5 + 4 * 4 + 6 * 4 + 1 + 2 * 4 + 2 + PARAM_COUNT * MIN_PARAM_BYTES;
const int KEY_BYTES = 12;

float WholeDegreesToRadians(int degrees) { return static_cast<float>(degrees) * 6.2831855f / 360.0f; }

// No more records than the rest of the file can hold: a count read from a
// damaged file can neither loop for long nor size anything.
bool FitsRest(const BinaryData& data, int count, int recordBytes, const char* what)
{
    if (data.Holds(static_cast<long long>(count) * recordBytes)) {
        return true;
    }
    ReportError(std::string("Binary effects: ") + what + " " + Int::ToString(count) +
                " is more than the rest of the file holds");
    return false;
}

// A count of records: not negative, and within the file.
bool CheckCount(const BinaryData& data, int count, int recordBytes, const char* what)
{
    return VerifyAs(count >= 0, "size >= 0") && FitsRest(data, count, recordBytes, what);
}

bool ReadParam(BinaryData& data, ParticleParam& param)
{
    data.ReadString();
    int kind = data.ReadInt();
    if (data.HasFailed()) {
        return false;
    }
    if (kind == 0) {
        param.initial = data.ReadFloat();
        param.variation = data.ReadFloat();
        param.dInitial = data.ReadFloat();
        param.dVariation = data.ReadFloat();
        param.d2Initial = data.ReadFloat();
        param.d2Variation = data.ReadFloat();
        return !data.HasFailed();
    }
    data.ReadFloat();
    int keyCount = data.ReadInt();
    if (data.HasFailed()) {
        return false;
    }
    bool isLongEnough = VerifyAs(keyCount >= 2, "size >= 2");
    if (keyCount < 0 || !FitsRest(data, keyCount, KEY_BYTES, "key count")) {
        return false;
    }
    std::vector<ParticleParam::Key> keys;
    keys.reserve(static_cast<std::size_t>(keyCount));
    for (int i = 0; i < keyCount; ++i) {
        ParticleParam::Key key{0.0f, 0.0f, 0.0f, false};
        key.time = data.ReadFloat();
        key.initial = data.ReadFloat();
        key.variation = data.ReadFloat();
        keys.push_back(key);
    }
    // A curve of fewer than two keys has no shape: the parameter stays a
    // value parameter.
    if (isLongEnough) {
        param.isCurve = true;
        param.keys = std::move(keys);
    }
    return !data.HasFailed();
}

void ReadShape(BinaryData& data, ParticleSystem& system)
{
    float lineLength = data.ReadFloat();
    float rectWidth = data.ReadFloat();
    float rectHeight = data.ReadFloat();
    float radiusH = data.ReadFloat();
    float radiusV = data.ReadFloat();
    float thickness = data.ReadFloat();
    switch (system._emitterType) {
    case EMITTER_LINE:
        system._shapeSize1 = lineLength;
        break;
    case EMITTER_RECT:
        system._shapeSize1 = rectWidth;
        system._shapeSize2 = rectHeight;
        break;
    case EMITTER_ELLIPSE:
        system._shapeSize1 = radiusH;
        system._shapeSize2 = radiusV;
        system._shapeSize3 = thickness;
        break;
    default:
        break;
    }
}

} // namespace

bool ReadBinaryParticleSystem(BinaryData& data, ParticleSystem& system)
{
    data.ReadString();
    int count = data.ReadInt();
    system._lifeInitial = data.ReadFloat();
    system._lifeVariation = data.ReadFloat();
    system._startTime = data.ReadFloat();
    system._deadCountTime = data.ReadFloat();
    system._bornTime = data.ReadFloat();
    system._additive = data.ReadBool();
    system._linkedParticles = data.ReadBool();
    system._needStartDeadCounter = data.ReadBool();
    system._orientParticles = data.ReadBool();
    system._isVelocity = data.ReadBool();
    system._isEqual = data.ReadBool();
    std::string texture = data.ReadString();
    if (data.HasFailed()) {
        return false;
    }
    system.SetTexture(texture);
    int type = data.ReadInt();
    if (!data.HasFailed() && (type < EMITTER_POINT || type > EMITTER_ELLIPSE)) {
        ReportError("Unknown emitter type" + Int::ToString(type));
        type = EMITTER_POINT;
    }
    system._emitterType = type;
    system._emitterAngle = WholeDegreesToRadians(data.ReadInt());
    system._emitterRange = WholeDegreesToRadians(data.ReadInt());
    system._emitterOrientation = WholeDegreesToRadians(data.ReadInt());
    ReadShape(data, system);
    system._isAnimation = data.ReadBool();
    system._frameWidth = data.ReadInt();
    system._frameHeight = data.ReadInt();
    system._isScaledNonproportional = data.ReadBool();
    system._isEqualCreateTime = data.ReadBool();
    if (data.HasFailed()) {
        return false;
    }
    for (ParticleParam& param : system._params) {
        if (!ReadParam(data, param)) {
            return false;
        }
    }
    system.SetParticleCount(count);
    return true;
}

void EffectLibrary::LoadBinaryEffects(const std::string& fileName)
{
    BinaryData data;
    if (!data.LoadFile(fileName)) {
        ReportError("Cannot find file \"" + fileName + "\"");
        return;
    }
    int version = data.ReadInt();
    if (data.HasFailed()) {
        return;
    }
    if (version != SUPPORTED_VERSION) {
        ReportError("Unsupported binary effects version: " + Int::ToString(version));
        return;
    }
    int effectCount = data.ReadInt();
    if (data.HasFailed() || !CheckCount(data, effectCount, MIN_EFFECT_BYTES, "effect count")) {
        return;
    }
    for (int i = 0; i < effectCount; ++i) {
        if (!ReadBinaryEffect(data)) {
            return;
        }
    }
}

bool EffectLibrary::ReadBinaryEffect(BinaryData& data)
{
    std::string name = data.ReadString();
    int systemCount = data.ReadInt();
    if (data.HasFailed() || !CheckCount(data, systemCount, MIN_SYSTEM_BYTES, "particle system count")) {
        return false;
    }
    ParticleEffect& effect = EffectNamed(name);
    for (int i = 0; i < systemCount; ++i) {
        ParticleSystem system;
        if (!ReadBinaryParticleSystem(data, system)) {
            return false;
        }
        effect.GetSystems().push_back(std::move(system));
        Core::UpdateLoadScreen();
    }
    return true;
}
