/*
 * Four widgets built from XML. A colour rectangle catches the mouse through the picture catch,
 * using its own rectangle as the hit test. A border is a 3 x 3 mesh stretched to size, invisible
 * rectangles block free hovering, and a picture file is drawn through a window of texture
 * coordinates. Each constructor returns early on a null element, leaving its members as
 * initialised, and each Draw places itself at the screen position.
 */
#include "widgets/RectangleControls.h"

#include "controls/InputEvents.h"
#include "render/OldTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

// ------------------------------------------------------------------ colour rectangle

ColorRectangleControl::ColorRectangleControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, xe)
{
    if (xe == NULL) {
        return;
    }
    if (WeakPointer<XmlElement> rectangle = xe->GetRequiredChildElement("rectangle")) {
        _rect.width = rectangle->GetIntAttribute("width");
        _rect.height = rectangle->GetIntAttribute("height");
        Assert(_rect.width > 0);
        Assert(_rect.height > 0);
    }
    if (WeakPointer<XmlElement> color = xe->GetRequiredChildElement("color")) {
        _color = color->GetColorAttribute("value");
    }
}

bool ColorRectangleControl::IsMouseInside() const
{
    // The mouse position remembered at the last move is made relative to the control. With the
    // control at (200, 100) and the mouse at (210, 130), the rectangle tests (10, 30).
    const Point mouse = GetRememberedPos() - GetScreenPos();
    return _rect.Contains(mouse.x, mouse.y);
}

void ColorRectangleControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // Children get the press first; the catch skips it once any of them has captured it.
    FixedChildrenListControl::OnMouseDown(event);
    _catch.OnMouseDown(event, [this] { return IsMouseInside(); });
}

void ColorRectangleControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    FixedChildrenListControl::OnMouseUp(event);
    _catch.OnMouseUp(event);
}

void ColorRectangleControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // Stored before the hit test runs, since IsMouseInside reads the remembered position and not
    // the event.
    RememberMousePos(event);
    FixedChildrenListControl::OnMouseMove(event);
    _catch.OnMouseMove(event, [this] { return IsMouseInside(); });
}

void ColorRectangleControl::Draw()
{
    const Point at = GetScreenPos();
    // The texture is unbound so the rectangle fills with plain colour, then rebound for the
    // drawing that follows.
    Render::device.UnbindTexture();
    Render::device.PushColor(_color);
    Render::device.DrawRect(at.x, at.y, _rect.width, _rect.height);
    Render::device.PopColor();
    Render::device.RebindCurrentTexture();
    // Children draw over the rectangle.
    FixedChildrenListControl::Draw();
}

// ------------------------------------------------------------------ border

BorderControl::BorderControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
{
    if (xe == NULL) {
        return;
    }
    // The border's size comes from the element itself, not from its texture child.
    const int width = xe->GetIntAttribute("width");
    const int height = xe->GetIntAttribute("height");
    UsingPointer<Render::Texture> texture;
    if (WeakPointer<XmlElement> textureXml = xe->GetRequiredChildElement("texture")) {
        texture = ResourceManager::GetTexture(textureXml->GetAttributeValue("textureId"));
    }
    // Without a texture no mesh is made, and Draw then draws nothing.
    if (!texture) {
        return;
    }
    _mesh = HardPointer<Render::TextureMesh>(new Render::TextureMesh(texture.Get(), 3, 3, 1.0f, 1.0f));
    // The upper two node rows move up so that the top row lies at the
    // height, the right two node columns so that the right one lies at the
    // width: the corners keep their size, the middle parts stretch.
    for (int i = 0; i <= 3; ++i) {
        for (int j = 2; j <= 3; ++j) {
            // GetVertex takes column, then row. Row 2 must move before row 3, because both measure
            // from row 3's old place. With row 3 at 64, row 2 at 48 and height 200, row 2 goes to
            // 184 and row 3 to 200.
            _mesh->GetVertex(i, j).y = static_cast<float>(height) - (_mesh->GetVertex(i, 3).y - _mesh->GetVertex(i, j).y);
        }
    }
    for (int i = 0; i <= 3; ++i) {
        for (int j = 2; j <= 3; ++j) {
            // The same for columns, column 2 before column 3, measured from column 3's old x.
            _mesh->GetVertex(j, i).x = static_cast<float>(width) - (_mesh->GetVertex(3, i).x - _mesh->GetVertex(j, i).x);
        }
    }
}

void BorderControl::Draw()
{
    if (!_mesh) {
        return;
    }
    const Point at = GetScreenPos();
    Render::device.PushMatrix();
    // The mesh's node coordinates are relative, so it is shifted to the control's screen position
    // and the matrix restored after.
    Render::device.Translate(static_cast<float>(at.x), static_cast<float>(at.y), 0.0f);
    _mesh->Draw();
    Render::device.PopMatrix();
}

// ------------------------------------------------------------------ invisible

InvisibleControl::InvisibleControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe), _drawRect(false)
{
    if (xe == NULL) {
        return;
    }
    // Only the exact string "true" turns drawing on.
    _drawRect = xe->GetStringAttributeOr("drawRect", "false") == "true";
    WeakPointer<XmlElement> rect = xe->GetRequiredChildElement("rect");
    // The walk goes on by GetNextElement until it gets null, taking each element as a rectangle.
    for (; rect != NULL; rect = rect->GetNextElement()) {
        _rects.push_back(Rect(rect->GetIntAttributeOr("x", 0), rect->GetIntAttributeOr("y", 0),
                              rect->GetIntAttribute("width"), rect->GetIntAttribute("height")));
    }
}

void InvisibleControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    MouseMoveEvent& move = *event;
    // A move that is already handled or under any capture passes through, so these rectangles only
    // block free hovering.
    if (move.IsMouseHandled() || move.IsMouseCaptured()) {
        return;
    }
    // Rectangles are relative to the control. At (50, 50), a rect at (10, 0) covers screen points
    // from (60, 50).
    const Point mouse = move.GetMousePos() - GetScreenPos();
    for (const Rect& rect : _rects) {
        if (rect.Contains(mouse.x, mouse.y)) {
            // The first rectangle that contains the mouse ends the search.
            move.SetHandled();
            return;
        }
    }
}

void InvisibleControl::Draw()
{
    if (!_drawRect) {
        return;
    }
    const Point at = GetScreenPos();
    // Outlines or fills, as DrawRect gives them, are drawn untextured in the current colour,
    // shifted to the control's place.
    Render::device.UnbindTexture();
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(at.x), static_cast<float>(at.y), 0.0f);
    for (const Rect& rect : _rects) {
        Render::device.DrawRect(rect);
    }
    Render::device.PopMatrix();
    Render::device.RebindCurrentTexture();
}

// ------------------------------------------------------------------ picture file

RectangleTextureControl::RectangleTextureControl(const WeakPointer<Control>& parent,
                                                 const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _wStart(0.0f), _wEnd(1.0f), _hStart(0.0f), _hEnd(1.0f)
{
    // A null element or a missing texture child leaves no picture, and Draw and the destructor
    // then do nothing.
    WeakPointer<XmlElement> texture = xe != NULL ? xe->GetRequiredChildElement("texture") : WeakPointer<XmlElement>();
    if (texture == NULL) {
        return;
    }
    // Loaded and uploaded at once: the pixels wait in the shared buffer.
    _picture.reset(new Render::RectangleTexture());
    _picture->Load(texture->GetAttributeValue("path"));
    _picture->Upload();
    const Rect image = _picture->GetImageRect();
    const Rect padded = _picture->GetTextureRect();
    // The drawn size defaults to the picture's own size, apart from the window chosen below.
    _rect = Rect(0, 0, texture->GetIntAttributeOr("width", image.width),
                 texture->GetIntAttributeOr("height", image.height));
    // Default window ends are the share of the texture the picture fills. A 100 x 60 picture in a
    // 128 x 64 texture gives wEnd 0.78125 and hEnd 0.9375. A zero texture size falls back to 1.
    const float wholeWidth = padded.width > 0 ? static_cast<float>(image.width) / padded.width : 1.0f;
    const float wholeHeight = padded.height > 0 ? static_cast<float>(image.height) / padded.height : 1.0f;
    _wStart = texture->GetFloatAttributeOr("wStart", 0.0f);
    _wEnd = texture->GetFloatAttributeOr("wEnd", wholeWidth);
    _hStart = texture->GetFloatAttributeOr("hStart", 0.0f);
    _hEnd = texture->GetFloatAttributeOr("hEnd", wholeHeight);
}

RectangleTextureControl::~RectangleTextureControl()
{
    // Pairs with the Upload in the constructor; a control built without a picture has nothing to
    // give back.
    if (_picture) {
        _picture->Unload();
    }
}

void RectangleTextureControl::Draw()
{
    if (!_picture) {
        return;
    }
    // The picture is bound first. The window then maps its part of the texture onto the drawn
    // rectangle at the screen position.
    Render::device.BindTexture(*_picture);
    _picture->Draw(Rect(GetScreenPos(), _rect.width, _rect.height), _wStart, _wEnd, _hStart, _hEnd);
}
