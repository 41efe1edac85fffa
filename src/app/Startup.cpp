#include "app/Startup.h"

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/Object.h"
#include "render/NativeTextureLoader.h"
#include "render/OldTexture.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <unistd.h>

bool ReadStartupSettings(const std::string& fileName, StartupSettings& settings, std::string* problem)
{
    if (::access(fileName.c_str(), R_OK) != 0) {
        *problem = "Cannot read \"" + fileName + "\": the default settings are used";
        return false;
    }
    try {
        AssertThrowGuard guard;
        HardPointer<XmlDocumentRead> document = XmlDocumentRead::Open(fileName);
        WeakPointer<XmlElement> root = document->GetRoot();
        settings.title = root->GetStringAttributeOr("title", settings.title);
        settings.path = root->GetStringAttributeOr("path", settings.path);
        settings.useAppData = root->GetBoolAttributeOr("useAppData", settings.useAppData);
        settings.recreateLog = root->GetBoolAttributeOr("recreateLog", settings.recreateLog);
        settings.dev = root->GetBoolAttributeOr("dev", settings.dev);
        settings.screenshotSignature = root->GetBoolAttributeOr("screenshotSignature", settings.screenshotSignature);
        settings.locale = root->GetStringAttributeOr("locale", settings.locale);
        settings.codepage = root->GetIntAttributeOr("codepage", settings.codepage);
        settings.ignoreSpaces = root->GetBoolAttributeOr("ignoreSpaces", settings.ignoreSpaces);
        settings.useGfxFileInfo = root->GetBoolAttributeOr("useGfxFileInfo", settings.useGfxFileInfo);
        settings.advertisement = root->GetBoolAttributeOr("advertisement", settings.advertisement);
        settings.screensaverLogo = root->GetBoolAttributeOr("screensaverLogo", settings.screensaverLogo);
    } catch (const AssertionFailedException& failure) {
        settings = StartupSettings();
        *problem = "Cannot read \"" + fileName + "\" (" + failure.GetMessage() + "): the default settings are used";
        return false;
    }
    return true;
}

void SetStartupVariables(const StartupSettings& settings, bool screensaverMode)
{
    PermanentStorage::SetGlobalBool("temp:dev", settings.dev);
    PermanentStorage::SetGlobalBool("temp:screenshotSignature", settings.screenshotSignature);
    PermanentStorage::SetGlobalString("temp:locale", settings.locale);
    PermanentStorage::SetGlobalInt("temp:codepage", settings.codepage);
    PermanentStorage::SetGlobalBool("temp:ignoreSpaces", settings.ignoreSpaces);
    PermanentStorage::SetGlobalBool("temp:useGfxFileInfo", settings.useGfxFileInfo);
    PermanentStorage::SetGlobalBool("temp:advertisement", settings.advertisement);
    PermanentStorage::SetGlobalBool("temp:screensaverLogo", settings.screensaverLogo);
    PermanentStorage::SetGlobalBool("temp:sendEmail", false);
    PermanentStorage::SetGlobalBool("temp:ScreensaverMode", screensaverMode);
}

bool ReadFullScreenWish(bool screensaverMode)
{
    return PermanentStorage::GetGlobalBoolOrDef("isFullScreen", false) || screensaverMode;
}

namespace {

bool Exists(const std::string& fileName) { return ::access(utils::ResolvePath(fileName).c_str(), F_OK) == 0; }

std::string InFolder(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

std::string DescribeUnreadableStorage(
    const std::string& storageFile, const std::string& startFolder, const std::string& workFolder)
{
    std::string text = "Cannot read \"" + storageFile + "\"";
    if (Exists(storageFile) || Exists(storageFile + ".bak") || Exists(InFolder(workFolder, "StorageDefault.xml"))) {
        // The file is there: the log tells what is wrong with it.
        return text;
    }
    const bool noSettings = !Exists(InFolder(startFolder, "settings.xml"));
    text += ": the game's data was not found. There is no \"StorageDefault.xml\"";
    if (noSettings && startFolder == workFolder) {
        text += " and no \"settings.xml\"";
    }
    text += " in \"" + workFolder + "\"";
    if (noSettings && startFolder != workFolder) {
        text += ", and no \"settings.xml\" in \"" + startFolder + "\"";
    }
    return text + ".\nStart the game with tools/play.sh, or from its data/ folder.";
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
