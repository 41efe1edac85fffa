#include "scenes/SkipTutorialGuard.h"

#include "app/Application.h"
#include "scenes/TutorialControl.h"
#include "storage/PermanentStorage.h"

namespace {

// The tree also goes when the program ends; closing the game is not leaving
// the tank, and the tutorial waits for the next session.
bool IsProgramEnding() { return Core::appInstance != nullptr && !Core::appInstance->IsRunning(); }

} // namespace

SkipTutorialGuard::SkipTutorialGuard(const WeakPointer<XmlElement>& xe) : Definition(xe) {}

SkipTutorialGuard::~SkipTutorialGuard()
{
    if (!IsProgramEnding() && PermanentStorage::IsLocalNameDefined(TutorialControl::WANT_TUTORIAL)) {
        PermanentStorage::SetLocalBool(TutorialControl::WANT_TUTORIAL, false);
    }
}
