#include "app/Startup.h"

#include "Utilites/Assert.h"
#include "Utilites/Bool.h"
#include "Utilites/CodePage.h"
#include "Utilites/FileAttributesCondition.h"
#include "Utilites/FileUtils.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"
#include "Utilites/Object.h"
#include "Utilites/String.h"
#include "render/NativeTextureLoader.h"
#include "render/OldTexture.h"
#include "storage/PermanentStorage.h"
#include "storage/TextSettings.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// ASCII letters, digits, '-' and '_', at least one.
bool IsPlainLocaleName(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return ('a' <= c && c <= 'z') || ('A' <= c && c <= 'Z') || ('0' <= c && c <= '9') || c == '-' || c == '_';
    });
}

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

    void Text(const char* name, std::string& value) { value = _root->GetStringAttributeOr(name, value); }

    // A plain name: it names a folder in "local/" and a column of the text
    // tables, and must reach no other folder.
    void Name(const char* name, std::string& value)
    {
        std::string text;
        if (Take(name, value, &IsNotEmpty, "is empty", text) &&
            Take(name, value, &IsPlainLocaleName, "is not a plain name (letters, digits, '-' and '_')", text)) {
            value = text;
        }
    }

    void Flag(const char* name, bool& value) { Read<Bool>(name, value, "is neither \"true\" nor \"false\""); }
    void Number(const char* name, int& value) { Read<Int>(name, value, "is no whole number"); }

private:
    static bool IsNotEmpty(const std::string& text) { return !text.empty(); }

    // A value in the text form of Bool or Int: its check, reading and writing.
    template <class Form, class T>
    void Read(const char* name, T& value, const char* fault)
    {
        std::string text;
        if (Take(name, Form::ToString(value), &Form::CanParse, fault, text)) {
            value = Form::Parse(text);
        }
    }

    // The attribute's text (the default's when it is missing) in text, and
    // whether the check takes it; a text it refuses is named in the problems.
    bool Take(const char* name, const std::string& defaultText, bool (*isValid)(const std::string&),
        const char* fault, std::string& text)
    {
        text = _root->GetStringAttributeOr(name, defaultText);
        if (isValid(text)) {
            return true;
        }
        _problems += (_problems.empty() ? "\"" : "\n\"") + _fileName + "\": \"" + name + "\" = \"" +
                     utils::Excerpt(text) + "\" " + fault + ": its default, \"" + defaultText + "\", is used";
        return false;
    }

    WeakPointer<XmlElement> _root;
    const std::string& _fileName;
    std::string& _problems;
};

// The letters of the languages the game has texts for, and the code page
// of each that holds them all.
struct LocaleLetters {
    const char* locale;
    int codePage;
    const char* letters;
};

const LocaleLetters LOCALE_LETTERS[] = {
    {"en", 1252, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"},
    {"ru", 1251, "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"},
};

// Typed letters pass through the code page, so one without the language's
// letters would drop every letter a player of that language types: the
// locale's own code page is taken then, and a player who switches the
// language need not know about code pages.
int CodePageForLocale(const std::string& locale, int codePage)
{
    for (const LocaleLetters& language : LOCALE_LETTERS) {
        if (locale == language.locale && !utils::HasSingleByteForms(language.letters, codePage)) {
            return language.codePage;
        }
    }
    return codePage;
}

} // namespace

bool ReadStartupSettings(const std::string& fileName, StartupSettings& settings, std::string* problem)
{
    if (::access(fileName.c_str(), R_OK) != 0) {
        *problem = "Cannot read \"" + fileName + "\": the default settings are used";
        return false;
    }
    // The reader's reports would go to a log in the current folder: the
    // problem names them, and the caller logs it once the log is open.
    HtmlLog::Capture reports;
    HardPointer<XmlDocumentRead> document;
    try {
        AssertThrowGuard guard;
        document = XmlDocumentRead::Open(fileName);
    } catch (const AssertionFailedException& failure) {
        // The failure's message holds every report of the reading.
        *problem = "Cannot read \"" + fileName + "\" (" + failure.GetMessage() + "): the default settings are used";
        return false;
    }
    WeakPointer<XmlElement> root = document->GetRoot();
    if (root == NULL) {
        *problem = "\"" + fileName + "\" holds no element: the default settings are used";
        return false;
    }
    problem->clear();
    for (const std::string& report : reports.GetEntries()) {
        *problem += (problem->empty() ? "" : "\n") + report;
    }
    // The root may have any name: its attributes are the settings.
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
    settings.codepage = CodePageForLocale(settings.locale, settings.codepage);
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

bool IsFolder(const std::string& path)
{
    struct stat info;
    return ::stat(utils::ResolvePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What stood in the way of making the folder: the nearest part of its path
// that exists, a file where a folder should be or a folder not ours to
// write in.
std::string WhyFolderIsMissing(const std::string& folder)
{
    std::string path = folder;
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    while (!path.empty() && !Exists(path)) {
        path.erase(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
    }
    if (path.empty()) {
        return "no part of its path exists";
    }
    if (!IsFolder(path)) {
        return "\"" + path + "\" is a file, not a folder";
    }
    return "\"" + path + "\" does not let a folder be made in it";
}

// Whether "local/" of the working folder has a folder of exactly the
// locale's name. Files are found whatever the case of their names, but the
// locale also heads a column of the text tables, where it is matched
// exactly: "EN" would find the folder "en" and no texts. A plain name holds
// no wildcard, so the listing's mask matches that name alone.
bool IsTextsFolder(const std::string& workFolder, const std::string& locale)
{
    if (!IsPlainLocaleName(locale)) {
        return false;
    }
    const FileAttributesCondition folders(FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    const std::vector<std::string> found = DirectoryListing(InFolder(workFolder, "local/" + locale), folders);
    return std::find(found.begin(), found.end(), locale) != found.end();
}

} // namespace

void UseLocaleWithTexts(const std::string& workFolder, StartupSettings& settings, std::string& problems)
{
    const std::string texts = "local/" + settings.locale;
    // "local/" is listed only where it holds the texts of "en".
    if (settings.locale == DEFAULT_LOCALE ||
        !IsFolder(InFolder(workFolder, std::string("local/") + DEFAULT_LOCALE)) ||
        IsTextsFolder(workFolder, settings.locale)) {
        return;
    }
    problems += (problems.empty() ? "" : "\n") + ("The game has no texts for the locale \"" +
                 utils::Excerpt(settings.locale) + "\" (there is no folder \"" + utils::Excerpt(texts) +
                 "\"): \"" + DEFAULT_LOCALE + "\" is used");
    // Every code page holds the letters of "en": the code page stays.
    settings.locale = DEFAULT_LOCALE;
}

std::string DescribeUnreadableStorage(
    const std::string& storageFile, const std::string& startFolder, const std::string& workFolder)
{
    std::string text = "Cannot read \"" + storageFile + "\"";
    const std::string dataFolder = storageFile.substr(0, storageFile.find_last_of('/') + 1);
    if (!dataFolder.empty() && !IsFolder(dataFolder)) {
        return text + ": the data folder \"" + dataFolder + "\" could not be made (" +
               WhyFolderIsMissing(dataFolder) + ")";
    }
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
