#include "controls/ResourceSections.h"

#include "controls/Animations.h"
#include "controls/SoundResources.h"
#include "render/ResourceManager.h"

void RegisterResourceSections()
{
    ResourceManager::SetSectionReader("Animations", &ReadAnimationsSection);
    ResourceManager::SetSectionReader("Sounds", &Sound::ReadSoundsSection);
    ResourceManager::SetSectionReader("Music", &Sound::ReadMusicSection);
}
