#pragma once

#include "Utilites/Assert.h"

// The sound system's checks of device calls and of its records. A failed one
// is reported like an assertion, with the text given rather than the code:
// a device call is named by the operation of the platform layer that failed.
// Under the guard of a sound operation the report throws, and the operation
// switches sound off.
#define SOUND_CHECK(worked, text) \
    ((worked) ? (void)0 : AssertionFailed("Assertion failed", (text), __FILE__, __LINE__))
#define SOUND_FAIL(text) AssertionFailed("Assertion failed", (text), __FILE__, __LINE__)
