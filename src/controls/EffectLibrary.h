#pragma once

#include "controls/ParticleEffect.h"
#include "controls/ParticleSystem.h"

#include <map>
#include <string>

class BinaryData;
class XmlElement;

// Every particle system and effect loaded from the particle files, kept for
// the whole run. Users never run the library's effects: EffectList::AddEffect
// copies one by name.
//
// Particle files come in two forms: XML ("ParticleSystem" and "Effect"
// elements) and the binary "pbi" form, which LoadEffects prefers when a file
// of that name lies beside the XML file. The load screen takes a turn for
// every particle system read (and for every picture loaded).
class EffectLibrary {
public:
    // The root's "ParticleSystem" children with a "name" become library
    // systems. A name held already is shown in a message box and the element
    // is read over the old definition. A file that cannot be read loads
    // nothing.
    static void LoadParticleSystems(const std::string& fileName);
    // The root's "Effect" children with a "name": their "ParticleSystem"
    // children are appended to the effect of that name. When the root itself
    // has a "ParticleSystem" child the effects name library systems ("name");
    // otherwise they hold their systems in full. Loaded from the "pbi" file
    // beside it when there is one.
    static void LoadEffects(const std::string& fileName);
    // The binary form: a damaged or cut file loads what it holds up to the
    // first failed read.
    static void LoadBinaryEffects(const std::string& fileName);

    // The effect of that name. A missing name is shown in a message box and
    // logged once; an empty effect is stored under it and answered.
    static const ParticleEffect& FindEffect(const std::string& name);
    static const ParticleSystem& FindParticleSystem(const std::string& name);
    static bool HasEffect(const std::string& name);
    static bool HasParticleSystem(const std::string& name);
    // Every system of the effect ends by itself once started.
    static bool IsEffectFinite(const std::string& name);

    // Forgets everything (at shutdown).
    static void Clear();

private:
    static EffectLibrary& Instance();
    static ParticleEffect& EffectNamed(const std::string& name);
    static void ReadEffect(const WeakPointer<XmlElement>& effectXml, bool isReferenceForm);
    static bool ReadBinaryEffect(BinaryData& data);

    std::map<std::string, ParticleSystem> _systems;
    std::map<std::string, ParticleEffect> _effects;
};

// Reads a "ParticleSystem" element into the system: the settings it gives
// replace those of the system, the rest stay.
void ReadParticleSystem(const WeakPointer<XmlElement>& xe, ParticleSystem& system);

// A particle system record of the binary form; false at the first failed
// read (the system is then incomplete).
bool ReadBinaryParticleSystem(BinaryData& data, ParticleSystem& system);
