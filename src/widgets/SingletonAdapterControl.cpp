/*
 * Moves its children's drawing and their mouse coordinates by its real screen position while
 * answering (0, 0) to them.
 */
#include "widgets/SingletonAdapterControl.h"

#include "Utilites/FPoint.h"
#include "controls/InputEvents.h"
#include "render/RenderDevice.h"

Point SingletonAdapterControl::GetScreenPos() const { return Point(0, 0); }

void SingletonAdapterControl::Draw()
{
    // Control::GetScreenPos skips the override to get the real position; popping restores the
    // matrix for later drawing.
    const Point at = Control::GetScreenPos();
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(at.x), static_cast<float>(at.y), 0.0f);
    FixedChildrenListControl::Draw();
    Render::device.PopMatrix();
}

void SingletonAdapterControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    const Point at = Control::GetScreenPos();
    event->PushMousePos(event->GetFloatMousePos() - FPoint(at.x, at.y));
    FixedChildrenListControl::OnMouseMove(event);
    event->PopMousePos();
}
