#pragma once

// Registers the control classes of the application shell (the splash
// screen, the load screen's bar and bubbles, the options dialog's
// controller, the developer's game speed, the screensaver options panel)
// with the control factory.
// Called once at start-up; calling it again changes nothing.
void RegisterShellClasses();
