#include "controls/PlaySampleDefinition.h"

#include "controls/SoundSystem.h"
#include "xml/XmlElement.h"

PlaySampleDefinition::PlaySampleDefinition(const WeakPointer<XmlElement>& xe) : Definition(xe)
{
    if (xe == NULL) {
        return;
    }
    // A missing name is reported by the dereference and plays nothing.
    if (const XmlAttribute* name = xe->GetAttribute("name").Get()) {
        Sound::GetSoundSystem().PlaySample(name->GetValue(), Sound::SoundSystemImpl::DEFAULT_PAN, false);
    }
}
