/*
 * Builds a picture panel from XML and widens it once, at construction, so that a caption and a
 * counting money amount fit, then draws, updates and handles mouse capture. The constructor reads
 * both lines, then the mesh, then calls Stretch. Stretch compares each line's measured width with
 * its room, pushes mesh columns right by the excess and moves the panel left by as much. Draw
 * translates to the screen position, so the mesh and both lines use panel-local coordinates. The
 * mouse handlers keep _isMouseCapturedByThis in step with the event's capture state.
 */
#include "shop/StretchPanelControl.h"

#include "Utilites/Assert.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/TextureMesh.h"
#include "shop/MoneyText.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlElement.h"

// With a null element every field keeps its default. The empty font then makes Draw print nothing
// and GetTextWidth return 0.
StretchPanelLine::StretchPanelLine(const WeakPointer<XmlElement>& xe)
{
    if (xe == NULL) {
        return;
    }
    x = xe->GetIntAttributeOr("x", 0);
    y = xe->GetIntAttributeOr("y", 0);
    col = xe->GetIntAttribute("col");
    width = xe->GetIntAttribute("width");
    align = Render::TextAlignByName(xe->GetStringAttributeOr("align", "left"));
    font = xe->GetAttributeValue("font");
    // The stored y is the XML y minus the font height. For example, y 40 with a font 16 high
    // prints at 24.
    y -= Render::device.GetFontHeight(font);
    if (xe->HasAttribute("id")) {
        text = ResourceManager::GetString(xe->GetAttributeValue("id"));
        if (xe->HasAttribute("variable")) {
            xe->GetAttributeValue("variable");
        }
    } else {
        // Without an id, the text is the stored local int named by "variable", formatted as money
        // once, here. Later changes of that int do not change this line.
        text = MoneyText(PermanentStorage::GetLocalInt(xe->GetAttributeValue("variable")));
    }
}

void StretchPanelLine::Draw() const
{
    if (font.empty()) {
        return;
    }
    Render::device.SetCurrentFont(font);
    Render::device.PrintString(Point(x, y), text, 1.0f, align, false);
}

int StretchPanelLine::GetTextWidth() const { return font.empty() ? 0 : Render::device.GetStringWidth(text, font); }

StretchPanelControl::Money::Money(const WeakPointer<XmlElement>& xe)
{
    if (xe == NULL) {
        return;
    }
    x = xe->GetIntAttributeOr("x", 0);
    y = xe->GetIntAttributeOr("y", 0);
    col = xe->GetIntAttribute("col");
    width = xe->GetIntAttribute("width");
    WeakPointer<XmlElement> options = xe->GetRequiredChildElement("options");
    if (options == NULL) {
        // Its counting settings go with it, without a second report.
        xe->VisitAll();
        return;
    }
    const std::string variableName = options->GetAttributeValue("variableName");
    _font = options->GetAttributeValue("font");
    // Only "MoneyPrefix" is accepted here. Another value is reported, but construction goes on.
    if (options->HasAttribute("prefixResourceName") &&
        options->GetAttributeValue("prefixResourceName") != "MoneyPrefix") {
        AssertionFailed("Assertion failed",
            "optionsXml->GetStringAttribute(\"prefixResourceName\") == \"MoneyPrefix\"", __FILE__, __LINE__);
    }
    PermanentStorage::GetLocalIntOrDef(variableName, 0);
    // _variable reads the stored int live, so GetTextWidth measures its value at the time of the
    // call.
    _variable = HardPointer<ReadVariable<int>>(new PermanentVariable<Local, int>(variableName));
    _money.reset(new CountingMoney(_variable, options->GetAttributeValue("oldValueStoreTo"), _font,
        xe->FindChildElement("CountingFlare")));
}

void StretchPanelControl::Money::Update(float dt)
{
    if (_money) {
        _money->Update(dt);
    }
}

void StretchPanelControl::Money::Draw(const Point& origin)
{
    if (_money) {
        _money->Draw(Point(origin.x + x, origin.y + y));
    }
}

int StretchPanelControl::Money::GetTextWidth() const
{
    // The width is measured from the variable's current value in _font, not from the counting
    // display. Without "options" there is no variable, so the width is 0.
    return _variable != NULL ? Render::device.GetStringWidth(MoneyText(_variable->Get()), _font) : 0;
}

// ReadMesh must run before Stretch so that there are columns to shift. Without a mesh, Stretch
// still moves the lines and the panel.
StretchPanelControl::StretchPanelControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe)
    , _text(xe->GetRequiredChildElement("text"))
    , _money(new Money(xe->GetRequiredChildElement("invisibleText")))
{
    if (WeakPointer<XmlElement> texture = xe->GetRequiredChildElement("texture")) {
        ReadMesh(texture);
    }
    Stretch();
}

StretchPanelControl::~StretchPanelControl() = default;

// Without its picture the panel has no mesh: it then draws and swallows
// nothing, and its texts stretch only themselves.
void StretchPanelControl::ReadMesh(const WeakPointer<XmlElement>& texture)
{
    int div = texture->GetIntAttribute("div");
    if (div < 1) {
        // The mesh divides the picture by its column count.
        ReportError("StretchPanelControl: \"div\" must be at least 1");
        div = 1;
    }
    UsingPointer<Render::Texture> picture = ResourceManager::GetTexture(texture->GetAttributeValue("textureId"));
    if (picture) {
        _mesh.reset(new Render::TextureMesh(picture.Get(), div, 1, 1.0f, 1.0f));
    }
}

// For example, a caption 120 wide with room 100 gives d = 20: the columns from _text.col on, the
// caption and the money move right 20, and the panel moves left 20, so its right edge stays. Money
// 90 wide with room 80 then gives d2 = 10: the columns from _money->col move right 10, the money
// moves right 5 (d2/2, rounded down), and the panel moves left 10 more.
void StretchPanelControl::Stretch()
{
    const int d = _text.GetTextWidth() - _text.width;
    if (d > 0) {
        ShiftColumns(d, _text.col);
        _text.x += d;
        _money->x += d;
        SetScreenPos(GetScreenPos() - Point(d, 0));
    }
    const int d2 = _money->GetTextWidth() - _money->width;
    if (d2 > 0) {
        ShiftColumns(d2, _money->col);
        _money->x += d2 / 2;
        SetScreenPos(GetScreenPos() - Point(d2, 0));
    }
}

void StretchPanelControl::ShiftColumns(int d, int firstColumn)
{
    if (_mesh) {
        ShiftMeshColumns(*_mesh, d, firstColumn);
    }
}

void StretchPanelControl::ShiftMeshColumns(Render::TextureMesh& mesh, int d, int firstColumn)
{
    // Vertex columns run from 0 to GetColumns inclusive. A negative firstColumn is clamped to 0,
    // so every column shifts.
    for (int i = std::max(firstColumn, 0); i <= mesh.GetColumns(); ++i) {
        for (int j = 0; j <= mesh.GetRows(); ++j) {
            mesh.GetVertex(i, j).x += static_cast<float>(d);
        }
    }
}

bool StretchPanelControl::HitTest() const
{
    if (!_mesh) {
        return false;
    }
    UsingPointer<Render::Texture> texture = _mesh->GetTexture();
    if (!texture) {
        return false;
    }
    // The remembered mouse position, relative to the panel's top-left corner, must lie inside the
    // texture rectangle before opacity is tested.
    const Point p = GetRememberedPos() - GetScreenPos();
    const Rect r = texture->GetRectangle();
    return p.x >= 0 && p.y >= 0 && p.x < r.width && p.y < r.height && texture->IsPointOpaque(p);
}

void StretchPanelControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // A press that another control has already captured is left alone.
    if (event->IsMouseCaptured()) {
        return;
    }
    // A flag still set from an earlier capture is reported and cleared before a new hit test.
    if (_isMouseCapturedByThis) {
        AssertionFailed("Assertion failed", "!_isMouseCapturedByThis", __FILE__, __LINE__);
        _isMouseCapturedByThis = false;
    }
    if (HitTest()) {
        event->CaptureMouse();
        _isMouseCapturedByThis = true;
    }
}

void StretchPanelControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    RememberMousePos(event);
    // While this panel holds the capture, it confirms the capture and stops, so no hover handling
    // follows.
    if (event->IsMouseCaptured() && _isMouseCapturedByThis) {
        event->ConfirmCapture();
        return;
    }
    if (!event->IsMouseCaptured() && _isMouseCapturedByThis) {
        AssertionFailed("Assertion failed", "!_isMouseCapturedByThis", __FILE__, __LINE__);
        _isMouseCapturedByThis = false;
    }
    // Hovering over an opaque pixel marks the move handled, so controls underneath do not react to
    // it.
    if (!event->IsMouseHandled() && HitTest()) {
        event->SetHandled();
    }
}

void StretchPanelControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (event->IsMouseCaptured() && _isMouseCapturedByThis) {
        event->ReleaseMouse();
        _isMouseCapturedByThis = false;
        if (PermanentStorage::GetGlobalBoolOrDef("temp:dev", false)) {
            MessageServer::SendMessage("lua:MainScreenAndShopFunc", "Main screen or shop money pressed");
        }
    } else if (!event->IsMouseCaptured() && _isMouseCapturedByThis) {
        AssertionFailed("Assertion failed", "!_isMouseCapturedByThis", __FILE__, __LINE__);
        _isMouseCapturedByThis = false;
    }
}

void StretchPanelControl::Draw()
{
    const Point at = GetScreenPos();
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(at.x), static_cast<float>(at.y), 0.0f);
    if (_mesh) {
        _mesh->Draw();
    }
    _text.Draw();
    // The origin is (0, 0) because the Translate above already places the money at the panel's
    // position.
    _money->Draw(Point(0, 0));
    Render::device.PopMatrix();
}

// Only the money animates; the caption is fixed at construction.
void StretchPanelControl::Update(float dt) { _money->Update(dt); }
