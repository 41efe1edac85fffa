#include "scenes/SkipTutorialGuard.h"

#include "app/Application.h"
#include "storage/PermanentStorage.h"

namespace {

const char* const WANT_TUTORIAL = "Want tutorial";

// The tree also goes when the program ends; closing the game is not leaving
// the tank, and the tutorial waits for the next session.
bool IsProgramEnding() { return Core::appInstance != nullptr && !Core::appInstance->IsRunning(); }

} // namespace

SkipTutorialGuard::SkipTutorialGuard(const WeakPointer<XmlElement>& xe) : Definition(xe) {}

SkipTutorialGuard::~SkipTutorialGuard()
{
    if (!IsProgramEnding() && PermanentStorage::IsLocalNameDefined(WANT_TUTORIAL)) {
        PermanentStorage::SetLocalBool(WANT_TUTORIAL, false);
    }
}
