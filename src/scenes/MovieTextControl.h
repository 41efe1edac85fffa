#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "controls/Control.h"

#include <map>
#include <string>
#include <vector>

namespace Render {
class StaticTextDiv;
}

// One subtitle block: the lines of a "div" wrapped to a width and centred,
// as a rich-text block whose span markup may change the font and scale.
class MovieTextDiv : public Interface {
public:
    MovieTextDiv(const WeakPointer<XmlElement>& source, int maxWidth);
    ~MovieTextDiv() override;

    int GetHeight();
    void Draw(int x, int y);

    // The text cut into lines of at most the width: per character where
    // "temp:ignoreSpaces" is set, else per word. A span that a break cuts is
    // closed at the end of the line and opened again on the next.
    static std::vector<std::string> WrapText(int maxWidth, const std::string& fontName, float scale,
        const std::string& text);
    static std::vector<std::string> WrapWords(int maxWidth, const std::string& fontName, float scale,
        const std::string& text);
    static std::vector<std::string> WrapCharacters(int maxWidth, const std::string& fontName, float scale,
        const std::string& text);
    // The attributes of a span tag's text after "{span": name='value' or
    // name="value", each after a blank. Faults are reported; the attributes
    // read so far are kept.
    static std::map<std::string, std::string> ParseSpanAttributes(const std::string& attributes);

private:
    HardPointer<XmlElement> _div;
    HardPointer<Render::StaticTextDiv> _block;
};

// The subtitles of one scene: blocks shown one after the other, each faded
// in before its "startTime" and out before its "hideTime" (seconds since the
// control was built), each with an optional "speech" sample played when it
// is shown. Drawn centred on the screen's middle, half way between the
// control's height and the screen's bottom.
class MovieTextControl : public MouseTransparentControl {
public:
    static constexpr int MAX_LINE_WIDTH = 680;
    static constexpr float FADE_TIME = 0.4f;

    MovieTextControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Update(float dt) override;
    void Draw() override;

    float GetAlpha() const { return _alpha; }
    std::size_t GetCurrent() const { return _current; }
    std::size_t GetBlockCount() const { return _blocks.size(); }

private:
    void PlaySpeech();
    void TakeCurrentTimes();

    float _clock;
    float _start;
    float _hide;
    float _alpha;
    std::vector<float> _startTimes;
    std::vector<float> _hideTimes;
    std::vector<std::string> _speeches;
    std::vector<HardPointer<MovieTextDiv>> _blocks;
    std::size_t _current;
};
