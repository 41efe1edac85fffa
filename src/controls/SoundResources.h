#pragma once

#include "Utilites/ObjectSmartPointer.h"

class XmlElement;

// Readers of the resources files' sound sections, which the resource manager
// calls for the sections of these names; each entry goes to the program's
// sound system.
namespace Sound {

// "Sounds": an entry with "aliasOf", whatever its element name, only names
// an existing sample anew under its "id". Any other entry must be a
// "sample" or "sampleEx" and loads a sample ("id", "path", "mix", "volume"
// (default -1), "pan" (default -101), "panFactor" (default 1.0)); an entry
// of another name is reported and skipped.
void ReadSoundsSection(WeakPointer<XmlElement> section);

// "Music": each "track" entry loads a track ("id", "path", "tag" (default
// "Common")). An entry of any other name is reported and skipped.
void ReadMusicSection(WeakPointer<XmlElement> section);

} // namespace Sound
