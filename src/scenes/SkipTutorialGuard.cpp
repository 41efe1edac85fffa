#include "scenes/SkipTutorialGuard.h"

#include "storage/PermanentStorage.h"

namespace {

const char* const WANT_TUTORIAL = "Want tutorial";

} // namespace

SkipTutorialGuard::SkipTutorialGuard(const WeakPointer<XmlElement>& xe) : Definition(xe) {}

SkipTutorialGuard::~SkipTutorialGuard()
{
    if (PermanentStorage::IsLocalNameDefined(WANT_TUTORIAL)) {
        PermanentStorage::SetLocalBool(WANT_TUTORIAL, false);
    }
}
