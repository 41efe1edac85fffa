#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/UsingPointer.h"
#include "controls/Changers.h"
#include "controls/FixedChildrenListControl.h"
#include "controls/MessageReceiver.h"
#include "render/Texture.h"
#include "render/TextureMesh.h"

#include <string>

// A panel that fades in and out on command ("show", "fast", "hide"): a
// background picture stretched to the panel's width and height (its corner
// thirds and its head keep their size), an optional rating of five stars
// under a separator line, and its children (texts) on top. The shop's item
// description popup is one.
//
// XML: "AlphaChanger" (the fade curve over 0..1), "resizeable" ("texture",
// "lineY", "width", "height"), "stars" ("amount", below 0 for no rating;
// "y", "interval"), optional "actionsTime" ("showTimeScale",
// "hideTimeScale": 1 / fade seconds, 5 when absent).
class DescriptionControl : public FixedChildrenListControl, public MessageReceiver {
public:
    enum State { INVISIBLE_STATE, SHOWING_STATE, VISIBLE_STATE, HIDING_STATE };

    DescriptionControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~DescriptionControl() override;

    void Draw() override;
    void Update(float dt) override;

    void AcceptMessage(const std::string& message) override;

    State GetState() const { return _state; }
    float GetProgress() const { return _t; }
    // The alpha the panel is drawn with now; 0 while invisible.
    float GetAlpha() const;
    const HardPointer<Render::TextureMesh>& GetMesh() const { return _mesh; }

private:
    void ReadSettings(const WeakPointer<XmlElement>& xe);
    void BuildMesh();
    void DrawStars(int sx, int sy);

    HardPointer<Render::TextureMesh> _mesh;
    int _width;
    int _height;
    int _lineY;
    int _starAmount;
    int _starY;
    int _interval;
    UsingPointer<Render::Texture> _line;
    UsingPointer<Render::Texture> _star;
    UsingPointer<Render::Texture> _emptyStar;
    AlphaChanger _fade;
    float _showScale;
    float _hideScale;
    State _state;
    float _t;
};
