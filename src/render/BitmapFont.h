#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Render {

class FontSheet;

// A font as its two files hold it: the sheet "fonts\<name>.png" (every glyph
// in one picture whose sides are powers of two) and the metrics
// "fonts\<name>.txt", both relative to the current folder. The metrics and
// the sheet's header are read and checked strictly by the constructor; the
// sheet's pixels wait for the first text drawn (FontSheet). The render
// device turns the result into a device font (RenderDevice::LoadFont).
//
// The metrics file: the lines "ascent = ", "descent = ", "height = ",
// "xOffset = ", "yOffset = " and "numChars = ", each followed by a canonical
// decimal integer; then numChars glyph lines of the form
// "char = 65; A = 1; B = 9; C = 0; x = 36; y = 12; " (one space after the
// last semicolon); then an empty line (or the end of the file). Lines end
// with LF or CR LF. height must be ascent + descent + 2 x yOffset.
//
// Every rule is a check: the first one that fails ends the read (IsLoaded
// stays false), so a broken font is never registered. A glyph's advances are
// stored narrowed by the horizontal padding xOffset and its cell widened by
// it on both sides; its y is turned into the row of the cell's lowest padded
// row counted from the sheet's bottom, as device fonts address the sheet.
class BitmapFont {
public:
    // One glyph: code, advance before, cell width, advance after, the cell's
    // left edge and its lowest row on the sheet.
    struct CharInfo {
        int code = 0;
        int A = 0;
        int B = 0;
        int C = 0;
        int x = 0;
        int y = 0;
    };

    // A space size of 0 or below asks for a quarter of the line height.
    BitmapFont(const std::string& name, int tracking, int spaceSize);
    ~BitmapFont();
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    // True when both files were read and every check held.
    bool IsLoaded() const { return _loaded; }

    // The sheet, sized but not yet decoded; it stays with whoever keeps the
    // pointer.
    void GetFontParams(std::string& name, std::shared_ptr<FontSheet>& texture, int& height, int& tracking,
        int& spaceSize, int& yOffset) const;
    int GetNumChars() const { return static_cast<int>(charInfo.size()); }
    void GetCharInfo(int index, int& code, int& A, int& B, int& C, int& x, int& y) const;

private:
    class MetricsReader;

    bool ReadSheetSize();
    bool ReadMetrics();
    bool ReadHeader(MetricsReader& reader);
    bool ReadGlyph(MetricsReader& reader);

    std::string _name;
    std::shared_ptr<FontSheet> _texture;
    int _fontHeight = 0;
    int _tracking = 0;
    int _spaceSize = 0;
    int _yOffset = 0;
    std::vector<CharInfo> charInfo;

    // Read from the files on the way.
    int _bitmapWidth = 0;
    int _bitmapHeight = 0;
    int _ascent = 0;
    int _descent = 0;
    int _xOffset = 0;
    int _numChars = 0;
    bool _loaded = false;
};

} // namespace Render
