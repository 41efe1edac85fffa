#pragma once

struct lua_State;

// Particle effects and layered animations as the scripts see them, and the
// services the control framework's effects reach through hooks.
//
// BindEffects (with the other bindings, once the state exists): the script
// functions "LoadParticles" and "LoadEffects" (the effect library's
// loaders), the class "Effect" (no members) and the classes of layered
// animations: "LayerSet" (getLayer), "AnimLayer" (x, y, isVisible, scale,
// getObject) and "LayerObject" (x, y, rotX, rotY, isVisible, scale, angle,
// color, Do). An unknown layer or object name answers nil.
void BindEffects(lua_State* L);

// RegisterEffectHooks, at start-up after the script state: controllers the
// framework hands over run in Core::controllerManager; layered animations
// run "mult.lua" and publish their tables in the global script state.
// UnregisterEffectHooks, at shutdown before the state closes.
void RegisterEffectHooks();
void UnregisterEffectHooks();
