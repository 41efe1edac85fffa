#pragma once

// Registers the aquarium's control classes ("ZOrderControl",
// "CausticControl", "CrabControl") with the control factory and the
// background sprite kinds with the tank's scenery. Called once at start-up,
// before the first screen is built; calling it again changes nothing.
void RegisterAquariumClasses();
