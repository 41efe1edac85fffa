#pragma once

#include "Utilites/Assert.h"
#include "storage/PermanentVariableSet.h"

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// Scopes of the persistent variables: the active player's profile, or the
// globals.
struct Local {};
struct Global {};

class PermanentValueListener;

// The program's one persistent store, "Storage.xml" in the data folder: the
// global variables and one variable set per player, one player active at a
// time. Names that begin with "temp:" are run-time values, never saved.
// Every operation asserts "_isLoaded" unless said otherwise.
class PermanentStorage {
public:
    // Reads the file (falling back to its backup). Called once at start-up.
    // Two players stored under one name are both kept, the later one under
    // a free name ("Bob (2)"), which the log names.
    // A load or save that leaves a file past half of the XML reader's limit
    // logs a warning (once a load).
    // Throws AssertionFailedException when neither the file nor its backup
    // can be read; a file whose root is not "Storage" is reported and not
    // loaded, so that it is never saved over. When the backup had to be
    // read, the changes saved last are lost: the log says so, and the global
    // bool RESTORED_FROM_BACKUP is set for the game to tell the player.
    // When the file names no active player, "GameInfo.xml" names a new one
    // and the global bool NEW_PLAYER_FROM_GAME_INFO is set, so that the game
    // can give that player the name of its own language.
    static void Load();
    static const char* const RESTORED_FROM_BACKUP;
    static const char* const NEW_PLAYER_FROM_GAME_INFO;
    // Writes the file crash-safely; answers whether the new file is in place.
    // A failed save keeps the previous file and reports the failure.
    static bool Save();
    // Saves with the player-change listeners writing their state first and
    // reloading it after; the application timer is paused meanwhile.
    static bool Commit();
    // The final save at exit (all player-change listeners must be gone), then
    // everything is dropped.
    static bool Shutdown();
    // Drops everything without saving (the screensaver's exit: it never
    // writes the file).
    static void Discard();
    static bool IsLoaded() { return _isLoaded; }

    // Global variables.
    static void SetGlobalInt(const std::string& name, int value);
    static void SetGlobalBool(const std::string& name, bool value);
    static void SetGlobalFloat(const std::string& name, float value);
    static void SetGlobalString(const std::string& name, const std::string& value);
    static int GetGlobalInt(const std::string& name);
    static bool GetGlobalBool(const std::string& name);
    static float GetGlobalFloat(const std::string& name);
    static std::string GetGlobalString(const std::string& name);
    static int GetGlobalIntOrDef(const std::string& name, int defaultValue);
    static bool GetGlobalBoolOrDef(const std::string& name, bool defaultValue);
    static float GetGlobalFloatOrDef(const std::string& name, float defaultValue);
    static std::string GetGlobalStringOrDef(const std::string& name, const std::string& defaultValue);
    // A global element (a scene kept in the storage file, for example); the
    // store owns it.
    static void SetGlobalXml(const std::string& name, const HardPointer<XmlElement>& value);
    static WeakPointer<XmlElement> GetGlobalXml(const std::string& name);
    static bool IsGlobalNameDefined(const std::string& name);
    static void UndefGlobalName(const std::string& name);

    // Variables of the active player.
    static void SetLocalInt(const std::string& name, int value);
    static void SetLocalBool(const std::string& name, bool value);
    static void SetLocalFloat(const std::string& name, float value);
    static void SetLocalString(const std::string& name, const std::string& value);
    static int GetLocalInt(const std::string& name);
    static bool GetLocalBool(const std::string& name);
    static float GetLocalFloat(const std::string& name);
    static std::string GetLocalString(const std::string& name);
    static int GetLocalIntOrDef(const std::string& name, int defaultValue);
    static bool GetLocalBoolOrDef(const std::string& name, bool defaultValue);
    static float GetLocalFloatOrDef(const std::string& name, float defaultValue);
    static std::string GetLocalStringOrDef(const std::string& name, const std::string& defaultValue);
    static bool IsLocalNameDefined(const std::string& name);
    static void UndefLocalName(const std::string& name);
    // A whole XML state in the player's profile.
    static void SetLocalXml(const std::string& name, const HardPointer<XmlElement>& value);
    static WeakPointer<XmlElement> GetLocalXml(const std::string& name);
    static WeakPointer<XmlElement> GetLocalXmlOrDef(const std::string& name, const HardPointer<XmlElement>& defaultValue);

    // The active player's set; created empty when the active name has none.
    // Does not assert "_isLoaded".
    static PermanentVariableSet& GetActivePlayerVariables();
    static int GetActivePlayerId();

    // Typed access by scope (Local or Global) for the persistent variables;
    // T is bool, int, float or std::string.
    template <class Scope, class T>
    static T Get(const std::string& name);
    template <class Scope, class T>
    static void Set(const std::string& name, const T& value);
    template <class Scope, class T>
    static T GetOrDef(const std::string& name, const T& defaultValue);

    static void AddLocalListener(const std::string& name, PermanentValueListener* listener);
    static void RemoveLocalListener(const std::string& name, PermanentValueListener* listener);
    static void AddGlobalListener(const std::string& name, PermanentValueListener* listener);
    static void RemoveGlobalListener(const std::string& name, PermanentValueListener* listener);

    // Replaces the first marker "#kind:name#" or "#kind:name/default#" of the
    // text by the variable's value (created with the default when missing).
    // Kinds: "local-string", "local-int", "global-string", "global-int".
    // Load registers it as the expansion of XML attribute values.
    static void ExpandVariables(std::string& text);

    // Players and the player-change notifications.
    static std::string GetActivePlayerName();
    static bool DoesPlayerExist(const std::string& playerName);
    static std::vector<std::string> GetAllPlayerNames();
    static void SetActivePlayer(const std::string& playerName);
    static void CreatePlayer(const std::string& playerName);
    static void RenamePlayer(const std::string& oldName, const std::string& newName);
    static void BackupActivePlayer(const std::string& suffix);
    // Removes an inactive player with the files named by the player's id;
    // the files stay while another player has that id (a copy of the
    // profile).
    static void DeletePlayer(const std::string& playerName);
    static void DeleteInactivePlayers();
    static void NotifyBeforePlayerChange();
    static void NotifyAfterPlayerChange();

    // A check of one player's stored values that a module above the store
    // registers at start-up (the shop repairs a tank count that names tanks
    // never stored); Load runs it on every player's set as it is read, with
    // the owner for its reports ("player \"Bob\""), before the values that
    // cannot be read are reported. An empty check removes it.
    using PlayerCheck = std::function<void(PermanentVariableSet& player, const std::string& owner)>;
    static void SetPlayerCheck(PlayerCheck check);

    // How the storage calls a function of the game's scripts by name
    // ("CreateNewPlayer" fills a new profile); set by the script host.
    using ScriptCall = std::function<void(const std::string& functionName)>;
    static void SetScriptCall(ScriptCall call);

    // Waits until the files that a module above the store writes in the
    // background are whole (the tank pictures): a player's files are deleted
    // only after it. Set by the application at start-up; empty removes it.
    using PendingWritesWait = std::function<void()>;
    static void SetPendingWritesWait(PendingWritesWait wait);

    // A player's name as a part of a file name: without path separators,
    // characters no file name may hold, "." or "..", and at most
    // MAX_FILE_NAME_PART bytes, cut between two UTF-8 characters.
    static std::string ToFileNamePart(const std::string& playerName);
    // Leaves room in a file name of 255 bytes for what is put around the part.
    static constexpr std::size_t MAX_FILE_NAME_PART = 200;

    // The storage file's full name: the data folder + "Storage.xml".
    static std::string GetFileName();

private:
    template <class Scope>
    static PermanentVariableSet& Variables();
    // Answers whether the file's backup was read in its place.
    static bool Read();
    // Empties the store, marking the stored elements read.
    static void Drop();
    static void ClearActiveListeners();
    static void DeletePlayerFiles(const std::string& folder, const std::string& mask);
    // A player other than the named one with that readable "_Id"; "" when
    // none has it.
    static std::string OtherPlayerWithId(int id, const std::string& playerName);
    static void ActivateAnExistingPlayer();
    // The names of the "Player" elements of the file.
    static std::set<std::string> StoredPlayerNames(XmlElement& storageXml);
    // A free name for a second profile of the name, reported; added to taken.
    static std::string KeepUnderFreeName(const std::string& playerName, std::set<std::string>& taken);
    // How the reports of a player's set name the player.
    static std::string OwnerName(const std::string& playerName);
    static int NextIdWhenMissing();
    // Logs a warning, once a load, when the file has grown past half of what
    // the XML reader accepts.
    static void WarnWhenLarge();

    static bool _isLoaded;
    static int _nextId;
    static bool _sizeWarned;
    static PermanentVariableSet& Globals();
    static std::map<std::string, PermanentVariableSet>& Players();
    static std::string& ActivePlayerName();
};

// Typed access to a set, so that the scoped templates can be written once.
template <class T>
struct PermanentValueAccess;

template <>
struct PermanentValueAccess<bool> {
    static bool Get(PermanentVariableSet& s, const std::string& n) { return s.GetBool(n); }
    static void Set(PermanentVariableSet& s, const std::string& n, bool v) { s.SetBool(n, v); }
    static bool GetOrDef(PermanentVariableSet& s, const std::string& n, bool d) { return s.GetBoolOrDef(n, d); }
};

template <>
struct PermanentValueAccess<int> {
    static int Get(PermanentVariableSet& s, const std::string& n) { return s.GetInt(n); }
    static void Set(PermanentVariableSet& s, const std::string& n, int v) { s.SetInt(n, v); }
    static int GetOrDef(PermanentVariableSet& s, const std::string& n, int d) { return s.GetIntOrDef(n, d); }
};

template <>
struct PermanentValueAccess<float> {
    static float Get(PermanentVariableSet& s, const std::string& n) { return s.GetFloat(n); }
    static void Set(PermanentVariableSet& s, const std::string& n, float v) { s.SetFloat(n, v); }
    static float GetOrDef(PermanentVariableSet& s, const std::string& n, float d) { return s.GetFloatOrDef(n, d); }
};

template <>
struct PermanentValueAccess<std::string> {
    static std::string Get(PermanentVariableSet& s, const std::string& n) { return s.GetString(n); }
    static void Set(PermanentVariableSet& s, const std::string& n, const std::string& v) { s.SetString(n, v); }
    static std::string GetOrDef(PermanentVariableSet& s, const std::string& n, const std::string& d)
    {
        return s.GetStringOrDef(n, d);
    }
};

template <>
inline PermanentVariableSet& PermanentStorage::Variables<Local>()
{
    return GetActivePlayerVariables();
}

template <>
inline PermanentVariableSet& PermanentStorage::Variables<Global>()
{
    return Globals();
}

template <class Scope, class T>
T PermanentStorage::Get(const std::string& name)
{
    Assert(_isLoaded);
    return PermanentValueAccess<T>::Get(Variables<Scope>(), name);
}

template <class Scope, class T>
void PermanentStorage::Set(const std::string& name, const T& value)
{
    Assert(_isLoaded);
    PermanentValueAccess<T>::Set(Variables<Scope>(), name, value);
}

template <class Scope, class T>
T PermanentStorage::GetOrDef(const std::string& name, const T& defaultValue)
{
    Assert(_isLoaded);
    return PermanentValueAccess<T>::GetOrDef(Variables<Scope>(), name, defaultValue);
}
