#pragma once

// Registers the control classes of the scenes and help with the control
// factory: the context help's server "ContextHelpServerControl" and its
// clients "ContextHelpClientControl", "MRContextHelpClientControl" and
// "VariableContextHelpControl"; the tips "ShowTipsControl"; the help
// windows "HelpWindowControl" and "HelpBackgroundControl"; the tutorial's
// "TutorialControl" and the definition "SkipTutorialGuard". Called once at
// start-up, before the first screen is built; calling it again changes
// nothing.
void RegisterSceneClasses();
