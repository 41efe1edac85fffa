/*
 * Lays out and shows a scene's timed subtitle blocks. MovieTextDiv reads a source's lines (inline
 * text or a string resource), wraps each to a width by words or, when IsIgnoreSpaces holds, by
 * characters, and builds a centred StaticTextDiv from the wrapped lines. Wrapping keeps "{span
 * ...}" markup whole per line: a span cut by a break is closed at the end of one line and reopened
 * with the same tag on the next, and its text is measured in the span's own font and scale.
 * MovieTextControl keeps one block per "div" with its start and hide times and speech sample,
 * fades the current block in and out on its own clock, and steps to the next block once the
 * current one is hidden.
 */
#include "scenes/MovieTextControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Utf8.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/StaticTextDiv.h"
#include "storage/ScoreTable.h"
#include "xml/XmlElement.h"
#include "xml/XmlText.h"
#include "xml/XmlUtil.h"

#include <cstdlib>

namespace {

const char* const SPAN_OPEN = "{span";
const char* const SPAN_CLOSE_START = "{/span";
const char* const SPAN_CLOSE = "{/span}";

// Compares only the characters that remain, so a tag cut off at the text's end does not match.
bool StartsAt(const std::string& text, std::size_t i, const char* what)
{
    return text.compare(i, std::char_traits<char>::length(what), what) == 0;
}

float MeasureText(const std::string& text, const std::string& fontName, float scale)
{
    // Width 0 for an unknown font means nothing ever overflows, so with a missing font all the
    // text stays on one line.
    if (text.empty() || !Render::device.DoesFontExist(fontName)) {
        return 0.0f;
    }
    return static_cast<float>(Render::device.GetStringWidth(text, fontName)) * scale;
}

// The span state of a line being built, shared by both ways of wrapping.
struct SpanState {
    // inSpan: between an opening tag and its closing one; justClosed: the closing tag is read but
    // "{/span}" not yet written; openingPending: the opening tag is read but not yet written to a
    // line.
    bool inSpan = false;
    bool justClosed = false;
    bool openingPending = false;
    std::string tag;
    std::string fontName;
    float scale = 1.0f;

    // Reads the tag at i ("{span ...}") and moves i to its "}"; false (after
    // the report) when it has no end.
    bool Open(const std::string& text, std::size_t& i, const std::string& defaultFont, float defaultScale)
    {
        const std::size_t closeBrace = text.find('}', i);
        if (!Verify(closeBrace != std::string::npos)) {
            return false;
        }
        // The attributes start just after "{span": for "{span fontScale='2'}" they are "
        // fontScale='2'", whose leading space ParseSpanAttributes requires.
        const std::size_t begin = i + std::char_traits<char>::length(SPAN_OPEN);
        const std::map<std::string, std::string> attributes =
            MovieTextDiv::ParseSpanAttributes(text.substr(begin, closeBrace - begin));
        auto font = attributes.find("fontName");
        auto fontScale = attributes.find("fontScale");
        inSpan = true;
        openingPending = true;
        fontName = font != attributes.end() ? font->second : defaultFont;
        // A value that is not a number reads as 0, which measures the span's text as zero wide.
        scale = fontScale != attributes.end() ? static_cast<float>(std::atof(fontScale->second.c_str())) : defaultScale;
        // The whole tag with its braces, written again at the start of each line the span goes on
        // to.
        tag = text.substr(i, closeBrace - i + 1);
        i = closeBrace;
        return true;
    }

    // Whether the line being built holds the span's opening tag unclosed.
    bool IsOnLine() const { return (inSpan || justClosed) && !openingPending; }

    // Moves i to the "}" of a closing tag at i; false when it has no end.
    bool Close(const std::string& text, std::size_t& i)
    {
        // A closing tag with no span open is reported but still read as a close.
        Assert(inSpan);
        inSpan = false;
        justClosed = true;
        const std::size_t closeBrace = text.find('}', i);
        if (!Verify(closeBrace != std::string::npos)) {
            return false;
        }
        i = closeBrace;
        return true;
    }
};

} // namespace

MovieTextDiv::MovieTextDiv(const WeakPointer<XmlElement>& source, int maxWidth) : _div(new XmlElement("div"))
{
    const std::string fontName = source->GetAttributeValue("fontName");
    const float fontScale = source->GetFloatAttributeOr("fontScale", 1.0f);
    _div->SetAttribute("fontName", fontName);
    _div->SetAttribute("align", "center");
    _div->SetFloatAttribute("fontScale", fontScale);
    _div->SetFloatAttribute("heightScale", source->GetFloatAttributeOr("heightScale", 1.0f));
    for (WeakPointer<XmlElement> line = source->GetChildElement("line"); line != NULL;
         line = line->GetNextElement("line")) {
        // A line without children gives an empty string, which still wraps to one empty line.
        const std::string text = line->HasAttribute("resourceName")
                                     ? ResourceManager::GetString(line->GetAttributeValue("resourceName"))
                                     : (line->GetFirstChild() != NULL ? line->GetText() : std::string());
        for (const std::string& piece : WrapText(maxWidth, fontName, fontScale, text)) {
            HardPointer<XmlElement> wrapped(new XmlElement("line"));
            wrapped->AppendChild(HardPointer<XmlNode>(new XmlText(piece)));
            _div->AppendChild(wrapped);
        }
    }
    _block = HardPointer<Render::StaticTextDiv>(new Render::StaticTextDiv(_div));
}

MovieTextDiv::~MovieTextDiv() = default;

int MovieTextDiv::GetHeight() { return _block->GetHeight(); }

void MovieTextDiv::Draw(int x, int y)
{
    Point point(x, y);
    _block->Draw(point);
}

std::vector<std::string> MovieTextDiv::WrapText(int maxWidth, const std::string& fontName, float scale,
    const std::string& text)
{
    return IsIgnoreSpaces() ? WrapCharacters(maxWidth, fontName, scale, text)
                            : WrapWords(maxWidth, fontName, scale, text);
}

std::vector<std::string> MovieTextDiv::WrapWords(int maxWidth, const std::string& fontName, float scale,
    const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::string word;
    float lineWidth = 0.0f;
    SpanState span;
    auto measure = [&](const std::string& piece, bool spanFont) {
        return spanFont ? MeasureText(piece, span.fontName, span.scale) : MeasureText(piece, fontName, scale);
    };
    // The word that a break moves to the next line: without its separator,
    // inside the span it belongs to.
    auto startLine = [&](bool wasJustClosed) {
        const std::string body = !word.empty() && word[0] == ' ' ? word.substr(1) : word;
        // A moved word from a span that has just closed is wrapped in the tag and closed at once
        // on its new line.
        line = (span.inSpan || wasJustClosed) ? span.tag + body : body;
        lineWidth = measure(body, span.inSpan || wasJustClosed);
        if (wasJustClosed) {
            line += SPAN_CLOSE;
        }
        span.openingPending = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Control characters such as tabs and newlines count as spaces, so they separate words.
        if (static_cast<unsigned char>(c) < 32) {
            c = ' ';
        }
        // A word collects characters until a space or "{"; it keeps its leading space, so its
        // width includes the gap before it.
        if (c != ' ' && c != '{') {
            word += c;
            continue;
        }
        bool ended = false;
        // The span is closed before the word is placed, so the word is still measured in the
        // span's font and "{/span}" follows it.
        if (StartsAt(text, i, SPAN_CLOSE_START)) {
            ended = !span.Close(text, i);
        }
        const float wordWidth = measure(word, span.inSpan || span.justClosed);
        // With maxWidth 100 and the line at 70, a word 20 wide fits (100 > 90), while one 40 wide
        // (100 > 110 fails) ends the line and starts the next.
        if (maxWidth > lineWidth + wordWidth || line.empty()) {
            // A word wider than the width stands alone on its line.
            if (span.openingPending) {
                line += span.tag;
                span.openingPending = false;
            }
            line += word;
            lineWidth += wordWidth;
            if (span.justClosed) {
                line += SPAN_CLOSE;
                span.justClosed = false;
            }
        } else {
            // Kept before the reset below, so that startLine still closes the span right after the
            // moved word.
            const bool wasJustClosed = span.justClosed;
            // A span already opened on this line is closed here and reopened by startLine; a
            // pending one opens only on the next line.
            if (span.IsOnLine()) {
                line += SPAN_CLOSE;
            }
            span.justClosed = false;
            lines.push_back(line);
            startLine(wasJustClosed);
        }
        // A closing tag without "}" stops wrapping; the text after it is dropped.
        if (ended) {
            word.clear();
            break;
        }
        // On an opening tag i moves to its "}" and the loop's ++i skips it; a tag without "}"
        // stops wrapping.
        if (StartsAt(text, i, SPAN_OPEN) && !span.Open(text, i, fontName, scale)) {
            word.clear();
            break;
        }
        // A tag counts as a word break too, so "a{span fontName='f'}b" gives "a", then the tag and
        // " b" with a space before the b.
        word = " ";
    }
    const float wordWidth = measure(word, span.justClosed);
    // A span left open is reported and closed, so that the lines stay valid
    // markup.
    const bool inSpan = span.inSpan;
    Assert(!inSpan);
    const bool spanWord = inSpan || span.justClosed;
    // The last word is placed as in the loop, and the last line is always pushed, so the result is
    // never empty.
    if (maxWidth > lineWidth + wordWidth || line.empty()) {
        if (span.openingPending) {
            line += span.tag;
            span.openingPending = false;
        }
        line += word;
        if (spanWord) {
            line += SPAN_CLOSE;
        }
        lines.push_back(line);
    } else {
        if (span.IsOnLine()) {
            line += SPAN_CLOSE;
        }
        lines.push_back(line);
        const std::string body = !word.empty() && word[0] == ' ' ? word.substr(1) : word;
        // A last word that does not fit gets a line of its own, inside the span's tags when it
        // belongs to one.
        lines.push_back(spanWord ? span.tag + body + SPAN_CLOSE : body);
    }
    return lines;
}

std::vector<std::string> MovieTextDiv::WrapCharacters(int maxWidth, const std::string& fontName, float scale,
    const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    float lineWidth = 0.0f;
    SpanState span;
    for (std::size_t i = 0; i < text.size();) {
        // Tags go to the line at once and take no width; the loop's ++i then skips the tag's "}".
        if (text[i] == '{') {
            if (StartsAt(text, i, SPAN_CLOSE_START)) {
                if (!span.Close(text, i)) {
                    break;
                }
                line += SPAN_CLOSE;
                span.justClosed = false;
            } else if (StartsAt(text, i, SPAN_OPEN)) {
                if (!span.Open(text, i, fontName, scale)) {
                    break;
                }
                line += span.tag;
                span.openingPending = false;
            }
            ++i;
            continue;
        }
        const std::size_t begin = i;
        // Moves i past one whole UTF-8 character, so a multi-byte character is never split across
        // lines.
        utils::Utf8_ReadChar(text, i);
        std::string character = text.substr(begin, i - begin);
        if (static_cast<unsigned char>(character[0]) < 32) {
            character = " ";
        }
        const float width = span.inSpan ? MeasureText(character, span.fontName, span.scale)
                                        : MeasureText(character, fontName, scale);
        // Breaks before a character that would reach maxWidth, unless the line is still of zero
        // width, so each line holds at least one character: with maxWidth 50 and the line at 45, a
        // character 10 wide fails 50 > 55 and goes to a new line.
        if (!(maxWidth > lineWidth + width) && lineWidth > 0.0f) {
            if (span.inSpan) {
                line += SPAN_CLOSE;
            }
            lines.push_back(line);
            // Inside a span the new line reopens it with the same tag.
            line = span.inSpan ? span.tag : std::string();
            lineWidth = 0.0f;
        }
        line += character;
        lineWidth += width;
    }
    const bool inSpan = span.inSpan;
    Assert(!inSpan);
    if (inSpan) {
        line += SPAN_CLOSE;
    }
    lines.push_back(line);
    return lines;
}

std::map<std::string, std::string> MovieTextDiv::ParseSpanAttributes(const std::string& attributes)
{
    std::map<std::string, std::string> map;
    auto i = attributes.begin();
    const auto end = attributes.end();
    // Each pair must be one space, a name, "=", then a value in single or double quotes running to
    // the matching quote; anything else is reported and returns the pairs read so far.
    while (i != end) {
        if (!Verify(*i == ' ')) {
            return map;
        }
        ++i;
        if (!Verify(i != attributes.end()) || !Verify(XmlUtil::IsFirstNameLetter(*i))) {
            return map;
        }
        std::string attributeName;
        while (i != end && XmlUtil::IsSecondNameLetter(*i)) {
            attributeName += *i++;
        }
        if (!Verify(i != attributes.end()) || !Verify(*i == '=')) {
            return map;
        }
        ++i;
        if (!Verify(i != attributes.end()) || !Verify(*i == '\'' || *i == '"')) {
            return map;
        }
        const char quote = *i++;
        std::string value;
        while (i != end && *i != quote) {
            value += *i++;
        }
        if (!Verify(i != attributes.end())) {
            return map;
        }
        ++i;
        // A repeated name is reported and keeps its first value.
        if (!Verify(map.find(attributeName) == map.end())) {
            continue;
        }
        map[attributeName] = value;
    }
    return map;
}

MovieTextControl::MovieTextControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _clock(0.0f), _start(0.0f), _hide(0.0f), _alpha(0.0f), _current(0)
{
    WeakPointer<XmlElement> divXml = xe->GetChildElement("div");
    Assert(divXml != NULL);
    // Every div is read; the assert above only reports a control that has none.
    for (; divXml != NULL; divXml = divXml->GetNextElement("div")) {
        const float start = divXml->GetFloatAttribute("startTime");
        const float hide = divXml->GetFloatAttribute("hideTime");
        const std::string speech = divXml->GetStringAttributeOr("speech", "");
        WeakPointer<XmlElement> source = divXml;
        if (divXml->HasAttribute("resourceName")) {
            source = TemplateLib::GetTemplate(divXml->GetAttributeValue("resourceName"));
            // A div whose template cannot be found is skipped entirely, so the four lists keep the
            // same length and one index serves all of them.
            if (source == NULL) {
                continue;
            }
        }
        _startTimes.push_back(start);
        _hideTimes.push_back(hide);
        _speeches.push_back(speech);
        _blocks.push_back(HardPointer<MovieTextDiv>(new MovieTextDiv(source, MAX_LINE_WIDTH)));
    }
    // With no blocks, _start and _hide stay 0 and Update returns at once.
    TakeCurrentTimes();
}

void MovieTextControl::TakeCurrentTimes()
{
    if (_current < _blocks.size()) {
        _start = _startTimes[_current];
        _hide = _hideTimes[_current];
    }
}

void MovieTextControl::PlaySpeech()
{
    if (_current < _speeches.size() && !_speeches[_current].empty()) {
        Sound::GetSoundSystem().PlaySample(_speeches[_current]);
    }
}

void MovieTextControl::Update(float dt)
{
    if (_blocks.empty()) {
        return;
    }
    const float previous = _clock;
    _clock += dt;
    // The speech plays once, on the step where the clock crosses the start time.
    if (previous < _start && _start <= _clock) {
        PlaySpeech();
    }
    // The alpha goes from 0 at start - FADE_TIME up to 1 at start, holds at 1, and falls back to 0
    // between hide - FADE_TIME and hide; halfway through the fade-in, at start - FADE_TIME / 2, it
    // is 0.5.
    if (_clock <= _start) {
        _alpha = _clock >= _start - FADE_TIME ? (_clock - _start + FADE_TIME) / FADE_TIME : 0.0f;
    } else if (_clock < _hide - FADE_TIME) {
        _alpha = 1.0f;
    } else if (_clock <= _hide) {
        _alpha = (_hide - _clock) / FADE_TIME;
    } else {
        _alpha = 0.0f;
        // Moves on by at most one block per update; the last block stays current after its hide
        // time and is drawn with alpha 0.
        if (_current + 1 < _blocks.size()) {
            ++_current;
            TakeCurrentTimes();
            // A block whose start has already passed when it becomes current plays its speech
            // here, since the crossing test above never sees it.
            if (_start <= _clock) {
                PlaySpeech();
            }
        }
    }
}

void MovieTextControl::Draw()
{
    if (_current >= _blocks.size()) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    const int screenY = GetScreenPos().y;
    MovieTextDiv& block = *_blocks[_current];
    device.PushAlpha(_alpha);
    // Centred on the logical screen; y is screenY - (screenY - height) / 2, so a screenY of 600
    // and a height of 100 give 600 - 250 = 350.
    block.Draw(Render::LOGICAL_SCREEN_WIDTH / 2, screenY - (screenY - block.GetHeight()) / 2);
    device.PopAlpha();
}
