#pragma once

// The effects, particles and animated decorations of the control framework.
//
// RegisterEffectClasses, once at start-up before the render device is made:
// the controls "MoneyEffectControl", "EffectShowingControl",
// "DynamicTextControl", "LayeredAnimation", "BubblesBackGround" and
// "WalkContrajurControl" join the control factory, and every device
// creation makes the shared particle vertex buffer.
//
// ShutdownEffects, at shutdown after the control trees are gone and before
// the render device is released: running effects, the effect library and the
// particle pictures and buffer are given back, and devices made later get
// no particle buffer.
void RegisterEffectClasses();
void ShutdownEffects();
