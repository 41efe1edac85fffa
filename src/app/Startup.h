#pragma once

#include <string>

// The pieces of the program's start and end that tests run as well.

// The start-up settings ("settings.xml" of the folder the program starts
// in), each at its default until read.
struct StartupSettings {
    std::string title = "Brimora Vantic Splash";
    // Made the current folder before anything else is opened.
    std::string path = ".";
    // The data folder is the user's (XDG) data folder; else the working one.
    bool useAppData = true;
    // "log.htm" is emptied at start; else the run is appended.
    bool recreateLog = true;
    bool dev = false;
    bool screenshotSignature = true;
    // The folder of the game's texts ("local/" + locale): without one no
    // text is found.
    std::string locale = "en";
    // The code page of typed and pasted text (0: the default, 1252). One
    // that lacks the letters of the locale's language gives way to the
    // language's own (1251 for "ru").
    int codepage = 0;
    bool ignoreSpaces = false;
    bool useGfxFileInfo = true;
    bool advertisement = false;
    bool screensaverLogo = false;
};

// Reads the settings file: the attributes of its root, whatever the root's
// name. A missing or unreadable file leaves the defaults; an attribute of the
// wrong form (or a locale that is not a plain name: ASCII letters, digits,
// '-' and '_') leaves its own default and is named, each on a line of
// *problem. The code page follows the locale (see codepage above). Answers
// false after any problem. Nothing is logged: the log's folder is not known
// yet, and the caller reports the problems once it is open.
bool ReadStartupSettings(const std::string& fileName, StartupSettings& settings, std::string* problem);

// The texts of a locale are in the folder "local/" + locale of the working
// folder, and in the column of the text tables headed by the locale. A
// locale without a folder of exactly its name (a name of another case finds
// the folder, but no column), where the game has texts for "en", would leave
// every screen without its texts: "en" is used then, and the change is named
// on a line of problems. Called once the working folder is current (""
// names it). A folder without a column is found when the texts are loaded
// (ResourceManager::LoadText).
void UseLocaleWithTexts(const std::string& workFolder, StartupSettings& settings, std::string& problems);

// The run-time "temp:" values that the start-up settings hand to the rest of
// the program ("temp:sendEmail" always false), and whether the program runs
// as the screensaver.
void SetStartupVariables(const StartupSettings& settings = StartupSettings(), bool screensaverMode = false);

// Whether the window starts full screen: the saved global "isFullScreen"
// (false when missing), and always in screensaver mode.
bool ReadFullScreenWish(bool screensaverMode);

// The text of the box that ends a start whose storage file cannot be read.
// A data folder that could not be made is named, with what stood in the
// way (a file in the place of one of its folders, say). When neither the storage nor "StorageDefault.xml" (looked for in the
// working folder) exists, the program was started outside the game's data:
// the text names what is missing where ("settings.xml" too, looked for in
// the start folder) and how the game is started.
std::string DescribeUnreadableStorage(
    const std::string& storageFile, const std::string& startFolder, const std::string& workFolder);

// The leak checks of the program's end: no device texture may be left
// ("_currentLoaded == 0" for the native textures, "_uploadedBytes == 0" for
// the old-style ones) and no program object ("Root()._nextObject ==
// &Root()", "Root()._prevObject == &Root()"). Each failure is reported;
// answers whether all held.
bool CheckTexturesReleased();
bool CheckObjectsReleased();
