#include "app/Startup.h"

#include "Utilites/Assert.h"
#include "Utilites/Bool.h"
#include "Utilites/FileUtils.h"
#include "Utilites/Int.h"
#include "Utilites/Object.h"
#include "render/NativeTextureLoader.h"
#include "render/OldTexture.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <unistd.h>

namespace {

const char* const SETTINGS_ROOT = "Settings";

// Reads the settings root attribute by attribute: a value of the wrong form
// is named in the problems and its setting keeps its default, so that one
// bad value costs no other setting.
class SettingsReader {
public:
    SettingsReader(const WeakPointer<XmlElement>& root, const std::string& fileName, std::string& problems)
        : _root(root)
        , _fileName(fileName)
        , _problems(problems)
    {
    }

    void Text(const char* name, std::string& value)
    {
        value = _root->GetStringAttributeOr(name, value);
    }

    // A text that may not be empty.
    void Name(const char* name, std::string& value)
    {
        const std::string text = _root->GetStringAttributeOr(name, value);
        if (text.empty()) {
            Refuse(name, text, "is empty", value);
            return;
        }
        value = text;
    }

    void Flag(const char* name, bool& value)
    {
        const std::string text = _root->GetStringAttributeOr(name, Bool::ToString(value));
        if (!Bool::CanParse(text)) {
            Refuse(name, text, "is neither \"true\" nor \"false\"", Bool::ToString(value));
            return;
        }
        value = Bool::Parse(text);
    }

    void Number(const char* name, int& value)
    {
        const std::string text = _root->GetStringAttributeOr(name, Int::ToString(value));
        if (!Int::CanParse(text)) {
            Refuse(name, text, "is no whole number", Int::ToString(value));
            return;
        }
        value = Int::Parse(text);
    }

private:
    void Refuse(const char* name, const std::string& text, const char* fault, const std::string& defaultValue)
    {
        _problems += (_problems.empty() ? "\"" : "\n\"") + _fileName + "\": \"" + name + "\" = \"" + text + "\" " +
                     fault + ": its default, \"" + defaultValue + "\", is used";
    }

    WeakPointer<XmlElement> _root;
    const std::string& _fileName;
    std::string& _problems;
};

} // namespace

bool ReadStartupSettings(const std::string& fileName, StartupSettings& settings, std::string* problem)
{
    if (::access(fileName.c_str(), R_OK) != 0) {
        *problem = "Cannot read \"" + fileName + "\": the default settings are used";
        return false;
    }
    HardPointer<XmlDocumentRead> document;
    try {
        AssertThrowGuard guard;
        document = XmlDocumentRead::Open(fileName);
    } catch (const AssertionFailedException& failure) {
        *problem = "Cannot read \"" + fileName + "\" (" + failure.GetMessage() + "): the default settings are used";
        return false;
    }
    WeakPointer<XmlElement> root = document->GetRoot();
    if (root == NULL || root->PeekName() != SETTINGS_ROOT) {
        // Another file in its place: none of its attributes is a setting.
        if (root != NULL) {
            root->VisitAll();
        }
        *problem = "\"" + fileName + "\" is no settings file (its root is not <" + SETTINGS_ROOT +
                   ">): the default settings are used";
        return false;
    }
    problem->clear();
    SettingsReader read(root, fileName, *problem);
    read.Text("title", settings.title);
    read.Text("path", settings.path);
    read.Flag("useAppData", settings.useAppData);
    read.Flag("recreateLog", settings.recreateLog);
    read.Flag("dev", settings.dev);
    read.Flag("screenshotSignature", settings.screenshotSignature);
    read.Name("locale", settings.locale);
    read.Number("codepage", settings.codepage);
    read.Flag("ignoreSpaces", settings.ignoreSpaces);
    read.Flag("useGfxFileInfo", settings.useGfxFileInfo);
    read.Flag("advertisement", settings.advertisement);
    read.Flag("screensaverLogo", settings.screensaverLogo);
    return problem->empty();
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
