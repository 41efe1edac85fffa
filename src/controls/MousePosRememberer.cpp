/*
 * Stores the position carried by a move event, and leaves the remembered position unchanged when
 * the event pointer is empty.
 */
#include "controls/MousePosRememberer.h"

#include "controls/InputEvents.h"

void MousePosRememberer::RememberMousePos(const WeakPointer<MouseMoveEvent>& event)
{
    if (const MouseMoveEvent* e = event.Get()) {
        _rememberedPos = e->GetMousePos();
    }
}
