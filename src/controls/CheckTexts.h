#pragma once

#include "Utilites/Assert.h"

// Checks reported with the condition text that the data formats and the log
// readers know, where the code tests the condition in another form. Like
// Verify, they answer whether the condition held.
#define VerifyAs(condition, text) \
    ((condition) ? true : (AssertionFailed("Assertion failed", (text), __FILE__, __LINE__), false))
#define VerifyAsNoThrow(condition, text) \
    ((condition) ? true : (AssertionFailedNoThrow("Assertion failed", (text), __FILE__, __LINE__), false))
