/*
 * Builds the tree of rich-text blocks from UI XML and walks it for drawing, hit testing and
 * outlines. A StaticTextDiv turns its child "line" and "div" elements, or a resource named by
 * "resourceName", into nodes that share a TextFormat each level may narrow. A StaticTextLine
 * parses its brace markup into span, image and link runs through AddRun. Every line operation
 * first measures its runs with PrepareRuns, then passes one point through them; lines and blocks
 * move that point so the next sibling goes on where the last one ended. Mouse events visit
 * children last first.
 */
#include "render/StaticTextDiv.h"

#include "Utilites/Assert.h"
#include "Utilites/String.h"
#include "render/ResourceManager.h"
#include "render/RichTextServices.h"
#include "render/StaticTextImage.h"
#include "render/StaticTextSpan.h"
#include "xml/XmlElement.h"
#include "xml/XmlText.h"

namespace Render {

namespace {

// Prefixes of a block's "resourceName", tried by AddResourceContent in this order; a name with
// neither is taken as a template name.
const char* const HACK_PREFIX = "hack:";
const char* const WRITTEN_PREFIX = "text:";
// Prefix of a run's content that ParseMarkup replaces with the string resource named by the rest.
const char* const TEXT_RESOURCE_PREFIX = "textResource:";

// The format with the element's "fontName", "fontScale" and "heightScale"
// applied, in that order.
HardPointer<TextFormat> ApplyFormatAttributes(const WeakPointer<XmlElement>& element, HardPointer<TextFormat> format)
{
    if (element->HasAttribute("fontName")) {
        format = format->WithFont(element->GetAttributeValue("fontName"));
    }
    if (element->HasAttribute("fontScale")) {
        format = format->WithFontScale(element->GetFloatAttribute("fontScale"));
    }
    if (element->HasAttribute("heightScale")) {
        format = format->WithHeightScale(element->GetFloatAttribute("heightScale"));
    }
    return format;
}

// The text of the element's first child when that is a text node.
bool FindFirstText(const WeakPointer<XmlElement>& element, std::string& text)
{
    // Only the very first child node counts, so markup placed after an element child is not found.
    XmlNode* first = element->PeekFirstChild();
    XmlText* node = first != nullptr ? first->ToText() : nullptr;
    if (node == nullptr) {
        return false;
    }
    node->SetVisited();
    text = node->PeekText();
    return true;
}

// The tag of a run that opens the text, and the length of "{" + tag; 0 when
// no tag opens it.
std::size_t ReadTag(const std::string& text, std::string& tag)
{
    // A prefix match on the text that starts at '{': for "{link receiver='x'}" the tag is "link"
    // and 5 is returned, so the attributes begin right after it.
    for (const char* name : {"span", "link", "image"}) {
        std::string opening = std::string("{") + name;
        if (text.compare(0, opening.length(), opening) == 0) {
            tag = name;
            return opening.length();
        }
    }
    return 0;
}

// Calls the operation on every child, last first (the mouse walks a block
// from its last run and line up).
template <class Children, class Operation>
void ForEachLastFirst(const Children& children, Operation operation)
{
    // Reverse iterators give the last child first; each element is a HardPointer, hence the double
    // dereference.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        operation(**child);
    }
}

} // namespace

// ------------------------------------------------------------------ StaticTextLine

StaticTextLine::StaticTextLine(const WeakPointer<XmlElement>& line, const HardPointer<TextFormat>& parentFormat)
    : _format(parentFormat)
{
    // The line's own format attributes are applied before parsing, so every run inherits them. A
    // first child text wins over "resourceName". An empty text fails the Verify and leaves the
    // line without runs, as does a line with neither.
    Assert(line->GetName() == "line");
    _format = ApplyFormatAttributes(line, _format);
    std::string text;
    if (FindFirstText(line, text)) {
        if (Verify(text.length() > 0)) {
            ParseMarkup(text);
        }
    } else if (line->HasAttribute("resourceName")) {
        ParseMarkup(ResourceManager::GetString(line->GetAttributeValue("resourceName")));
    }
}

HardPointer<StaticTextLine> StaticTextLine::Written(const std::string& text, const HardPointer<TextFormat>& format)
{
    // Goes through the private constructor, which reads no XML and no markup; an empty text leaves
    // the line with no runs.
    HardPointer<StaticTextLine> line(new StaticTextLine(format));
    if (Verify(text.length() > 0)) {
        line->_runs.push_back(StaticTextSpan::Written(text, format));
    }
    return line;
}

void StaticTextLine::ParseMarkup(const std::string& text)
{
    // Works on a copy r that shrinks from the front: each pass removes either a plain prefix or
    // one whole tagged run. Trace "Hi {span color='#F00'}x{/span}": "Hi " becomes a span, the tag
    // gives attributes " color='#F00'" (leading space kept) and content "x", and r ends empty. A
    // brace fault ends the line at its Verify, keeping the runs already added.
    std::string r = text;
    do {
        std::string::size_type openBracePos = r.find('{');
        std::string::size_type closeBracePos = r.find('}');
        // With no '{' left, a stray '}' is a fault; otherwise the whole rest is one plain span.
        if (openBracePos == std::string::npos) {
            if (!Verify(closeBracePos == std::string::npos)) {
                return;
            }
            AddRun("span", r, "");
            return;
        }
        if (!Verify(closeBracePos != std::string::npos) || !Verify(openBracePos < closeBracePos)) {
            return;
        }
        // Plain text before a tag is cut off first, so the tag handling below always finds '{' at
        // position 0.
        if (openBracePos > 0) {
            AddRun("span", r.substr(0, openBracePos), "");
            r.erase(0, openBracePos);
            continue;
        }
        std::string tag;
        std::size_t tagLength = ReadTag(r, tag);
        if (tagLength == 0) {
            ReportError("Unknown text tag in '" + r.substr(0, closeBracePos + 1) + "'");
            return;
        }
        // Everything between the tag name and the first '}' is the attribute string, passed on
        // unparsed.
        std::string attributes = r.substr(tagLength, closeBracePos - tagLength);
        r.erase(0, closeBracePos + 1);
        // The next brace pair must be the matching closing tag; since tags do not nest, any other
        // brace here is a fault.
        openBracePos = r.find('{');
        closeBracePos = r.find('}');
        if (!Verify(openBracePos != std::string::npos) || !Verify(closeBracePos != std::string::npos) ||
            !Verify(openBracePos < closeBracePos)) {
            return;
        }
        const std::string closing = r.substr(openBracePos, closeBracePos - openBracePos + 1);
        if (!Verify(closing == "{/" + tag + "}")) {
            return;
        }
        std::string content = r.substr(0, openBracePos);
        r.erase(0, closeBracePos + 1);
        // Only tag content can name a resource; the looked-up string is passed on as content, its
        // braces not read as markup.
        if (String::RemoveHead(content, TEXT_RESOURCE_PREFIX)) {
            content = ResourceManager::GetString(content);
        }
        AddRun(tag, content, attributes);
    } while (!r.empty());
}

void StaticTextLine::AddRun(const std::string& tag, const std::string& content, const std::string& attributes)
{
    // Spans and images are built here. Any other tag (ReadTag allows only "link") goes to the
    // createLink service, which may yield null and then adds nothing. Without that service the
    // link's text still shows as a plain span, its attributes dropped.
    HardPointer<StaticTextSpanOrLink> run;
    if (tag == "span") {
        run = HardPointer<StaticTextSpanOrLink>(new StaticTextSpan(content, attributes, _format));
    } else if (tag == "image") {
        run = HardPointer<StaticTextSpanOrLink>(new StaticTextImage(content, attributes, _format));
    } else if (GetRichTextServices().createLink) {
        run = GetRichTextServices().createLink(content, attributes, _format);
    } else {
        ReportError("Text link '" + content + "' cannot react: no control framework");
        run = HardPointer<StaticTextSpanOrLink>(new StaticTextSpan(content, "", _format));
    }
    if (run != NULL) {
        _runs.push_back(run);
    }
}

int StaticTextLine::PrepareRuns()
{
    // Each run adds its own width to the running total, e.g. runs of 40 and 25 pixels give 65.
    // This also readies every span for exactly one following Draw, MouseMove or AppendOutline.
    int width = 0;
    for (const HardPointer<StaticTextSpanOrLink>& run : _runs) {
        run->Prepare(width);
    }
    return width;
}

int StaticTextLine::GetShift(int width) const
{
    // Right-aligned rows end at the anchor and centred ones straddle it: a width of 101 shifts the
    // start left by 50.
    if (_format->IsRightAlign()) {
        return width;
    }
    if (_format->IsCenterAlign()) {
        return width / 2;
    }
    return 0;
}

void StaticTextLine::MouseDown(const WeakPointer<MouseDownEvent>& event)
{
    ForEachLastFirst(_runs, [&event](StaticTextSpanOrLink& run) { run.MouseDown(event); });
}

void StaticTextLine::MouseUp(const WeakPointer<MouseUpEvent>& event)
{
    ForEachLastFirst(_runs, [&event](StaticTextSpanOrLink& run) { run.MouseUp(event); });
}

int StaticTextLine::GetHeight() { return _format->GetLineHeight(); }

void StaticTextLine::MouseMove(Point& point, const WeakPointer<MouseMoveEvent>& event)
{
    // Measures first, because a span refuses a hit test unless Prepare has readied it.
    const int width = PrepareRuns();
    // The walk starts at the row's right end.
    const int shift = _format->IsLeftAlign() ? width : _format->IsCenterAlign() ? width / 2 : 0;
    // Left-aligned rows end width right of the anchor, centred ones width / 2 right of it and
    // right-aligned ones at it; a 120-pixel centred row starts the walk at anchor + 60.
    point.x += shift;
    // Each run moves the point left by its own width before testing; the inside result is not used
    // here.
    ForEachLastFirst(_runs, [&point, &event](StaticTextSpanOrLink& run) {
        bool inside = false;
        run.MouseMove(point, event, inside);
    });
    // Returns the point to the anchor x and one line higher, at the lower edge of the line before.
    point.y += _format->GetLineHeight();
    point.x += width - shift;
}

void StaticTextLine::Draw(Point& point)
{
    // The row starts shift left of the anchor and one line height below the point, so the point
    // ends one line lower, ready for the next line.
    const int width = PrepareRuns();
    const int shift = GetShift(width);
    point.x -= shift;
    point.y -= _format->GetLineHeight();
    for (const HardPointer<StaticTextSpanOrLink>& run : _runs) {
        run->Draw(point);
    }
    // The runs advanced x by the width, so this brings it back to the anchor x.
    point.x += shift - width;
}

void StaticTextLine::AppendOutline(std::vector<FPoint>& points, Point& point)
{
    // Uses the same placement as Draw, so each outline matches where its run is drawn.
    const int width = PrepareRuns();
    const int shift = GetShift(width);
    point.x -= shift;
    point.y -= _format->GetLineHeight();
    for (const HardPointer<StaticTextSpanOrLink>& run : _runs) {
        run->AppendOutline(points, point);
    }
    point.x += shift - width;
}

// ------------------------------------------------------------------ StaticTextDiv

StaticTextDiv::StaticTextDiv(const WeakPointer<XmlElement>& div)
{
    Assert(div->GetName() == "div");
    // Only a top-level block builds a fresh format: fontName has no fallback, while the other
    // values default to scale 1, centred and bottom-aligned.
    _format = HardPointer<TextFormat>(new TextFormat(div->GetAttributeValue("fontName"),
        div->GetFloatAttributeOr("fontScale", 1.0f), div->GetFloatAttributeOr("heightScale", 1.0f),
        div->GetStringAttributeOr("align", "center"), div->GetStringAttributeOr("valign", "bottom")));
    ParseContent(div);
}

StaticTextDiv::StaticTextDiv(const WeakPointer<XmlElement>& div, const HardPointer<TextFormat>& parentFormat)
{
    Assert(div->GetName() == "div");
    // A nested block starts from the parent's format, alignments included, and can change only the
    // font and the scales.
    _format = ApplyFormatAttributes(div, parentFormat);
    ParseContent(div);
}

void StaticTextDiv::ParseContent(const WeakPointer<XmlElement>& div)
{
    // A "resourceName" replaces the children entirely; any child elements are then ignored.
    if (div->HasAttribute("resourceName")) {
        AddResourceContent(div, div->GetAttributeValue("resourceName"));
    } else {
        for (WeakPointer<XmlElement> child = div->GetFirstChildElement(); child != NULL;
             child = child->GetNextElement()) {
            const std::string& name = child->RefName();
            if (name == "line") {
                _lines.push_back(HardPointer<StaticTextDivOrLine>(new StaticTextLine(child, _format)));
            } else if (name == "div") {
                _lines.push_back(HardPointer<StaticTextDivOrLine>(new StaticTextDiv(child, _format)));
            } else {
                // Other elements are reported and skipped; the block goes on with its remaining
                // children.
                ReportError("A text block holds '" + name + "': only \"line\" and \"div\" are allowed");
            }
        }
    }
    Assert(_lines.size() > 0);
}

void StaticTextDiv::AddResourceContent(const WeakPointer<XmlElement>& div, const std::string& resourceName)
{
    // "hack:" wraps the rest in a made-up line element, so it goes through the normal line
    // constructor and markup parser; "text:" unescapes the rest into one literal run.
    std::string markup = resourceName;
    if (String::RemoveHead(markup, HACK_PREFIX)) {
        HardPointer<XmlElement> line(new XmlElement("line"));
        line->AppendChild(HardPointer<XmlNode>(new XmlText(markup)));
        _lines.push_back(HardPointer<StaticTextDivOrLine>(new StaticTextLine(line, _format)));
        return;
    }
    std::string written = resourceName;
    if (String::RemoveHead(written, WRITTEN_PREFIX)) {
        _lines.push_back(StaticTextLine::Written(utils::UnescapeWrittenText(written), _format));
        return;
    }
    // Any other name is a template; when the service is missing or finds nothing, no line is
    // added.
    const RichTextServices& services = GetRichTextServices();
    if (!services.getTemplate) {
        ReportError("Text block '" + resourceName + "' cannot be read: no template library");
        return;
    }
    WeakPointer<XmlElement> content = services.getTemplate(resourceName);
    if (content == NULL) {
        return;
    }
    // The div's fontName is set on a new element built from the template, not on the template
    // itself. The nested block then reads that font over the format it inherits.
    if (div->HasAttribute("fontName")) {
        HardPointer<XmlElement> copy(new XmlElement(content));
        copy->SetAttribute("fontName", div->GetAttributeValue("fontName"));
        _lines.push_back(HardPointer<StaticTextDivOrLine>(new StaticTextDiv(copy, _format)));
        return;
    }
    _lines.push_back(HardPointer<StaticTextDivOrLine>(new StaticTextDiv(content, _format)));
}

int StaticTextDiv::GetLift(int height) const
{
    // "top" lifts the whole height, so the block lies above the anchor. "middle" lifts height -
    // height / 2, e.g. 25 gives 13, putting the odd pixel above.
    if (_format->IsTopAlign()) {
        return height;
    }
    if (_format->IsMiddleAlign()) {
        return height - height / 2;
    }
    return 0;
}

void StaticTextDiv::MouseDown(const WeakPointer<MouseDownEvent>& event)
{
    ForEachLastFirst(_lines, [&event](StaticTextDivOrLine& line) { line.MouseDown(event); });
}

void StaticTextDiv::MouseUp(const WeakPointer<MouseUpEvent>& event)
{
    ForEachLastFirst(_lines, [&event](StaticTextDivOrLine& line) { line.MouseUp(event); });
}

int StaticTextDiv::GetHeight()
{
    int height = 0;
    // Nested blocks add their own full height, so the sum covers every line at every depth.
    for (const HardPointer<StaticTextDivOrLine>& line : _lines) {
        height += line->GetHeight();
    }
    return height;
}

void StaticTextDiv::MouseMove(Point& point, const WeakPointer<MouseMoveEvent>& event)
{
    const int height = GetHeight();
    // The given point is already lowered by the block's height, and the lift is applied as in
    // Draw, so q starts at the lower edge of the last line.
    Point q(point.x, point.y + GetLift(height));
    ForEachLastFirst(_lines, [&q, &event](StaticTextDivOrLine& line) { line.MouseMove(q, event); });
    // The caller's walk goes on above the block, as after a line: the lines
    // before a nested block and the blocks before this one are tested where
    // they are drawn.
    point.y += height;
}

void StaticTextDiv::Draw(Point& point)
{
    // Each line then lowers the point by its own height, so the point ends height - lift below
    // where it started; a 40-pixel bottom-aligned block ends 40 lower.
    point.y += GetLift(GetHeight());
    for (const HardPointer<StaticTextDivOrLine>& line : _lines) {
        line->Draw(point);
    }
}

void StaticTextDiv::AppendOutline(std::vector<FPoint>& points, Point& point)
{
    for (const HardPointer<StaticTextDivOrLine>& line : _lines) {
        line->AppendOutline(points, point);
    }
}

} // namespace Render
