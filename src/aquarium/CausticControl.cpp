/*
 * Wraps a CausticLight as a screen control: each update advances the light, and each draw shifts
 * the light to the control's screen position.
 */
#include "aquarium/CausticControl.h"

#include "render/RenderDevice.h"

CausticControl::CausticControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _light(xe, 15.0f, 1.0f)
{
}

void CausticControl::Draw()
{
    // The light's meshes are built from the origin, so this translation alone places them; the pop
    // keeps it from reaching later drawing.
    Point at = GetScreenPos();
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(at.x), static_cast<float>(at.y));
    _light.Draw();
    Render::device.PopMatrix();
}

void CausticControl::Update(float dt) { _light.Update(dt); }
