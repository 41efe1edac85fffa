#pragma once

#include "Utilites/SplinePath.h"
#include "Utilites/UsingPointer.h"
#include "controls/Control.h"
#include "controls/Sprites.h"
#include "render/Texture.h"

#include <deque>
#include <string>
#include <vector>

// The settings of rising bubble columns ("textureId", "width", "height",
// "minPause", "maxPause", "minSpeed", "maxSpeed", "amplitude", "period",
// "emitters", "blendMode") and the scale ranges ("range" elements with "min"
// and "max", one key of each bubble's scale curve per range).
struct BubbleColumnSettings {
    std::string textureId;
    int width = 0;
    int height = 0; // bubbles rise from 0 to here
    float minPause = 0.0f;
    float maxPause = 0.0f;
    float minSpeed = 0.0f;
    float maxSpeed = 0.0f;
    float amplitude = 0.0f;
    float period = 1.0f;
    int emitters = 1;
    std::string blendMode = "alpha"; // "add" or "alpha"
    struct Range {
        float min;
        float max;
    };
    std::vector<Range> ranges;

    // The ranges from the first element named "range" and every element
    // after it.
    void ReadRanges(const WeakPointer<XmlElement>& firstRange);
};

// Columns of bubbles rising at random speeds, swaying sideways, growing and
// shrinking along their own scale curves, one column per emitter spread over
// the width. They start full, as if they had been running for a while. There
// are at most 100 emitters and 1000 bubbles a column: settings beyond them
// are reported with their attributes and cut.
class BubbleColumns {
public:
    explicit BubbleColumns(const BubbleColumnSettings& settings);

    // A frame counts at most 0.1 s. Bubbles that would rise above the height
    // go; a column whose pause ran out gets a new bubble.
    void Update(float dt);
    // The columns with their base at (x, y).
    void Draw(float x, float y) const;

    struct Bubble {
        float position; // height above the column's base
        float speed;
        SplinePath<float> scale;
    };
    struct Column {
        float pause; // until the next bubble
        std::deque<Bubble> bubbles;
    };
    const std::vector<Column>& GetColumns() const { return _columns; }
    // The column's horizontal place: spread over the width, a single column
    // in the middle.
    float GetColumnX(int column) const;

private:
    // One random key per range, for an open curve.
    void DrawScale(SplinePath<float>& scale) const;
    Bubble MakeBubble(float position) const;
    // False when the column could not be filled within its most bubbles;
    // bubbles that do not rise are left where they start.
    bool FillColumn(Column& column, bool rises);

    BubbleColumnSettings _settings;
    UsingPointer<Render::Texture> _texture;
    int _blendMode;
    std::vector<Column> _columns;
};

// The bubble columns of a tank background, drawn at the sprite's position.
class Bubbles : public BaseSprite {
public:
    explicit Bubbles(const BubbleColumnSettings& settings);
    // Reads the element's attributes, each missing one from the defaults
    // element (where it is required), and the element's "range" children.
    Bubbles(const WeakPointer<XmlElement>& xe, const WeakPointer<XmlElement>& defaults);

    void Draw() override;
    void Update(float dt) override;

    const BubbleColumns& GetColumns() const { return _columns; }

private:
    BubbleColumns _columns;
};

// The bubble columns of a screen, at the control's position: the child
// "description" holds the settings (all required), the child "scale" the
// ranges.
class BubblesBackGround : public MouseTransparentControl {
public:
    BubblesBackGround(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    const BubbleColumns& GetColumns() const { return _columns; }

private:
    BubbleColumns _columns;
};
