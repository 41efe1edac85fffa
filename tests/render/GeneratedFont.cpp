/*
 * Draws a test font sheet and writes its metrics text. Glyphs are laid out left to right in a 512
 * x 256 RGBA picture, wrapping to a new cell row when a glyph would cross the right edge. Each
 * glyph's cell is filled with white ink whose alpha follows InkAlpha. The same loop appends one
 * metrics line per glyph with its sheet position, so the picture and the text agree.
 */
#include "GeneratedFont.h"

#include "ImageTestFiles.h"

#include <string>
#include <sys/stat.h>

namespace generated_font {

namespace {

using image_test_files::Picture;
using image_test_files::Rgba;

const int SHEET_WIDTH = 512;
const int SHEET_HEIGHT = 256;
const int ASCENT = 13;
const int DESCENT = 4;
const int Y_OFFSET = 2;
// 13 + 4 + 2 * 2 = 21, matching the reader's check that the height equals ascent + descent + 2 *
// yOffset.
const int CELL_HEIGHT = ASCENT + DESCENT + 2 * Y_OFFSET;
const int CELL_GAP = 2;

std::uint8_t InkAlpha(int code, int column, int row)
{
    // Gives 0, 85, 170 or 255. For example, code 33 at column 0, row 0 gives 33 % 4 = 1, so alpha
    // 85.
    return static_cast<std::uint8_t>(((column * 37 + row * 53 + code) % 4) * 85);
}

} // namespace

// 3 to 8 pixels; for example, code 65 gives 3 + 5 = 8.
int GeneratedGlyphWidth(int code) { return 3 + code % 6; }

std::vector<int> GeneratedGlyphCodes()
{
    std::vector<int> codes;
    for (int code = 33; code <= 126; ++code) {
        codes.push_back(code);
    }
    codes.push_back(0x401);
    for (int code = 0x410; code <= 0x44F; ++code) {
        codes.push_back(code);
    }
    codes.push_back(0x451);
    return codes;
}

void WriteGeneratedFont(const std::string& folder, const std::string& name)
{
    Picture sheet;
    sheet.width = SHEET_WIDTH;
    sheet.height = SHEET_HEIGHT;
    sheet.pixels.assign(static_cast<std::size_t>(SHEET_WIDTH) * SHEET_HEIGHT, Rgba{0, 0, 0, 0});
    const std::vector<int> codes = GeneratedGlyphCodes();
    std::string metrics = "ascent = " + std::to_string(ASCENT) + "\ndescent = " + std::to_string(DESCENT) +
                          "\nheight = " + std::to_string(CELL_HEIGHT) + "\nxOffset = 0\nyOffset = " +
                          std::to_string(Y_OFFSET) + "\nnumChars = " + std::to_string(codes.size()) + "\n";
    int x = 0;
    int top = 0;
    for (int code : codes) {
        const int width = GeneratedGlyphWidth(code);
        // A glyph that would cross the right edge starts a new row 21 + 2 = 23 pixels lower.
        if (x + width > SHEET_WIDTH) {
            x = 0;
            top += CELL_HEIGHT + CELL_GAP;
        }
        for (int row = 0; row < CELL_HEIGHT; ++row) {
            for (int column = 0; column < width; ++column) {
                sheet.At(x + column, top + row) = Rgba{255, 255, 255, InkAlpha(code, column, row)};
            }
        }
        // With this padding the reader puts the cell's top ascent rows above
        // the row the metrics give.
        metrics += "char = " + std::to_string(code) + "; A = 1; B = " + std::to_string(width) +
                   "; C = 0; x = " + std::to_string(x) + "; y = " + std::to_string(top + ASCENT) + "; \n";
        x += width + CELL_GAP;
    }
    // An empty line closes the glyph list.
    metrics += "\n";
    ::mkdir((folder + "fonts").c_str(), 0755);
    image_test_files::Write(folder + "fonts/" + name + ".png",
        image_test_files::EncodePng(sheet, image_test_files::PngForm::Rgba));
    image_test_files::Write(folder + "fonts/" + name + ".txt", metrics);
}

} // namespace generated_font
