#pragma once

#include "Utilites/UsingPointer.h"
#include "controls/Changers.h"
#include "controls/FixedChildrenListControl.h"
#include "controls/FlarePosition.h"
#include "controls/MessageReceiver.h"
#include "controls/MousePosRememberer.h"
#include "render/Texture.h"
#include "widgets/DelayedMessageList.h"
#include "widgets/DirectArrow.h"

#include <string>
#include <vector>

namespace Render {
class TextureMesh;
}

// Pictures drawn at fixed offsets: the first "texture" child of an element
// and every element after it ("textureId", "x", "y").
class TextureContainer {
public:
    explicit TextureContainer(const WeakPointer<XmlElement>& xe);

    void Draw();
    // Whether the point lies on an opaque pixel of one of the pictures.
    bool IsPointOpaque(const Point& point) const;

private:
    struct Entry {
        int x;
        int y;
        UsingPointer<Render::Texture> texture;
    };
    std::vector<Entry> _entries;
};

// A hint or message panel that comes up on "show" (growing, fading in and
// travelling along a short path over the show time) and goes on "hide", on
// a key, when its visible time runs out or, with "hideByClick", on a click
// anywhere that its children do not take once its wait time is over (that
// click goes no further), playing the same animation
// backwards. While it is up it can pause another receiver ("Pause hint",
// "Continue hint"), point with a pulsing arrow and, when it closes, send a
// message. Its background stretches to a given height, from one picture or
// from a top and a bottom picture. Its children are drawn inside the panel.
// Question "get state": "invisible", "show", "visible" or "hide".
class ExpandingControl : public FixedChildrenListControl, public MousePosRememberer, public MessageReceiver {
public:
    enum State { INVISIBLE_STATE = 0, SHOW_STATE = 1, VISIBLE_STATE = 2, HIDE_STATE = 3 };

    ExpandingControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~ExpandingControl() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;
    std::string QueryMessage(const std::string& message) override;

    State GetState() const { return _state; }
    // With the remembered mouse position, relative to the screen position.
    bool IsMouseInside() const;

private:
    void ReadBackground(const WeakPointer<XmlElement>& resizeable);
    void ReadStretchedSingle(const UsingPointer<Render::Texture>& texture);
    void ReadStretchedPair(const UsingPointer<Render::Texture>& top, const UsingPointer<Render::Texture>& bottom);
    void Show();
    void Hide();
    Rect GetContentRect() const;
    void DrawBackground();

    State _state = INVISIBLE_STATE;
    HardPointer<FlarePosition> _timer;
    float _showTime = 0.5f;
    float _hideTime = 0.5f;
    float _waitTime = 1.333f;
    float _hideByClick = 0.0f;
    float _visibleTime = 0.0f;
    TextureContainer _textures;
    PathMover _path;
    AlphaChanger _alpha;
    ScaleChanger _scale;
    DelayedMessageList _delayedMessages;
    HardPointer<Render::TextureMesh> _singleMesh;
    HardPointer<Render::TextureMesh> _topMesh;
    UsingPointer<Render::Texture> _bottomTexture;
    int _height = 0;
    HardPointer<DirectArrow> _arrow;
    std::string _closeReceiver = "null";
    std::string _closeMessage = "null";
    bool _hasPause = false;
    std::string _pauseReceiver;
};
