#include "app/Startup.h"

#include "Utilites/Assert.h"
#include "Utilites/Object.h"
#include "render/NativeTextureLoader.h"
#include "render/OldTexture.h"
#include "storage/PermanentStorage.h"

void SetStartupVariables()
{
    PermanentStorage::SetGlobalBool("temp:dev", false);
    PermanentStorage::SetGlobalBool("temp:screenshotSignature", true);
    PermanentStorage::SetGlobalString("temp:locale", "");
    PermanentStorage::SetGlobalInt("temp:codepage", 0);
    PermanentStorage::SetGlobalBool("temp:ignoreSpaces", false);
    PermanentStorage::SetGlobalBool("temp:useGfxFileInfo", true);
    PermanentStorage::SetGlobalBool("temp:advertisement", false);
    PermanentStorage::SetGlobalBool("temp:screensaverLogo", false);
    PermanentStorage::SetGlobalBool("temp:sendEmail", false);
    PermanentStorage::SetGlobalBool("temp:ScreensaverMode", false);
}

bool CheckTexturesReleased()
{
    bool released = true;
    if (Render::NativeTextureLoader::GetCurrentLoaded() != 0) {
        AssertionFailed("Assertion failed", "_currentLoaded == 0", __FILE__, __LINE__);
        released = false;
    }
    if (Render::OldTexture::GetUploadedBytes() != 0) {
        AssertionFailed("Assertion failed", "_uploadedBytes == 0", __FILE__, __LINE__);
        released = false;
    }
    return released;
}

bool CheckObjectsReleased() { return Object::CheckNoObjectsLeft(); }
