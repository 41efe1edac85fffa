#pragma once

// Registers with the resource manager the readers of the resources files'
// sections whose classes live in the control framework: "Animations",
// "Sounds" and "Music". Called once at start-up.
void RegisterResourceSections();
