/*
 * Runs a panel that appears and disappears with an animation timed by a FlarePosition, together
 * with the container of extra pictures drawn on its background. The constructor reads the times,
 * background, arrow, close and pause settings from optional XML children. "show" and "hide" drive
 * the states INVISIBLE, SHOW, VISIBLE, HIDE and back to INVISIBLE, and Update moves on a state
 * when the timer finishes. Draw passes the timer's value through the alpha, scale and path
 * changers, reversed while hiding. Mouse input reaches the children only while the panel is
 * visible.
 */
#include "widgets/ExpandingControl.h"

#include "Utilites/Assert.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/TextureMesh.h"
#include "xml/XmlElement.h"

namespace {

// A close receiver or message equal to this string turns the close message off in Hide.
const char* const NO_RECEIVER = "null";

// Lets the initializer list build the texture container and the changers from an empty element
// when xe is null.
WeakPointer<XmlElement> OptionalChild(const WeakPointer<XmlElement>& xe, const std::string& name)
{
    return xe != NULL ? xe->GetChildElement(name) : WeakPointer<XmlElement>();
}

} // namespace

TextureContainer::TextureContainer(const WeakPointer<XmlElement>& xe)
{
    if (xe == NULL) {
        return;
    }
    for (WeakPointer<XmlElement> entry = xe->GetChildElement("texture"); entry != NULL;
         entry = entry->GetNextElement()) {
        _entries.push_back(Entry{entry->GetIntAttribute("x"), entry->GetIntAttribute("y"),
            ResourceManager::GetTexture(entry->GetAttributeValue("textureId"))});
    }
}

void TextureContainer::Draw()
{
    for (Entry& entry : _entries) {
        if (entry.texture != NULL) {
            entry.texture->Draw(entry.x, entry.y);
        }
    }
}

bool TextureContainer::IsPointOpaque(const Point& point) const
{
    for (const Entry& entry : _entries) {
        // The point is moved into each picture's own coordinates by subtracting that picture's
        // offset; the first opaque hit answers true.
        if (entry.texture != NULL && entry.texture->IsPointOpaque(point - Point(entry.x, entry.y))) {
            return true;
        }
    }
    return false;
}

ExpandingControl::ExpandingControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, xe)
    , MessageReceiver(xe)
    , _textures(OptionalChild(xe, "TextureContainer"))
    , _path(OptionalChild(xe, "PathMoverForMessages"))
    , _alpha(OptionalChild(xe, "AlphaChanger"))
    , _scale(OptionalChild(xe, "ScaleChanger"))
{
    if (xe == NULL) {
        return;
    }
    _hideByClick = xe->GetBoolAttributeOr("hideByClick", false) ? 1.0f : 0.0f;
    _visibleTime = xe->GetFloatAttributeOr("visibleTime", 0.0f);
    ReadBackground(xe->GetChildElement("resizeable"));
    if (WeakPointer<XmlElement> times = xe->GetChildElement("actionsTime")) {
        _showTime = times->GetFloatAttribute("showTime");
        _hideTime = times->GetFloatAttribute("hideTime");
        _waitTime = times->GetFloatAttribute("waitTime");
    }
    if (WeakPointer<XmlElement> arrow = xe->GetChildElement("directArrow")) {
        _arrow = HardPointer<DirectArrow>(new DirectArrow(arrow));
    }
    if (WeakPointer<XmlElement> onClose = xe->GetChildElement("onClose")) {
        _closeReceiver = onClose->GetAttributeValue("receiver");
        _closeMessage = onClose->GetAttributeValue("message");
    }
    if (WeakPointer<XmlElement> pause = xe->GetChildElement("pause")) {
        _hasPause = true;
        _pauseReceiver = pause->GetAttributeValue("name");
    }
}

ExpandingControl::~ExpandingControl() = default;

void ExpandingControl::ReadBackground(const WeakPointer<XmlElement>& resizeable)
{
    if (resizeable == NULL) {
        return;
    }
    _height = resizeable->GetIntAttribute("height");
    // A single "textureId" takes priority; without it the top and bottom ids are read as a pair.
    if (resizeable->HasAttribute("textureId")) {
        ReadStretchedSingle(ResourceManager::GetTexture(resizeable->GetAttributeValue("textureId")));
    } else {
        ReadStretchedPair(ResourceManager::GetTexture(resizeable->GetAttributeValue("textureTopId")),
            ResourceManager::GetTexture(resizeable->GetAttributeValue("textureBottomId")));
    }
}

// Three bands over one picture: the middle one stretches so that the panel
// is the height tall; a lower height leaves the picture as it is.
void ExpandingControl::ReadStretchedSingle(const UsingPointer<Render::Texture>& texture)
{
    if (texture == NULL) {
        return;
    }
    // One column and three rows of cells, so the vertices span columns 0..1 and rows 0..3.
    _singleMesh = HardPointer<Render::TextureMesh>(new Render::TextureMesh(texture.Get(), 1, 3, 1.0f, 1.0f));
    const int stretch = _height - texture->GetRectangle().height;
    if (stretch <= 0) {
        return;
    }
    // Moving rows 2 and 3 by the stretch lengthens only the middle band and carries the last band
    // along unchanged. A 100-unit texture with height 160 gives a stretch of 60.
    for (int row = 2; row <= 3; ++row) {
        for (int column = 0; column <= 1; ++column) {
            _singleMesh->GetVertex(column, row).y += static_cast<float>(stretch);
        }
    }
}

// The bottom picture stays as it is; the lower half of the top picture
// stretches down to it, so that the top edge stands at the height.
void ExpandingControl::ReadStretchedPair(const UsingPointer<Render::Texture>& top,
    const UsingPointer<Render::Texture>& bottom)
{
    // Kept even when the top texture is missing, so the bottom picture is still drawn and still
    // gives the content size.
    _bottomTexture = bottom;
    if (top == NULL || bottom == NULL) {
        return;
    }
    _topMesh = HardPointer<Render::TextureMesh>(new Render::TextureMesh(top.Get(), 1, 2, 1.0f, 1.0f));
    const int topHeight = top->GetRectangle().height;
    // Offsets are measured from each column's first point. With a bottom picture 40 tall, a top
    // picture 30 tall and height 100, rows 0, 1 and 2 sit at 40, 85 and 100. The first half of the
    // top picture then spans 45 units and the second keeps its 15.
    const float lifts[] = {static_cast<float>(bottom->GetRectangle().height),
        static_cast<float>(_height - topHeight / 2), static_cast<float>(_height)};
    for (int row = 0; row <= 2; ++row) {
        for (int column = 0; column <= 1; ++column) {
            const FPoint rest = _topMesh->GetPoint(column, 0);
            _topMesh->GetVertex(column, row) = FPoint(rest.x, rest.y + lifts[row]);
        }
    }
}

void ExpandingControl::AcceptMessage(const std::string& message)
{
    if (message == "show") {
        Show();
    } else if (message == "hide") {
        Hide();
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

void ExpandingControl::Show()
{
    // Show is only for a hidden panel; a second "show" while the panel is up or moving fails the
    // check.
    Assert(_state == INVISIBLE_STATE);
    _state = SHOW_STATE;
    _timer = HardPointer<FlarePosition>(new FlarePosition(_showTime, true, 0.0f, 0.0f, 0.0f));
    if (_hasPause) {
        // Hide sends the matching "Continue hint" only when it actually starts the hide animation.
        MessageServer::SendMessage(_pauseReceiver, "Pause hint");
    }
}

// Only a panel that is up goes; the close message is sent in every state.
void ExpandingControl::Hide()
{
    if (_state == VISIBLE_STATE) {
        _state = HIDE_STATE;
        _timer = HardPointer<FlarePosition>(new FlarePosition(_hideTime, true, 0.0f, 0.0f, 0.0f));
        if (_hasPause) {
            MessageServer::SendMessage(_pauseReceiver, "Continue hint");
        }
    }
    if (_closeReceiver != NO_RECEIVER && _closeMessage != NO_RECEIVER) {
        // Delayed by the hide time, so the message lands when the hide animation ends. Each call
        // queues another message.
        _delayedMessages.Add(_closeReceiver, _closeMessage, _hideTime, false);
    }
}

std::string ExpandingControl::QueryMessage(const std::string& message)
{
    if (message != "get state") {
        return MessageReceiver::QueryMessage(message);
    }
    switch (_state) {
    case INVISIBLE_STATE:
        return "invisible";
    case SHOW_STATE:
        return "show";
    case VISIBLE_STATE:
        return "visible";
    case HIDE_STATE:
        return "hide";
    }
    Assert(false);
    return std::string();
}

void ExpandingControl::Update(float dt)
{
    // Delivering delayed messages can run other code, so self is checked afterwards and nothing
    // below touches a control that has gone away meanwhile.
    WeakPointer<ExpandingControl> self(this);
    // Runs even while invisible, because the close message falls due just as the hide animation
    // turns the panel invisible.
    _delayedMessages.Update(dt);
    if (self == NULL || _state == INVISIBLE_STATE) {
        return;
    }
    // The click wait counts down on every update while the panel is shown, starting with the show
    // animation. Nothing in this code resets it.
    _waitTime -= dt;
    if (_timer != NULL) {
        _timer->Update(dt);
        if (_timer->IsDone()) {
            // A finished show makes the panel visible and a finished hide makes it invisible; in
            // VISIBLE_STATE a done timer changes nothing.
            _state = _state == SHOW_STATE ? VISIBLE_STATE : (_state == HIDE_STATE ? INVISIBLE_STATE : _state);
        }
    }
    FixedChildrenListControl::Update(dt);
    if (_arrow != NULL) {
        _arrow->Update(dt);
    }
    // A visible time of 0 means no automatic hide. Once the time drops below zero this check stays
    // false, so Hide is called from here at most once.
    if (_visibleTime > 0.0f) {
        _visibleTime -= dt;
        if (_visibleTime < 0.0f) {
            Hide();
        }
    }
}

void ExpandingControl::Draw()
{
    if (_state == INVISIBLE_STATE) {
        return;
    }
    const float progress = _timer != NULL ? _timer->GetFlareValue() : 1.0f;
    float alpha = 1.0f;
    float scale = 1.0f;
    // Alpha and scale follow the timer only during the two animations; while the panel is visible
    // both stay at 1.
    if (_state == SHOW_STATE || _state == HIDE_STATE) {
        const float p = _state == SHOW_STATE ? progress : 1.0f - progress;
        alpha = _alpha.GetAlpha(p);
        scale = _scale.GetScale(p);
    }
    // The path also runs backwards while hiding, so the panel leaves along the way it came.
    const float pathProgress = _state == HIDE_STATE ? 1.0f - progress : progress;
    const FPoint offset = _path.GetPointOrZero(pathProgress);
    Render::device.PushMatrix();
    Render::device.Translate(offset.x, offset.y);
    Render::device.PushAlpha(alpha);
    // The arrow is drawn before the centre scale, so it moves and fades with the panel but keeps
    // its size.
    if (_arrow != NULL) {
        _arrow->Draw();
    }
    const ::Point screen = GetScreenPos();
    const Rect content = GetContentRect();
    // The panel scales about the centre of its content rectangle: translate there, scale, then
    // translate back.
    const float centreX = static_cast<float>(screen.x) + static_cast<float>(content.width) / 2.0f;
    const float centreY = static_cast<float>(screen.y) + static_cast<float>(content.height) / 2.0f;
    Render::device.Translate(centreX, centreY);
    Render::device.Scale3(scale, scale, 1.0f);
    Render::device.Translate(-centreX, -centreY);
    DrawBackground();
    FixedChildrenListControl::Draw();
    Render::device.PopAlpha();
    Render::device.PopMatrix();
}

Rect ExpandingControl::GetContentRect() const
{
    // The content size comes from the single picture first and then from the bottom picture of a
    // pair. With neither, a default Rect is returned.
    if (_singleMesh != NULL && _singleMesh->GetTexture() != NULL) {
        return _singleMesh->GetTexture()->GetRectangle();
    }
    if (_bottomTexture != NULL) {
        return _bottomTexture->GetRectangle();
    }
    return Rect();
}

void ExpandingControl::DrawBackground()
{
    const ::Point screen = GetScreenPos();
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(screen.x), static_cast<float>(screen.y));
    if (_topMesh != NULL) {
        _topMesh->Draw();
    }
    if (_bottomTexture != NULL) {
        _bottomTexture->Draw(0, 0);
    }
    if (_singleMesh != NULL) {
        _singleMesh->Draw();
    }
    _textures.Draw();
    Render::device.PopMatrix();
}

bool ExpandingControl::IsMouseInside() const
{
    // The mouse position is taken relative to the panel's top-left corner, from the last
    // remembered move.
    const Point mouse = GetRememberedPos() - GetScreenPos();
    if (_singleMesh != NULL && _singleMesh->GetTexture() != NULL &&
        _singleMesh->GetTexture()->GetRectangle().Contains(mouse.x, mouse.y)) {
        return true;
    }
    if (_textures.IsPointOpaque(mouse)) {
        return true;
    }
    if (_topMesh == NULL || _bottomTexture == NULL) {
        return false;
    }
    const Rect top = _topMesh->GetTexture()->GetRectangle();
    const Rect bottom = _bottomTexture->GetRectangle();
    // For a pair, the top picture is tested unstretched, ending at the height, and the bottom one
    // at the origin. The strip between them, across the bottom's width, also counts as inside:
    // with height 100, a top 30 tall and a bottom 40 tall, that strip covers y from 40 to 70.
    return _topMesh->GetTexture()->IsPointOpaque(mouse - Point(0, _height - top.height)) ||
           _bottomTexture->IsPointOpaque(mouse) ||
           (mouse.x >= 0 && mouse.x < bottom.width && mouse.y >= bottom.height && mouse.y <= _height - top.height);
}

void ExpandingControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    if (_state != VISIBLE_STATE) {
        return;
    }
    // Children get the click first; a click they capture neither closes the panel nor is captured
    // again here.
    FixedChildrenListControl::OnMouseDown(event);
    if (event->IsMouseCaptured()) {
        return;
    }
    // With hideByClick a click anywhere, on the panel or beside it, closes
    // it once the wait is over; the click that closes it does nothing else.
    if (_waitTime <= 0.0f && _hideByClick != 0.0f) {
        Hide();
        event->CaptureMouse();
    } else if (IsMouseInside()) {
        event->CaptureMouse();
    }
}

void ExpandingControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (_state == VISIBLE_STATE) {
        FixedChildrenListControl::OnMouseUp(event);
    }
}

void ExpandingControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // The position is remembered before the state check, so IsMouseInside has a current position
    // as soon as the panel becomes visible.
    RememberMousePos(event);
    if (_state != VISIBLE_STATE) {
        return;
    }
    FixedChildrenListControl::OnMouseMove(event);
    if (!event->IsMouseHandled() && IsMouseInside()) {
        event->SetHandled();
    }
    // A key-down event passed through this handler closes the panel. Because of the state check
    // above, this happens only while the panel is visible.
    if (event.IsKindOf<KeyDownEvent>()) {
        Hide();
    }
}
