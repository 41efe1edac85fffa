#pragma once

// Registers the control classes of the modules above the application shell
// (the game field, later the tanks, the shop and the scenes) with the control
// factory. The shell cannot name them: the program, which stands above every
// module, defines this in src/ModuleClasses.cpp and calls it once before the
// application is built.
void RegisterModuleClasses();

// Releases what the modules above the shell keep for the program's life
// (the scene texts); the program calls it once the application has ended,
// before its leak check.
void ReleaseModuleServices();
