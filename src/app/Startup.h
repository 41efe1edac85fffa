#pragma once

// The pieces of the program's start and end that tests run as well.

// The run-time "temp:" values that the start-up settings hand to the rest of
// the program, at their defaults (developer mode off, the default locale and
// code page, the image-size cache on, not the screensaver).
void SetStartupVariables();

// The leak checks of the program's end: no device texture may be left
// ("_currentLoaded == 0" for the native textures, "_uploadedBytes == 0" for
// the old-style ones) and no program object ("Root()._nextObject ==
// &Root()", "Root()._prevObject == &Root()"). Each failure is reported;
// answers whether all held.
bool CheckTexturesReleased();
bool CheckObjectsReleased();
