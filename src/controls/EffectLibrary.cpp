/*
 * Fills one process-wide library with named particle systems and named effects read from XML.
 * LoadParticleSystems adds named systems. LoadEffects prefers a binary file of the same stem with
 * the extension "pbi", and otherwise reads each effect either with its systems written inline or,
 * in the reference form, as copies of systems already in the library. Every reader changes only
 * the fields whose attributes are present, so anything a file leaves out keeps the value already
 * in the system. Lookups of a missing name show an error box and then insert an empty entry.
 */
#include "controls/EffectLibrary.h"

#include "Utilites/FileUtils.h"
#include "Utilites/Float.h"
#include "Utilites/HostServices.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"
#include "controls/CheckTexts.h"
#include "controls/ParticleTextures.h"
#include "controls/XmlFiles.h"
#include "platform/MessageBox.h"
#include "render/LoadScreen.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

namespace {

// Degrees of the files to radians, with the full turn as the files' readers
// have always taken it.
float ToRadians(float degrees) { return degrees * 6.2831855f / 360.0f; }

// A flag of the particle files: "true" or "1"; any other text is false.
void ReadFlag(const XmlElement& xe, const char* name, bool& value)
{
    if (xe.HasAttribute(name)) {
        std::string text = xe.GetAttributeValue(name);
        value = text == "true" || text == "1";
    }
}

void ReadFloat(const XmlElement& xe, const char* name, float& value)
{
    if (xe.HasAttribute(name)) {
        // A missing attribute keeps the current value.
        value = utils::StringToFloat(xe.GetAttributeValue(name));
    }
}

void ReadInt(const XmlElement& xe, const char* name, int& value)
{
    if (xe.HasAttribute(name)) {
        value = utils::StringToInt(xe.GetAttributeValue(name));
    }
}

void ReadAngle(const XmlElement& xe, const char* name, float& value)
{
    // For example, 90 becomes about 1.5708.
    if (xe.HasAttribute(name)) {
        value = ToRadians(utils::StringToFloat(xe.GetAttributeValue(name)));
    }
}

// An empty or unknown text gives a point emitter.
int ReadEmitterType(const std::string& text)
{
    if (text == "ellipse") {
        return EMITTER_ELLIPSE;
    }
    if (text == "line") {
        return EMITTER_LINE;
    }
    if (text == "rect") {
        return EMITTER_RECT;
    }
    return EMITTER_POINT;
}

void ReadShape(const XmlElement& xe, ParticleSystem& system)
{
    // Only the sizes of the chosen emitter type are read, so the emitter type must be read before
    // this.
    switch (system._emitterType) {
    case EMITTER_ELLIPSE:
        ReadFloat(xe, "ellipseRHor", system._shapeSize1);
        ReadFloat(xe, "ellipseRVert", system._shapeSize2);
        ReadFloat(xe, "ellipseThickness", system._shapeSize3);
        break;
    case EMITTER_LINE:
        ReadFloat(xe, "lineLength", system._shapeSize1);
        break;
    case EMITTER_RECT:
        ReadFloat(xe, "rectWidth", system._shapeSize1);
        ReadFloat(xe, "rectHeight", system._shapeSize2);
        break;
    default:
        break;
    }
}

// The keys of a "spline" element, appended to those the parameter holds. A
// key attribute that is missing keeps its value from the previous key; the
// first key gives all of its own. Without a "time" on the first key, n keys
// are spread evenly: i / (n - 1).
void ReadCurveKeys(const XmlElement& spline, ParticleParam& param)
{
    // The keys are counted first because the even spread needs the total.
    int count = 0;
    for (WeakPointer<XmlElement> key = spline.GetChildElement("key"); key != NULL; key = key->GetNextElement("key")) {
        ++count;
    }
    WeakPointer<XmlElement> first = spline.GetChildElement("key");
    // Whether keys are timed is decided by the first key alone; a later key without a time keeps
    // the previous key's time.
    bool isTimed = first != NULL && first->HasAttribute("time");
    ParticleParam::Key previous{0.0f, 0.0f, 0.0f, false};
    int i = 0;
    for (WeakPointer<XmlElement> key = first; key != NULL; key = key->GetNextElement("key"), ++i) {
        ParticleParam::Key read = previous;
        if (i == 0) {
            read.initial = key->GetFloatAttribute("initial");
            read.variation = key->GetFloatAttribute("variation");
            read.offset = false;
        } else {
            ReadFloat(*key, "initial", read.initial);
            ReadFloat(*key, "variation", read.variation);
        }
        // A missing offset keeps the previous key's value, which is false on the first key.
        ReadFlag(*key, "offset", read.offset);
        if (isTimed) {
            ReadFloat(*key, "time", read.time);
        } else {
            // One key has no spread; the curve is refused as too short anyway.
            read.time = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        }
        param.keys.push_back(read);
        previous = read;
    }
    // A spline element marks the parameter as a curve even when it has no keys; since keys are
    // appended, a parameter listed twice collects the keys of both.
    param.isCurve = true;
}

void ReadParam(const XmlElement& paramXml, ParticleParam& param)
{
    ReadFloat(paramXml, "initial", param.initial);
    ReadFloat(paramXml, "variation", param.variation);
    ReadFloat(paramXml, "d", param.dInitial);
    ReadFloat(paramXml, "dVariation", param.dVariation);
    ReadFloat(paramXml, "d2", param.d2Initial);
    ReadFloat(paramXml, "d2Variation", param.d2Variation);
    WeakPointer<XmlElement> spline = paramXml.GetChildElement("spline");
    if (spline != NULL) {
        ReadCurveKeys(*spline, param);
    }
}

void ReadParams(const XmlElement& xe, ParticleSystem& system)
{
    for (WeakPointer<XmlElement> paramXml = xe.GetChildElement("Param"); paramXml != NULL;
         paramXml = paramXml->GetNextElement("Param")) {
        std::string name = paramXml->GetAttributeValue("name");
        int index = FindParticleParam(name);
        // An unknown name is reported and skipped, and the remaining parameters are still read.
        if (index < 0) {
            ReportError("Unknown particle parameter '" + name + "'");
            continue;
        }
        ReadParam(*paramXml, system._params[index]);
    }
    // Every parameter's curve is finished once all Param elements are read, including parameters
    // that the file never mentions.
    for (ParticleParam& param : system._params) {
        param.FinishCurve();
    }
}

void CheckFrameSizes(const ParticleSystem& system, int width, int height)
{
    // Only an animated system that has a picture is checked.
    if (!system._isAnimation || !system.HasPicture()) {
        return;
    }
    VerifyAs(1 <= system._frameWidth && system._frameWidth <= width,
        "1 <= _frameWidth && _frameWidth <= _tex.image.width");
    VerifyAs(1 <= system._frameHeight && system._frameHeight <= height,
        "1 <= _frameHeight && _frameHeight <= _tex.image.height");
}

void ShowError(const std::string& text, bool alsoLog)
{
    // The box is shown first; the log entry is written only when asked for.
    Core::ShowMessageBox(text, "Error!", platform::MB_OK | platform::MB_ICONERROR);
    if (alsoLog) {
        LogError(text);
    }
}

} // namespace

void ReadParticleSystem(const WeakPointer<XmlElement>& element, ParticleSystem& system)
{
    const XmlElement* found = element.Get();
    if (found == nullptr) {
        return;
    }
    const XmlElement& xe = *found;
    if (xe.HasAttribute("texture")) {
        std::string texture = xe.GetAttributeValue("texture");
        // An empty texture attribute keeps the current texture.
        if (!texture.empty()) {
            system.SetTexture(texture);
        }
    }
    ReadFloat(xe, "lifeInitial", system._lifeInitial);
    ReadFloat(xe, "lifeVariation", system._lifeVariation);
    ReadFloat(xe, "startTime", system._startTime);
    ReadFlag(xe, "linkedParticles", system._linkedParticles);
    ReadFlag(xe, "additive", system._additive);
    ReadFlag(xe, "orientParticles", system._orientParticles);
    ReadFlag(xe, "isVelocity", system._isVelocity);
    ReadFlag(xe, "isEqual", system._isEqual);
    if (xe.HasAttribute("emitterType")) {
        system._emitterType = ReadEmitterType(xe.GetAttributeValue("emitterType"));
    }
    ReadAngle(xe, "emitterAngle", system._emitterAngle);
    ReadAngle(xe, "emitterRange", system._emitterRange);
    ReadAngle(xe, "emitterOrientation", system._emitterOrientation);
    // Runs after the emitter type is read, since the shape sizes depend on it.
    ReadShape(xe, system);
    ReadFlag(xe, "isAnimation", system._isAnimation);
    ReadInt(xe, "frameWidth", system._frameWidth);
    ReadInt(xe, "frameHeight", system._frameHeight);
    ReadFlag(xe, "isScaledNonproportional", system._isScaledNonproportional);
    ReadFlag(xe, "isEqualCreateTime", system._isEqualCreateTime);
    ReadParams(xe, system);
    // Runs after isAnimation and the frame sizes are read, because the check depends on them.
    if (const ParticleTexture* picture = system.GetPicture()) {
        CheckFrameSizes(system, picture->width, picture->height);
    }
    // The current count serves as the default, so SetParticleCount is called whether or not the
    // attribute is present.
    int count = system.GetParticleCount();
    ReadInt(xe, "numOfParticles", count);
    system.SetParticleCount(count);
}

EffectLibrary& EffectLibrary::Instance()
{
    // A function-local static: a single library, built on first use.
    static EffectLibrary library;
    return library;
}

void EffectLibrary::Clear()
{
    Instance()._effects.clear();
    Instance()._systems.clear();
}

void EffectLibrary::LoadParticleSystems(const std::string& fileName)
{
    // A missing file is skipped without any report, unlike in LoadEffects.
    if (!utils::FileExists(fileName)) {
        return;
    }
    HardPointer<XmlDocumentRead> document = ReadXmlFile(fileName);
    if (!document) {
        return;
    }
    std::map<std::string, ParticleSystem>& systems = Instance()._systems;
    for (WeakPointer<XmlElement> xe = document->GetRoot()->GetChildElement("ParticleSystem"); xe != NULL;
         xe = xe->GetNextElement("ParticleSystem")) {
        if (!xe->HasAttribute("name")) {
            continue;
        }
        std::string name = xe->GetAttributeValue("name");
        auto found = systems.find(name);
        if (found != systems.end()) {
            // A repeated name shows a box but is still read over the existing entry: attributes
            // present in the repeat overwrite, others keep their earlier values, and curve keys
            // are appended to the ones already there.
            ShowError("Particle system " + name + " already exist!", false);
            ReadParticleSystem(xe, found->second);
        } else {
            ReadParticleSystem(xe, systems[name]);
        }
        // Refreshes the load screen after each system.
        Core::UpdateLoadScreen();
    }
}

void EffectLibrary::LoadEffects(const std::string& fileName)
{
    // The name must be longer than the three characters replaced below: "fx/effects.xml" becomes
    // "fx/effects.pbi".
    if (!VerifyAs(fileName.length() > 3, "filename.length() > 3")) {
        return;
    }
    std::string binaryName = fileName.substr(0, fileName.length() - 3) + "pbi";
    if (utils::FileExists(binaryName)) {
        LoadBinaryEffects(binaryName);
        return;
    }
    if (!utils::FileExists(fileName)) {
        ReportError("Cannot find file \"" + fileName + "\"");
        return;
    }
    HardPointer<XmlDocumentRead> document = ReadXmlFile(fileName);
    if (!document) {
        return;
    }
    WeakPointer<XmlElement> root = document->GetRoot();
    // The reference form is chosen when FindChildElement finds a ParticleSystem under the root;
    // the effects' systems are then copied from the library by name.
    bool isReferenceForm = root->FindChildElement("ParticleSystem") != NULL;
    for (WeakPointer<XmlElement> effectXml = root->GetChildElement("Effect"); effectXml != NULL;
         effectXml = effectXml->GetNextElement("Effect")) {
        if (effectXml->HasAttribute("name")) {
            ReadEffect(effectXml, isReferenceForm);
        }
    }
}

// operator[] creates an empty effect for a new name; because ReadEffect appends, a name read twice
// gathers the systems of both.
ParticleEffect& EffectLibrary::EffectNamed(const std::string& name) { return Instance()._effects[name]; }

void EffectLibrary::ReadEffect(const WeakPointer<XmlElement>& effectXml, bool isReferenceForm)
{
    ParticleEffect& effect = EffectNamed(effectXml->GetAttributeValue("name"));
    for (WeakPointer<XmlElement> xe = effectXml->GetChildElement("ParticleSystem"); xe != NULL;
         xe = xe->GetNextElement("ParticleSystem")) {
        // A default system for each child; in the reference form a copy of the library's system
        // replaces it, and a reference without a name stays default.
        ParticleSystem system;
        if (!isReferenceForm) {
            ReadParticleSystem(xe, system);
        } else if (xe->HasAttribute("name")) {
            system = FindParticleSystem(xe->GetAttributeValue("name"));
        }
        // The effect-specific timing is reset before reading, so a referenced system's values do
        // not carry over; the child element then sets them.
        system._needStartDeadCounter = false;
        system._deadCountTime = 0.0f;
        system._bornTime = 0.0f;
        ReadFlag(*xe, "needStartDeadCounter", system._needStartDeadCounter);
        ReadFloat(*xe, "deadCountTime", system._deadCountTime);
        ReadFloat(*xe, "bornTime", system._bornTime);
        effect.GetSystems().push_back(system);
        Core::UpdateLoadScreen();
    }
}

const ParticleEffect& EffectLibrary::FindEffect(const std::string& name)
{
    std::map<std::string, ParticleEffect>& effects = Instance()._effects;
    auto found = effects.find(name);
    if (found != effects.end()) {
        return found->second;
    }
    ShowError("Effect " + name + " not found!", true);
    // The name is inserted as an empty effect, so later lookups of it find that entry without
    // another box.
    return effects[name];
}

const ParticleSystem& EffectLibrary::FindParticleSystem(const std::string& name)
{
    std::map<std::string, ParticleSystem>& systems = Instance()._systems;
    auto found = systems.find(name);
    if (found != systems.end()) {
        return found->second;
    }
    ShowError("System " + name + " not found!", true);
    return systems[name];
}

// Unlike FindEffect, this inserts nothing.
bool EffectLibrary::HasEffect(const std::string& name) { return Instance()._effects.count(name) != 0; }

bool EffectLibrary::HasParticleSystem(const std::string& name) { return Instance()._systems.count(name) != 0; }

// Goes through FindEffect, so an unknown name is reported and inserted as an empty effect.
bool EffectLibrary::IsEffectFinite(const std::string& name) { return !FindEffect(name).IsEndless(); }
