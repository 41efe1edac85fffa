#pragma once

// Marks the few functions that run once per node read or released: the
// object model's pointer operations are inlined into them, which is most of
// their cost. Sanitizer builds leave it out, since instrumented flattened
// bodies take very long to compile.
#ifdef GAME_SANITIZE
#define XML_PER_NODE
#else
#define XML_PER_NODE [[gnu::flatten]]
#endif
