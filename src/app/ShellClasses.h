#pragma once

// Registers the control classes of the application shell (the splash
// screen) with the control factory. Called once at start-up; calling it
// again changes nothing.
void RegisterShellClasses();
