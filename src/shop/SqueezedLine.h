#pragma once

#include <string>

// One line of text centred on an anchor, never wider than a limit: a line that
// fits is printed as it is; a wider one is printed character by character
// (whole UTF-8 characters), each k units closer to the one before, with
// k = (width - limit) / characters + 1, and centred on the anchor again.
namespace SqueezedLine {

// How much closer each character moves for a line of the width and character
// count; 0 when the line fits.
int Overlap(int width, int characters, int limit);

// Prints the text in the font (made current) with its baseline at y.
void Print(const std::string& text, const std::string& font, int x, int y, int limit);

} // namespace SqueezedLine
