#pragma once

// Registers the control classes of the modules above the application shell
// (the game field, later the tanks, the shop and the scenes) with the control
// factory. The shell cannot name them: the program, which stands above every
// module, defines this in src/ModuleClasses.cpp and calls it once before the
// application is built.
void RegisterModuleClasses();
