/*
 * Counts play time between player changes and adds it to the stored local total.
 */
#include "widgets/TimerControl.h"

#include "storage/PermanentStorage.h"

namespace {

const char* const PLAY_TIME = "Player in game time";

} // namespace

TimerControl::TimerControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _time(0.0f)
{
}

TimerControl::~TimerControl() { PrepareForDestruction(); }

void TimerControl::Update(float dt) { _time += dt; }

void TimerControl::BeforePlayerChange()
{
    // Adds to the saved total instead of replacing it; AfterPlayerChange then zeroes the count, so
    // no second is added twice.
    PermanentStorage::SetLocalFloat(PLAY_TIME, PermanentStorage::GetLocalFloatOrDef(PLAY_TIME, 0.0f) + _time);
}

void TimerControl::AfterPlayerChange() { _time = 0.0f; }
