/*
 * Walks the children of a "Sounds" or "Music" section in order and hands each entry's attributes
 * to the shared sound system. Aliases go to AddSampleAlias, samples to LoadSample and tracks to
 * LoadTrack; an entry of the wrong kind is reported through SOUND_FAIL.
 */
#include "controls/SoundResources.h"

#include "controls/SoundSystem.h"
#include "controls/SoundSystemCheck.h"

#include "xml/XmlElement.h"

namespace Sound {

namespace {

void ReadSample(XmlElement& entry, SoundSystemImpl& sound)
{
    const std::string name = entry.GetAttributeValue("id");
    // An alias is recognised before anything else is read, so it needs no path or mix.
    if (entry.HasAttribute("aliasOf")) {
        sound.AddSampleAlias(name, entry.GetAttributeValue("aliasOf"));
        return;
    }
    const std::string path = entry.GetAttributeValue("path");
    // "mix" has no default. LoadSample takes it as the per-sample limit of simultaneous plays and
    // refuses the sample when it is below 1.
    const int mix = entry.GetIntAttribute("mix");
    const int volume = entry.GetIntAttributeOr("volume", SoundSystemImpl::OWN_VOLUME);
    const int pan = entry.GetIntAttributeOr("pan", SoundSystemImpl::DEFAULT_PAN);
    const float panFactor = entry.GetFloatAttributeOr("panFactor", 1.0f);
    sound.LoadSample(name, path, mix, volume, pan, panFactor);
}

} // namespace

void ReadSoundsSection(WeakPointer<XmlElement> section)
{
    SoundSystemImpl& sound = GetSoundSystem();
    // The section must not be null; its child elements are visited in document order.
    for (WeakPointer<XmlElement> entry = section->GetFirstChildElement(); entry != NULL;
         entry = entry->GetNextElement()) {
        // An alias reads nothing but its two names: only an entry that loads
        // a sample is asked for its element name.
        const std::string kind = entry->GetName();
        if (entry->HasAttribute("aliasOf") || kind == "sample" || kind == "sampleEx") {
            ReadSample(*entry, sound);
        } else {
            SOUND_FAIL("false");
        }
    }
}

void ReadMusicSection(WeakPointer<XmlElement> section)
{
    SoundSystemImpl& sound = GetSoundSystem();
    for (WeakPointer<XmlElement> entry = section->GetFirstChildElement(); entry != NULL;
         entry = entry->GetNextElement()) {
        if (entry->GetName() != "track") {
            SOUND_FAIL("trackXml->GetName() == \"track\"");
            continue;
        }
        sound.LoadTrack(entry->GetAttributeValue("id"), entry->GetAttributeValue("path"),
                        entry->GetStringAttributeOr("tag", "Common"));
    }
}

} // namespace Sound
