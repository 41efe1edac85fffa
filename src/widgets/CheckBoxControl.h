#pragma once

#include "Utilites/Rect.h"
#include "Utilites/Variable.h"
#include "controls/Control.h"
#include "controls/MousePosRememberer.h"
#include "widgets/SmoothTextureChanger.h"

// A two-state switch over a stored bool setting: the check box holds no
// state of its own, so an option screen shows and changes the setting
// directly, and a change made elsewhere shows at the next mouse move. A
// click inside the opaque bounds of its four pictures toggles the setting
// and plays "checkbox_change"; hovering cross-fades to the active look.
//
// XML: "textures" ("uncheckedNormalId", "uncheckedActiveId",
// "checkedNormalId", "checkedActiveId", all of one size), optional "start"
// ("unchecked" or "checked": the picture before the first move), and
// "variable" ("name", "mode" "local", "global" or "global-local",
// "defaultValue").
class CheckBoxControl : public Control, public MousePosRememberer {
public:
    CheckBoxControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    bool IsChecked();
    // Writes the setting and plays the change sound.
    void SetChecked(bool value);
    // In texture pixels.
    const Rect& GetHitBox() const { return _hitBox; }
    const SmoothTextureChanger& GetChanger() const { return *_changer; }

private:
    using TexturePointer = SmoothTextureChanger::TexturePointer;

    void ReadVariable(const WeakPointer<XmlElement>& xe);
    void FindHitBox();
    bool IsMouseInside() const;
    const TexturePointer& ActiveTexture(bool isChecked) const;
    const TexturePointer& NormalTexture(bool isChecked) const;

    TexturePointer _uncheckedNormalTexture;
    TexturePointer _uncheckedActiveTexture;
    TexturePointer _checkedNormalTexture;
    TexturePointer _checkedActiveTexture;
    HardPointer<SmoothTextureChanger> _changer;
    HardPointer<Variable<bool>> _variable;
    Rect _hitBox;
    bool _isMouseCapturedByThis;
};
