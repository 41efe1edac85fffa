#pragma once

#include <string>
#include <vector>

// A bitmap font written for the tests and benchmarks of text: glyphs for
// the printable ASCII characters and the Russian alphabet, each a different
// width, inked white with alpha 0, 85, 170 or 255 in a pattern of its own
// (in the padding rows too), so that a glyph drawn one pixel off or from the
// wrong cell shows.
//
// Metrics: ascent 13, descent 4, yOffset 2, xOffset 0: line height 17, cell
// height 21. Glyph code c: A = 1, B = GeneratedGlyphWidth(c), C = 0.
namespace generated_font {

int GeneratedGlyphWidth(int code);
// Every code with a glyph.
std::vector<int> GeneratedGlyphCodes();

// fonts/<name>.png and fonts/<name>.txt in the folder (which ends with '/').
void WriteGeneratedFont(const std::string& folder, const std::string& name);

constexpr int LINE_HEIGHT = 17;

} // namespace generated_font
