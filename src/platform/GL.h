#pragma once

// The one way into OpenGL for the game.
//
// Entry points are not loaded at run time: the game links the system libGL
// (GLVND) and calls OpenGL 2.1 and framebuffer-object functions directly,
// declared here with GL_GLEXT_PROTOTYPES. GLVND exports every core and ARB
// entry point and dispatches each call to the context that is current on the
// thread, whether SDL made it through GLX (X11) or EGL (Wayland, the offscreen
// driver of headless runs). platform::GameWindow::Create refuses a context
// that lacks OpenGL 2.1 or framebuffer objects, so code that holds a window
// may use both without further checks. No GL call before a window exists.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
