/*
 * Holds the scene text registry and lays out and renders its texts. The registry is a single
 * instance: Create and Destroy manage it, GetText reads the texts file on its first lookup and
 * then finds ids, and LoadTexts can replace the set from any file. Each text resource keeps its
 * element and, on Load, turns it into lines with fonts, heights and scales, plus a total width and
 * height. RenderText loads a resource for a width and draws its lines into a new texture.
 */
#include "scenes/MovieEditorResMgr.h"

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/Math.h"
#include "render/OldTexture.h"
#include "render/RenderDevice.h"
#include "render/TextCuter.h"
#include "render/TextImage.h"
#include "scenes/SceneXml.h"
#include "storage/TextSettings.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

namespace {

const char* const TEXTS_FILE = "scenes/texts.xml";

// The texts in the player's language ("local/<locale>/scenes/texts.xml")
// where the game has them, else the ones that serve every language.
std::string TextsFile()
{
    const std::string locale = GetCurrentLocale();
    const std::string localised = "local/" + locale + "/" + TEXTS_FILE;
    // An empty locale, or a locale without its own file, falls back to the shared path; for
    // example, locale "de" tries "local/de/scenes/texts.xml" first.
    return !locale.empty() && utils::FileExists(localised) ? localised : TEXTS_FILE;
}

} // namespace

MovieEditorResMgr* MovieEditorResMgr::_instance = nullptr;

MovieEditorTextResource::MovieEditorTextResource(const WeakPointer<XmlElement>& element)
    : _element(new XmlElement(element)), _width(0), _height(0)
{
}

std::vector<std::string> MovieEditorTextResource::SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The loop runs while start is at most the size, so a trailing newline yields an empty last
    // piece, which is dropped: "a\n\nb\n" gives "a", "b", and an empty text gives no lines.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            lines.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return lines;
}

void MovieEditorTextResource::Load(int maxWidth)
{
    // Each Load starts over, so the same text can be laid out again for another width.
    _lines.clear();
    _width = 0;
    _height = 0;
    // This element-level factor multiplies the height factor of every source.
    const float heightFactor = _element->GetFloatAttributeOr("height", 1.0f);
    // A "text" child takes precedence: when it exists, the other children are not read.
    if (WeakPointer<XmlElement> text = _element->GetChildElement("text"); text != NULL) {
        AddSource(text->GetStringAttributeOr("font", ""), text->GetFloatAttributeOr("scale", 1.0f),
            text->GetFloatAttributeOr("height", 1.0f), heightFactor,
            SplitLines(text->GetStringAttributeOr("text", "")));
    } else {
        for (WeakPointer<XmlElement> source = _element->GetFirstChildElement(); source != NULL;
             source = source->GetNextElement()) {
            const std::string font = source->GetStringAttributeOr("font", "");
            const float scale = source->GetFloatAttributeOr("scale", 1.0f);
            const float lineFactor = source->GetFloatAttributeOr("height", 1.0f);
            std::vector<std::string> lines;
            // formatedText is cut into lines for the width; if its font is missing it adds no
            // lines, though AddSource still reports the font.
            if (source->GetName() == "formatedText") {
                const std::string text = source->GetAttributeValue("text");
                if (Render::device.DoesFontExist(font)) {
                    TextCuter::CutText(maxWidth, font, text, lines);
                }
            } else if (source->GetName() == "string") {
                // A string element with no child gives one empty line, which still counts toward
                // the height.
                lines.push_back(source->GetFirstChild() != NULL ? source->GetText() : std::string());
            } else {
                // Unknown children are reported and skipped.
                Assert(false);
                continue;
            }
            AddSource(font, scale, lineFactor, heightFactor, lines);
        }
    }
    for (const Line& line : _lines) {
        // The total height sums each line's height times its scale, rounded line by line;
        // RenderText steps down through the lines by the same amounts.
        _height += Math::round(static_cast<float>(line.height) * line.scale);
    }
}

void MovieEditorTextResource::AddSource(const std::string& fontName, float scale, float lineFactor,
    float heightFactor, const std::vector<std::string>& lines)
{
    Render::RenderDevice& device = Render::device;
    const bool loaded = device.DoesFontExist(fontName);
    if (!loaded) {
        ReportError("Шрифт не загружен: " + fontName);
    }
    // Without the font, every line of this source gets height 0 and width 0, so its lines take no
    // space.
    const int fontHeight = loaded ? device.GetFontHeight(fontName) : 0;
    for (const std::string& text : lines) {
        Line line;
        line.text = text;
        line.fontName = fontName;
        // Worked example: font height 20, source height 1.5 and element height 1.2 give round(36)
        // = 36 before the scale is applied.
        line.height = Math::round(static_cast<float>(fontHeight) * lineFactor * heightFactor);
        line.scale = scale;
        const float width = loaded ? static_cast<float>(device.GetStringWidth(text, fontName)) * scale : 0.0f;
        // _width keeps the widest scaled line over all sources, rounded.
        if (width > static_cast<float>(_width)) {
            _width = Math::round(width);
        }
        _lines.push_back(line);
    }
}

void MovieEditorResMgr::Create()
{
    // A second Create is reported and leaves the existing instance in place.
    if (Verify(_instance == nullptr)) {
        _instance = new MovieEditorResMgr();
    }
}

void MovieEditorResMgr::Destroy()
{
    // Destroy may run without Create, since deleting a null pointer does nothing.
    delete _instance;
    _instance = nullptr;
}

bool MovieEditorResMgr::Exists() { return _instance != nullptr; }

bool MovieEditorResMgr::LoadTexts(const std::string& fileName)
{
    if (!Verify(_instance != nullptr)) {
        return false;
    }
    _instance->_texts.clear();
    // The registry is marked loaded before the file is read, so GetText does not retry a file that
    // failed; the registry then stays empty.
    _instance->_loaded = true;
    WeakPointer<XmlElement> root;
    HardPointer<XmlDocumentRead> document = ReadSceneXml(fileName, root);
    if (root == NULL) {
        return false;
    }
    if (!Verify(root->GetName() == "sceneTexts")) {
        return false;
    }
    for (WeakPointer<XmlElement> text = root->GetFirstChildElement(); text != NULL; text = text->GetNextElement()) {
        const std::string id = text->GetAttributeValue("id");
        // Texts without an id are skipped, and for a repeated id the first one in the file is
        // kept.
        if (!id.empty() && _instance->_texts.count(id) == 0) {
            _instance->_texts[id] = HardPointer<MovieEditorTextResource>(new MovieEditorTextResource(text));
        }
    }
    return true;
}

WeakPointer<MovieEditorTextResource> MovieEditorResMgr::GetText(const std::string& textId)
{
    if (!Verify(_instance != nullptr)) {
        return WeakPointer<MovieEditorTextResource>();
    }
    // The texts file is read on the first lookup, not at Create.
    if (!_instance->_loaded) {
        LoadTexts(TextsFile());
    }
    return _instance->FindText(textId);
}

WeakPointer<MovieEditorTextResource> MovieEditorResMgr::FindText(const std::string& textId) const
{
    Assert(_texts.count(textId) > 0);
    auto found = _texts.find(textId);
    return found == _texts.end() ? WeakPointer<MovieEditorTextResource>()
                                 : WeakPointer<MovieEditorTextResource>(found->second.Get());
}

namespace MovieTextRendering {

std::unique_ptr<Render::RectangleTexture> RenderText(MovieEditorTextResource& resource, int width, int align)
{
    resource.Load(width);
    const int height = resource.GetHeight();
    // A text with no height, such as one whose lines all use unloaded fonts, gives no texture; so
    // does a negative width.
    if (height <= 0 || width < 0) {
        return nullptr;
    }
    // The texture is 10 wider than the width, leaving 5 on each side, on a fully transparent
    // background.
    Render::TextImage image(width + 10, height, Color(0, 0, 0, 0));
    int x = 5;
    if (align == Render::TEXT_ALIGN_CENTER) {
        // For example, width 300 centres the lines on x 155, and right alignment ends them at 305.
        x = width / 2 + 5;
    } else if (align == Render::TEXT_ALIGN_RIGHT) {
        x = width + 5;
    }
    // The picture's rows count from its bottom: the first line at the top.
    int top = height;
    for (const MovieEditorTextResource::Line& line : resource.GetLines()) {
        // Worked example: lines of heights 30 and 20 in a picture 50 high are drawn at y 20 and
        // then at y 0.
        top -= Math::round(static_cast<float>(line.height) * line.scale);
        if (Render::device.DoesFontExist(line.fontName)) {
            image.SetFont(line.fontName);
            image.DrawString(x, top, line.text, align, false);
        }
    }
    return image.Finish();
}

} // namespace MovieTextRendering
