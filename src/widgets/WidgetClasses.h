#pragma once

// Registers the control classes of the control library with the control
// factory under their class names: buttons, static text and text buttons,
// pictures, slide bars, timed, key and link controls, the expanding hint
// panel and tool tips. Called once at start-up, after the control core's
// classes; calling it again changes nothing.
void RegisterWidgetClasses();
