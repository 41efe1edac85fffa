/*
 * Connects the resource manager to code it does not know itself: three section names are mapped to
 * their reader functions, and a TemplateServices record is filled with three template-library
 * functions and handed over in one call.
 */
#include "controls/ResourceSections.h"

#include "controls/Animations.h"
#include "controls/SoundResources.h"
#include "controls/TemplateLib.h"
#include "render/ResourceManager.h"

void RegisterResourceSections()
{
    ResourceManager::SetSectionReader("Animations", &ReadAnimationsSection);
    ResourceManager::SetSectionReader("Sounds", &Sound::ReadSoundsSection);
    ResourceManager::SetSectionReader("Music", &Sound::ReadMusicSection);
    ResourceManager::TemplateServices templates;
    templates.substituteLocale = &TemplateLib::SubstituteLocale;
    templates.setTextParameter = &TemplateLib::SetTextParameter;
    templates.checkFullyInstantiated = &TemplateLib::CheckFullyInstantiated;
    ResourceManager::SetTemplateServices(templates);
}
