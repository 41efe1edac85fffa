#pragma once

// Registers with the resource manager the readers of the resources files'
// sections whose classes live in the control framework ("Animations",
// "Sounds" and "Music") and the template library's text parameters
// ("[locale]" and the parameters of ForEachFile). Called once at start-up.
void RegisterResourceSections();
