#pragma once

// Registers the control and definition classes of the control framework's
// core with the control factory: the containers, template instances and
// lists, the conditional controls, templates, construction messages, sample
// playing, the screen-scoped player variables, the holiday calendar and the
// play-time statistics; and gives the graphics layer's rich text its links
// (RegisterRichTextServices). Called once at start-up; calling it again
// changes nothing.
void RegisterControlCoreClasses();
