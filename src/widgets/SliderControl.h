#pragma once

#include "Utilites/Variable.h"
#include "controls/Control.h"
#include "controls/MousePosRememberer.h"
#include "widgets/SmoothTextureChanger.h"

// A horizontal slider over a stored float setting between 0 and 1, kept
// both per player and globally. It shows a back picture, a front picture
// revealed from the left up to the button, and a draggable button; all
// three light up while the mouse is over the slider. The setting is read at
// every draw and written at every mouse event, so whoever reads it (the
// volumes, say) sees each change at once.
//
// XML: "textures" ("backNormalId", "backActiveId", "frontNormalId",
// "frontActiveId", "buttonNormalId", "buttonActiveId"), "button" ("minX",
// "maxX": the button's left edge; "range": how far beyond that edge the
// front shows; "defaultDragX": where a press on the track holds the
// button), "variable" ("name", "defaultValue").
class SliderControl : public Control, public MousePosRememberer {
public:
    SliderControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    // The button's left edge for the setting, relative to the control.
    int GetButtonX();
    bool IsActive() const { return _isActive; }

private:
    using TexturePointer = SmoothTextureChanger::TexturePointer;

    void ReadTextures(const WeakPointer<XmlElement>& xe);
    bool CheckPictures() const;
    void SetButtonX(int buttonX);
    int ClampButtonX(int buttonX) const;
    bool IsOpaqueUnderMouse(const TexturePointer& texture, int dx, int dy) const;
    bool IsMouseInActive(int buttonX) const;
    bool IsMouseInNormal(int buttonX) const;
    bool IsMouseOnActiveButton(int buttonX) const;
    void Activate();
    void Deactivate();

    TexturePointer _backNormalTexture;
    TexturePointer _backActiveTexture;
    TexturePointer _frontNormalTexture;
    TexturePointer _frontActiveTexture;
    TexturePointer _buttonNormalTexture;
    TexturePointer _buttonActiveTexture;
    int _buttonMinX;
    int _buttonMaxX;
    int _buttonRange;
    int _buttonDefaultDragX;
    int _dragOffset;
    int _buttonY;
    bool _isMouseCapturedByThis;
    bool _isActive;
    HardPointer<SmoothTextureChanger> _backChanger;
    HardPointer<SmoothTextureChanger> _frontChanger;
    HardPointer<SmoothTextureChanger> _buttonChanger;
    HardPointer<Variable<float>> _value;
};
