/*
 * Runs a three-row tab set: the constructor loads all nine pictures and the row height, the mouse
 * handlers track the row under the mouse and select it on a press, and each change swaps in a
 * fresh texture changer for picture [selected][highlighted]. OnMouseDown takes no coordinates, so
 * it relies on the position OnMouseMove stored last.
 */
#include "widgets/ButtonSet.h"

#include "Utilites/Int.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

ButtonSet::ButtonSet(const WeakPointer<XmlElement>& xe)
    : _width(0), _rowHeight(0), _value(0), _shown(0), _isPressed(false)
{
    if (Verify(xe != NULL)) {
        _position = xe->ReadPoint();
        for (int v = 0; v < ROWS; ++v) {
            for (int s = 0; s < ROWS; ++s) {
                const std::string id = xe->GetAttributeValue("pressed" + Int::ToString(v) + Int::ToString(s));
                _pictures[v][s] = ResourceManager::GetTexture(id);
            }
        }
        _width = xe->GetIntAttribute("width");
        _rowHeight = xe->GetIntAttribute("height");
        // Rows are told apart by their height.
        Assert(_rowHeight > 0);
    }
    ShowPicture();
}

int ButtonSet::RowAt(int y) const
{
    if (_rowHeight <= 0) {
        return ROWS;
    }
    // Row 2 is the lowest band. With y 100 and height 20, y 105 gives 2, 125 gives 1, 145 gives 0
    // and 165 gives -1, which is no row.
    const int row = 2 - (y - _position.y) / _rowHeight;
    return row >= 0 && row < ROWS ? row : ROWS;
}

bool ButtonSet::IsOverSet(int x, int y) const
{
    const TexturePointer& shape = _pictures[0][0];
    return shape && shape->IsPointOpaque(Point(x, y) - _position) && x - _position.x < _width;
}

void ButtonSet::ShowPicture()
{
    // A new changer starts straight on the picture, so switches never fade.
    _textureChanger = HardPointer<SmoothTextureChanger>(
        new SmoothTextureChanger(_pictures[_value][_shown], BUTTON_CHANGE_TIME));
}

void ButtonSet::Draw() { _textureChanger->Draw(_position.x, _position.y); }

void ButtonSet::Update(float dt) { _textureChanger->Update(dt); }

bool ButtonSet::HitTest(int x, int y)
{
    // The selected row is no target.
    const int row = RowAt(y);
    return !_isPressed && IsOverSet(x, y) && row != ROWS && row != _value;
}

void ButtonSet::OnMouseMove(int x, int y)
{
    const int row = RowAt(y);
    if (IsOverSet(x, y) && row != ROWS && row != _shown) {
        _shown = row;
        ShowPicture();
    }
    _lastMousePos = Point(x, y);
}

void ButtonSet::OnMouseDown()
{
    if (HitTest(_lastMousePos.x, _lastMousePos.y)) {
        _value = RowAt(_lastMousePos.y);
        ShowPicture();
    }
    // Set even for a missed press, so HitTest stays false until the release.
    _isPressed = true;
}

void ButtonSet::OnMouseUp() { _isPressed = false; }

void ButtonSet::OnMouseLeave()
{
    _shown = _value;
    ShowPicture();
}

void ButtonSet::SetValue(int value)
{
    if (!Verify(0 <= value && value < ROWS)) {
        return;
    }
    _value = value;
    _shown = value;
    ShowPicture();
}
