#include "render/BitmapFont.h"

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/Int.h"
#include "Utilites/String.h"
#include "render/D3DFont.h"
#include "render/ImageLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Render {

namespace {

// A valid metrics line is far shorter; a longer one is cut there (and then
// fails its checks) so that a hostile file cannot make a line grow without
// bound.
const std::size_t MAX_LINE_LENGTH = 1024;
// The shortest glyph line: "char = 0; A = 0; B = 1; C = 0; x = 0; y = 1; ".
const long MIN_GLYPH_LINE_LENGTH = 45;

std::string FontFileName(const std::string& name, const char* extension)
{
    return "fonts\\" + name + extension;
}

// The rest of the line is the canonical decimal form of a number (reported
// by the parser when it is not).
bool ParseNumber(const std::string& text, int& value)
{
    value = Int::Parse(text);
    return Int::ToString(value) == text;
}

// Removes the key from the start of the line; reported when it is not there.
bool CutHead(std::string& line, const std::string& key)
{
    if (String::RemoveHead(line, key.c_str())) {
        return true;
    }
    AssertionFailed("Assertion failed", "String::IsHeadCut(line, \"" + key + "\")", __FILE__, __LINE__);
    return false;
}

} // namespace

// The metrics file line by line, as a text-mode read sees it: LF or CR LF end
// a line, any other carriage return is an error; the end of the file reads as
// an empty line.
class BitmapFont::MetricsReader {
public:
    explicit MetricsReader(std::FILE* file) : _file(file)
    {
        if (std::fseek(file, 0, SEEK_END) == 0) {
            _size = std::max(0L, std::ftell(file));
        }
        std::rewind(file);
    }

    // False (after the report) when the line holds a lone carriage return.
    bool Next(std::string& line)
    {
        line.clear();
        int c;
        while ((c = std::getc(_file)) != EOF && c != '\n') {
            if (c == 13) {
                int next = std::getc(_file);
                if (next == '\n') {
                    break;
                }
                Assert(c != 13);
                return false;
            }
            if (line.size() < MAX_LINE_LENGTH) {
                line.push_back(static_cast<char>(c));
            }
        }
        return true;
    }

    // How many glyph lines the rest of the file can hold at most.
    std::size_t GlyphLinesLeft() const
    {
        long position = std::ftell(_file);
        return position < 0 ? 0 : static_cast<std::size_t>((_size - position) / MIN_GLYPH_LINE_LENGTH + 1);
    }

private:
    std::FILE* _file;
    long _size = 0;
};

BitmapFont::BitmapFont(const std::string& name, int tracking, int spaceSize) : _name(name), _tracking(tracking)
{
    if (!ReadSheetSize() || !ReadMetrics()) {
        // Nothing of a broken font is kept: its sheet goes with it.
        _texture.reset();
        charInfo.clear();
        return;
    }
    _fontHeight -= 2 * _yOffset;
    _spaceSize = spaceSize > 0 ? spaceSize : _fontHeight / 4;
    _loaded = true;
}

BitmapFont::~BitmapFont() = default;

bool BitmapFont::ReadSheetSize()
{
    const std::string fileName = FontFileName(_name, ".png");
    _texture = std::make_shared<FontSheet>(fileName);
    ImageLoader::ReadInfo(&_texture->image, fileName);
    // A header that cannot be read: the full read reports why, as it would
    // at the first text drawn.
    if (_texture->image.width <= 0 && _texture->image.Load(fileName)) {
        _texture->Upload();
    }
    _texture->_filter = 1;
    int bitmapWidth = _texture->image.width;
    int bitmapHeight = _texture->image.height;
    if (!Verify(bitmapWidth > 0) || !Verify((bitmapWidth & (bitmapWidth - 1)) == 0) || !Verify(bitmapHeight > 0) ||
        !Verify((bitmapHeight & (bitmapHeight - 1)) == 0)) {
        return false;
    }
    _bitmapWidth = bitmapWidth;
    _bitmapHeight = bitmapHeight;
    return true;
}

bool BitmapFont::ReadMetrics()
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        std::fopen(utils::ResolvePath(FontFileName(_name, ".txt")).c_str(), "rb"), &std::fclose);
    std::FILE* f = file.get();
    if (!Verify(f != NULL)) {
        return false;
    }
    MetricsReader reader(f);
    bool read = ReadHeader(reader);
    if (read) {
        // Never more room than the file can fill, whatever numChars says.
        charInfo.reserve(std::min(static_cast<std::size_t>(_numChars), reader.GlyphLinesLeft()));
        for (int i = 0; read && i < _numChars; ++i) {
            read = ReadGlyph(reader);
        }
    }
    std::string line;
    read = read && reader.Next(line) && Verify(line == "");
    f = file.release();
    return Verify(fclose(f) == 0) && read;
}

bool BitmapFont::ReadHeader(MetricsReader& reader)
{
    const int bitmapWidth = _bitmapWidth;
    const int bitmapHeight = _bitmapHeight;
    std::string line;
    int value = 0;
    auto readLine = [&](const char* key) {
        return reader.Next(line) && CutHead(line, key) && ParseNumber(line, value);
    };

    if (!readLine("ascent = ") || !Verify(0 < value && value <= bitmapHeight)) {
        return false;
    }
    _ascent = value;
    if (!readLine("descent = ") || !Verify(0 <= value && value < bitmapHeight)) {
        return false;
    }
    _descent = value;
    if (!readLine("height = ") || !Verify(0 < value && value <= bitmapHeight)) {
        return false;
    }
    _fontHeight = value;
    if (!readLine("xOffset = ") || !Verify(0 <= value && value < bitmapWidth)) {
        return false;
    }
    _xOffset = value;
    if (!readLine("yOffset = ") || !Verify(0 <= value && value < bitmapHeight)) {
        return false;
    }
    _yOffset = value;
    if (!readLine("numChars = ") || !Verify(value > 0)) {
        return false;
    }
    _numChars = value;
    const int ascent = _ascent;
    const int descent = _descent;
    return Verify(_fontHeight == ascent + descent + 2 * _yOffset);
}

bool BitmapFont::ReadGlyph(MetricsReader& reader)
{
    const int bitmapWidth = _bitmapWidth;
    const int bitmapHeight = _bitmapHeight;
    std::string line;
    if (!reader.Next(line)) {
        return false;
    }
    // Each field runs from its key to the next semicolon.
    int value = 0;
    auto field = [&](const char* key) {
        if (!CutHead(line, key)) {
            return false;
        }
        std::size_t semiPos = line.find(';');
        if (!Verify(semiPos != std::string::npos) || !ParseNumber(line.substr(0, semiPos), value)) {
            return false;
        }
        line.erase(0, semiPos + 1);
        return true;
    };

    CharInfo glyph;
    if (!field("char = ") || !Verify(value >= 0) || !Verify(value != 32) || !Verify(value <= D3DFont::MAX_CHAR_CODE)) {
        return false;
    }
    glyph.code = value;
    if (!field(" A = ") || !Verify(-bitmapWidth < value && value < bitmapWidth)) {
        return false;
    }
    glyph.A = value - _xOffset;
    if (!field(" B = ") || !Verify(0 < value && value < bitmapWidth)) {
        return false;
    }
    glyph.B = value + 2 * _xOffset;
    if (!field(" C = ") || !Verify(-bitmapWidth < value && value < bitmapWidth)) {
        return false;
    }
    glyph.C = value - _xOffset;
    if (!field(" x = ") || !Verify(-bitmapWidth < value && value < bitmapWidth)) {
        return false;
    }
    glyph.x = value;
    if (!field(" y = ") || !Verify(0 < value && value < bitmapHeight)) {
        return false;
    }
    glyph.y = std::max(0, bitmapHeight - _yOffset / 2 - _yOffset - _descent - value - 1);
    if (!Verify(line == " ")) {
        return false;
    }
    charInfo.push_back(glyph);
    return true;
}

void BitmapFont::GetFontParams(std::string& name, std::shared_ptr<FontSheet>& texture, int& height, int& tracking,
    int& spaceSize, int& yOffset) const
{
    name = _name;
    texture = _texture;
    height = _fontHeight;
    tracking = _tracking;
    spaceSize = _spaceSize;
    yOffset = _yOffset;
}

void BitmapFont::GetCharInfo(int index, int& code, int& A, int& B, int& C, int& x, int& y) const
{
    if (!Verify(index >= 0) || !Verify(index < (int)charInfo.size())) {
        code = A = B = C = x = y = 0;
        return;
    }
    const CharInfo& glyph = charInfo[index];
    code = glyph.code;
    A = glyph.A;
    B = glyph.B;
    C = glyph.C;
    x = glyph.x;
    y = glyph.y;
}

} // namespace Render
