/*
 * Adds the effect controls to the control factory and installs, and later removes, the
 * render-device hook that creates the shared particle buffer. Shutdown runs in a fixed sequence,
 * and each step releases some piece of effect state.
 */
#include "controls/EffectClasses.h"

#include "controls/BubbleColumns.h"
#include "controls/ControlFactory.h"
#include "controls/DynamicTextControl.h"
#include "controls/EffectControls.h"
#include "controls/EffectLibrary.h"
#include "controls/EffectObserver.h"
#include "controls/LayeredAnimation.h"
#include "controls/ParticleTextures.h"
#include "controls/WalkContrajur.h"
#include "render/RenderDevice.h"

void RegisterEffectClasses()
{
    ControlFactory::RegisterControl("MoneyEffectControl", ControlFactory::Construct<MoneyEffectControl>);
    ControlFactory::RegisterControl("EffectShowingControl", ControlFactory::Construct<EffectShowingControl>);
    ControlFactory::RegisterControl("DynamicTextControl", ControlFactory::Construct<DynamicTextControl>);
    ControlFactory::RegisterControl("LayeredAnimation", ControlFactory::Construct<LayeredAnimation>);
    ControlFactory::RegisterControl("BubblesBackGround", ControlFactory::Construct<BubblesBackGround>);
    ControlFactory::RegisterControl("WalkContrajurControl", ControlFactory::Construct<WalkContrajurControl>);
    // From now on, each device that is created runs this function.
    Render::RenderDevice::SetDeviceCreatedHook(&ParticleTextures::CreateSharedBuffer);
}

// A device made after this gets no particle buffer either: nothing would
// release it.
void ShutdownEffects()
{
    // The hook is removed first, so no new buffer can appear while the rest is being released.
    Render::RenderDevice::SetDeviceCreatedHook(nullptr);
    Core::EffectObserver::Shutdown();
    EffectLibrary::Clear();
    ParticleTextures::ReleaseAll();
    ParticleTextures::ReleaseSharedBuffer();
}
