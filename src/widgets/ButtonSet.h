#pragma once

#include "widgets/BaseButton.h"
#include "widgets/SmoothTextureChanger.h"

class XmlElement;

// Three stacked tab buttons drawn as one picture, for owner-drawn screens:
// one row is selected (v) and one highlighted under the mouse (s), each 0
// (top) to 2 (bottom), and picture [v][s] shows the pair. A press on another
// row selects it at once; pictures switch without a fade.
//
// XML (attributes of its element): "x", "y" (the picture's bottom left; 0
// when absent), "pressed00" to "pressed22" (picture ids, first digit v,
// second s), "width" (of the set) and "height" (of one row).
class ButtonSet : public BaseButton {
public:
    static const int ROWS = 3;

    explicit ButtonSet(const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;
    bool HitTest(int x, int y) override;
    void OnMouseLeave() override;
    void OnMouseDown() override;
    void OnMouseUp() override;
    void OnMouseMove(int x, int y) override;

    // Selects and highlights the row (the owner restores its tab so).
    void SetValue(int value);
    int GetValue() const { return _value; }
    int GetShown() const { return _shown; }
    const SmoothTextureChanger& GetTextureChanger() const { return *_textureChanger; }

private:
    using TexturePointer = SmoothTextureChanger::TexturePointer;

    // The row under the height y, ROWS (no row) outside the picture's rows.
    int RowAt(int y) const;
    // Over the opaque set, left of its width.
    bool IsOverSet(int x, int y) const;
    void ShowPicture();

    TexturePointer _pictures[ROWS][ROWS];
    Point _position;
    int _width;
    int _rowHeight;
    int _value;
    int _shown;
    bool _isPressed;
    Point _lastMousePos;
    HardPointer<SmoothTextureChanger> _textureChanger;
};
