/*
 * The persistent store's implementation keeps all its state in statics: the globals set, a map of
 * player sets by name and the active player's name. Load runs Read once, and Save, Commit and
 * Shutdown write the same state back as one "Storage" element with "Globals", "Player" and
 * "ActivePlayer" children. The flag _isLoaded gates nearly every access; it is set only when Read
 * reaches its end, and Drop clears it. Typed Get and Set calls go through the Scope templates to
 * either the globals or the active player's set, which GetActivePlayerVariables creates on demand.
 */
#include "storage/PermanentStorage.h"

#include "Utilites/FileUtils.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"
#include "Utilites/String.h"
#include "Utilites/Timer.h"
#include "Utilites/HostServices.h"
#include "storage/PlayerChangeListener.h"
#include "xml/XmlDocument.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlInText.h"

#include <algorithm>
#include <sys/stat.h>

// _isLoaded stays false until Read finishes, _nextId is the "_Id" the next new player gets, and
// _sizeWarned keeps WarnWhenLarge to one log entry per load.
bool PermanentStorage::_isLoaded = false;
int PermanentStorage::_nextId = 0;
bool PermanentStorage::_sizeWarned = false;

// Built on first use: nothing here depends on the order of static
// construction.
PermanentVariableSet& PermanentStorage::Globals()
{
    static PermanentVariableSet globals;
    return globals;
}

// A std::map ordered by name, so begin() is the smallest name in byte order, which
// ActivateAnExistingPlayer relies on.
std::map<std::string, PermanentVariableSet>& PermanentStorage::Players()
{
    static std::map<std::string, PermanentVariableSet> players;
    return players;
}

// May name a player without a set; GetActivePlayerVariables then creates an empty one under it.
std::string& PermanentStorage::ActivePlayerName()
{
    static std::string name;
    return name;
}

std::string PermanentStorage::GetFileName() { return Core::GetDataFolder() + "Storage.xml"; }

const char* const PermanentStorage::RESTORED_FROM_BACKUP = "temp:storageRestored";
const char* const PermanentStorage::NEW_PLAYER_FROM_GAME_INFO = "temp:newPlayerFromGameInfo";

namespace {

// An empty std::function tests false in Read, so no check runs until one is registered.
PermanentStorage::PlayerCheck& CurrentPlayerCheck()
{
    static PermanentStorage::PlayerCheck check;
    return check;
}

} // namespace

void PermanentStorage::SetPlayerCheck(PlayerCheck check) { CurrentPlayerCheck() = std::move(check); }

void PermanentStorage::Load()
{
    // A second load would read the players in again over the live ones.
    if (!Verify(!_isLoaded)) {
        return;
    }
    XmlElement::SetVariableExpander(&PermanentStorage::ExpandVariables);
    // Reset so that each load may warn once again.
    _sizeWarned = false;
    bool isRestored = false;
    try {
        // When neither the file nor its backup can be read, the exception passes through after the
        // clearing below. _isLoaded is still false then, so a later Load is not refused.
        isRestored = Read();
    } catch (...) {
        // Nothing half read stays behind.
        Players().clear();
        Globals().Clear();
        throw;
    }
    // SetGlobalBool asserts _isLoaded; a restored file only counts when Read got through to its
    // end.
    if (isRestored && _isLoaded) {
        SetGlobalBool(RESTORED_FROM_BACKUP, true);
        HtmlLog::Instance().WriteEntry("WARNING", "\"" + GetFileName() +
            "\" could not be read: its backup was loaded, and the changes saved last are lost");
    }
    // Checks the main file's size even when the backup was read.
    WarnWhenLarge();
}

// The reader refuses a file above its limit, and the game then does not start
// rather than save over the player's data: the log says so long before.
void PermanentStorage::WarnWhenLarge()
{
    struct stat info;
    const std::string fileName = GetFileName();
    // A missing file (stat fails) gives no warning. The limit is halved with integer division: a
    // limit of 1001 bytes warns from 501 bytes on.
    if (_sizeWarned || ::stat(utils::ResolvePath(fileName).c_str(), &info) != 0 ||
        static_cast<std::size_t>(info.st_size) <= XmlInText::MAX_FILE_SIZE / 2) {
        return;
    }
    _sizeWarned = true;
    HtmlLog::Instance().WriteEntry("WARNING", "\"" + fileName + "\" has grown to " +
        std::to_string(info.st_size) + " bytes, past half of the " + std::to_string(XmlInText::MAX_FILE_SIZE) +
        " bytes the XML reader accepts: a larger file can no longer be read, and the game will not start with it");
}

bool PermanentStorage::Read()
{
    // Any read failure thrown here reaches Load, which clears what was read.
    XmlDocumentRead document(GetFileName());
    WeakPointer<XmlElement> storageXml = document.GetRoot();
    // Any other file must not be taken for the storage: loading nothing
    // keeps it from being saved over at exit.
    if (!Verify(storageXml != NULL) || !Verify(storageXml->GetName() == "Storage")) {
        return false;
    }

    // "Globals" is required: its absence is the pointer's own report.
    if (XmlElement* globalsXml = storageXml->GetChildElement("Globals").Get()) {
        Globals().Read(*globalsXml);
        Globals().ReportUnreadableValues();
    }

    // Collected before any player is read, so that a free name never takes one that a later
    // element is stored under. With elements "Bob", "Bob", "Bob (2)", the second "Bob" finds "Bob
    // (2)" taken and becomes "Bob (3)".
    std::set<std::string> storedNames = StoredPlayerNames(*storageXml);
    for (WeakPointer<XmlElement> playerXml = storageXml->FindChildElement("Player"); playerXml != NULL;
         playerXml = playerXml->FindNextElement("Player")) {
        // Marks the element as read.
        playerXml->SetVisited();
        std::string playerName = playerXml->GetAttributeValue("name");
        // Only names already read count, so the first profile of a name keeps it.
        if (DoesPlayerExist(playerName)) {
            playerName = KeepUnderFreeName(playerName, storedNames);
        }
        // The name is free here, so emplace always inserts a new set, labelled for reports by
        // OwnerName.
        PermanentVariableSet& player =
            Players().emplace(playerName, PermanentVariableSet(OwnerName(playerName))).first->second;
        player.Read(*playerXml);
        // Checked before the damaged values are reported: one that the check
        // repairs is reported once, by the check, as what is saved.
        if (const PlayerCheck& check = CurrentPlayerCheck()) {
            check(player, OwnerName(playerName));
        }
        player.ReportUnreadableValues();
    }

    // Without an "ActivePlayer" element, the name comes from "GameInfo.xml". If that file has no
    // such element, the name keeps its previous value, yet a new player is still started.
    bool isNewPlayer = false;
    WeakPointer<XmlElement> activeXml = storageXml->FindChildElement("ActivePlayer");
    if (activeXml != NULL) {
        activeXml->SetVisited();
        ActivePlayerName() = activeXml->GetAttributeValue("name");
        // Only a stored active name is redirected; a name taken from "GameInfo.xml" is used as it
        // stands.
        ActivateAnExistingPlayer();
    } else {
        XmlDocumentRead gameInfo(Core::GetDataFolder() + "GameInfo.xml");
        WeakPointer<XmlElement> gameInfoXml = gameInfo.GetRoot();
        if (Verify(gameInfoXml != NULL)) {
            gameInfoXml->SetVisited();
            if (XmlElement* firstPlayerXml = gameInfoXml->GetChildElement("ActivePlayer").Get()) {
                ActivePlayerName() = firstPlayerXml->GetAttributeValue("name");
            }
        }
        isNewPlayer = true;
    }

    // Set before the calls below, which assert it.
    _isLoaded = true;
    // Example: a stored "_nextId" of 5 makes the new player's "_Id" 5 and stores 6 back.
    _nextId = Globals().IsDefined("_nextId") ? Globals().GetInt("_nextId") : NextIdWhenMissing();

    if (isNewPlayer) {
        // SetLocalInt creates the active player's set when the name has none.
        SetLocalInt("_Id", _nextId);
        ++_nextId;
        SetGlobalInt("_nextId", _nextId);
        SetGlobalBool(NEW_PLAYER_FROM_GAME_INFO, true);
    }
    return document.IsReadFromBackup();
}

std::set<std::string> PermanentStorage::StoredPlayerNames(XmlElement& storageXml)
{
    std::set<std::string> names;
    for (WeakPointer<XmlElement> playerXml = storageXml.FindChildElement("Player"); playerXml != NULL;
         playerXml = playerXml->FindNextElement("Player")) {
        // An element without a name attribute adds "", which then counts as taken.
        names.insert(playerXml->GetStringAttributeOr("name", ""));
    }
    return names;
}

// Which of two profiles of one name is the player's own cannot be told: both
// are kept, the later one under the first name that no player has or is
// stored with, "Bob (2)", "Bob (3)" and so on, which *taken then holds.
std::string PermanentStorage::KeepUnderFreeName(const std::string& playerName, std::set<std::string>& taken)
{
    // The loop raises n before it builds each later candidate: "Bob (2)", then "Bob (3)", "Bob
    // (4)".
    int n = 2;
    std::string freeName = playerName + " (2)";
    while (taken.count(freeName) != 0 || DoesPlayerExist(freeName)) {
        freeName = playerName + " (" + Int::ToString(++n) + ")";
    }
    taken.insert(freeName);
    ReportErrorNoThrow("Player \"" + utils::Excerpt(playerName) +
                       "\" is stored twice: the later profile is kept as \"" + utils::Excerpt(freeName) + "\"");
    return freeName;
}

// An active player without a profile would get a new, empty one on first use,
// and the real profiles would look lost to the player: the first of them is
// made active instead. Only a store without any player starts one under the
// stored name.
void PermanentStorage::ActivateAnExistingPlayer()
{
    // In an empty store the stored name stays, and its set appears on first use.
    if (Players().empty() || DoesPlayerExist(ActivePlayerName())) {
        return;
    }
    // The smallest name in the map's order, not the first one stored in the file.
    const std::string& first = Players().begin()->first;
    ReportErrorNoThrow("The active player \"" + utils::Excerpt(ActivePlayerName()) +
                       "\" has no profile: the first player, \"" + utils::Excerpt(first) + "\", is made active");
    ActivePlayerName() = first;
}

// Without "_nextId" the ids in use are still known: start above the largest,
// so that no new player takes over another one's files.
int PermanentStorage::NextIdWhenMissing()
{
    // Example: players with "_Id" 0 and 4 give 5, and no readable int "_Id" at all gives 0. Values
    // of another type or unreadable ones are skipped.
    int nextId = 0;
    for (const auto& player : Players()) {
        for (const auto& variable : player.second) {
            if (variable.first == "_Id" && variable.second.GetType() == PermanentValue::INT_TYPE &&
                !variable.second.IsUnreadable()) {
                nextId = std::max(nextId, variable.second.GetInt() + 1);
            }
        }
    }
    return nextId;
}

bool PermanentStorage::Save()
{
    // Saving an unloaded store would replace the file by an empty one.
    if (!Verify(_isLoaded)) {
        return false;
    }
    // A new tree is built on every save: globals first, players in name order, and the active
    // player last.
    HardPointer<XmlElement> storageXml(new XmlElement("Storage"));

    HardPointer<XmlElement> globalsXml(new XmlElement("Globals"));
    Globals().Write(*globalsXml);
    storageXml->AppendChild(globalsXml);

    for (const auto& player : Players()) {
        HardPointer<XmlElement> playerXml(new XmlElement("Player"));
        playerXml->SetAttribute("name", player.first);
        player.second.Write(*playerXml);
        storageXml->AppendChild(playerXml);
    }

    HardPointer<XmlElement> activeXml(new XmlElement("ActivePlayer"));
    activeXml->SetAttribute("name", ActivePlayerName());
    storageXml->AppendChild(activeXml);

    XmlDocument document(storageXml);
    // On failure the size check is skipped and false is answered.
    if (!document.Save(GetFileName())) {
        return false;
    }
    WarnWhenLarge();
    return true;
}

bool PermanentStorage::Commit()
{
    // The pauser lives for the whole call, so the timer resumes on every return.
    TimePauser pauser;
    if (!Verify(_isLoaded)) {
        return false;
    }
    // Listeners write their state into the store first, then reload it even when the save failed.
    NotifyBeforePlayerChange();
    bool saved = Save();
    NotifyAfterPlayerChange();
    return saved;
}

bool PermanentStorage::Shutdown()
{
    if (!Verify(_isLoaded)) {
        return false;
    }
    // Drop destroys the sets that listeners may still be registered with.
    Assert(PlayerChangeServer::GetListenerCount() == 0);
    bool saved = Save();
    Drop();
    return saved;
}

void PermanentStorage::Discard()
{
    if (Verify(_isLoaded)) {
        Drop();
    }
}

// The stored elements are marked read before the sets are destroyed. Afterwards _isLoaded is
// false, so Load may run again.
void PermanentStorage::Drop()
{
    for (auto& player : Players()) {
        player.second.MarkXmlValuesVisited();
    }
    Globals().MarkXmlValuesVisited();
    Players().clear();
    Globals().Clear();
    _isLoaded = false;
}

std::string PermanentStorage::OwnerName(const std::string& playerName)
{
    return "player \"" + utils::Excerpt(playerName) + "\"";
}

PermanentVariableSet& PermanentStorage::GetActivePlayerVariables()
{
    // A missing name is inserted, so the reference returned always points into Players().
    auto i = Players().find(ActivePlayerName());
    if (i == Players().end()) {
        i = Players().emplace(ActivePlayerName(), PermanentVariableSet(OwnerName(ActivePlayerName()))).first;
    }
    Assert(i != Players().end());
    return i->second;
}

int PermanentStorage::GetActivePlayerId() { return GetLocalInt("_Id"); }

// Globals.

void PermanentStorage::SetGlobalInt(const std::string& name, int value) { Set<Global, int>(name, value); }
void PermanentStorage::SetGlobalBool(const std::string& name, bool value) { Set<Global, bool>(name, value); }
void PermanentStorage::SetGlobalFloat(const std::string& name, float value) { Set<Global, float>(name, value); }
void PermanentStorage::SetGlobalString(const std::string& name, const std::string& value)
{
    Set<Global, std::string>(name, value);
}
int PermanentStorage::GetGlobalInt(const std::string& name) { return Get<Global, int>(name); }
bool PermanentStorage::GetGlobalBool(const std::string& name) { return Get<Global, bool>(name); }
float PermanentStorage::GetGlobalFloat(const std::string& name) { return Get<Global, float>(name); }
std::string PermanentStorage::GetGlobalString(const std::string& name) { return Get<Global, std::string>(name); }
int PermanentStorage::GetGlobalIntOrDef(const std::string& name, int defaultValue)
{
    return GetOrDef<Global, int>(name, defaultValue);
}
bool PermanentStorage::GetGlobalBoolOrDef(const std::string& name, bool defaultValue)
{
    return GetOrDef<Global, bool>(name, defaultValue);
}
float PermanentStorage::GetGlobalFloatOrDef(const std::string& name, float defaultValue)
{
    return GetOrDef<Global, float>(name, defaultValue);
}
std::string PermanentStorage::GetGlobalStringOrDef(const std::string& name, const std::string& defaultValue)
{
    return GetOrDef<Global, std::string>(name, defaultValue);
}
// These bypass the templates, so they assert _isLoaded themselves.
bool PermanentStorage::IsGlobalNameDefined(const std::string& name)
{
    Assert(_isLoaded);
    return Globals().IsDefined(name);
}
void PermanentStorage::UndefGlobalName(const std::string& name)
{
    Assert(_isLoaded);
    Globals().Undef(name);
}

// The active player's variables.

void PermanentStorage::SetLocalInt(const std::string& name, int value) { Set<Local, int>(name, value); }
void PermanentStorage::SetLocalBool(const std::string& name, bool value) { Set<Local, bool>(name, value); }
void PermanentStorage::SetLocalFloat(const std::string& name, float value) { Set<Local, float>(name, value); }
void PermanentStorage::SetLocalString(const std::string& name, const std::string& value)
{
    Set<Local, std::string>(name, value);
}
int PermanentStorage::GetLocalInt(const std::string& name) { return Get<Local, int>(name); }
bool PermanentStorage::GetLocalBool(const std::string& name) { return Get<Local, bool>(name); }
float PermanentStorage::GetLocalFloat(const std::string& name) { return Get<Local, float>(name); }
std::string PermanentStorage::GetLocalString(const std::string& name) { return Get<Local, std::string>(name); }
int PermanentStorage::GetLocalIntOrDef(const std::string& name, int defaultValue)
{
    return GetOrDef<Local, int>(name, defaultValue);
}
bool PermanentStorage::GetLocalBoolOrDef(const std::string& name, bool defaultValue)
{
    return GetOrDef<Local, bool>(name, defaultValue);
}
float PermanentStorage::GetLocalFloatOrDef(const std::string& name, float defaultValue)
{
    return GetOrDef<Local, float>(name, defaultValue);
}
std::string PermanentStorage::GetLocalStringOrDef(const std::string& name, const std::string& defaultValue)
{
    return GetOrDef<Local, std::string>(name, defaultValue);
}
bool PermanentStorage::IsLocalNameDefined(const std::string& name)
{
    Assert(_isLoaded);
    return GetActivePlayerVariables().IsDefined(name);
}
void PermanentStorage::UndefLocalName(const std::string& name)
{
    Assert(_isLoaded);
    GetActivePlayerVariables().Undef(name);
}

// Like the typed accessors, the XML, listener and definition calls go straight to the scope's set
// after asserting _isLoaded.
void PermanentStorage::SetGlobalXml(const std::string& name, const HardPointer<XmlElement>& value)
{
    Assert(_isLoaded);
    Globals().SetXml(name, value);
}

WeakPointer<XmlElement> PermanentStorage::GetGlobalXml(const std::string& name)
{
    Assert(_isLoaded);
    return Globals().GetXml(name);
}

void PermanentStorage::SetLocalXml(const std::string& name, const HardPointer<XmlElement>& value)
{
    Assert(_isLoaded);
    GetActivePlayerVariables().SetXml(name, value);
}

WeakPointer<XmlElement> PermanentStorage::GetLocalXml(const std::string& name)
{
    Assert(_isLoaded);
    return GetActivePlayerVariables().GetXml(name);
}

WeakPointer<XmlElement> PermanentStorage::GetLocalXmlOrDef(const std::string& name,
                                                           const HardPointer<XmlElement>& defaultValue)
{
    Assert(_isLoaded);
    return GetActivePlayerVariables().GetXmlOrDef(name, defaultValue);
}

void PermanentStorage::AddLocalListener(const std::string& name, PermanentValueListener* listener)
{
    Assert(_isLoaded);
    GetActivePlayerVariables().AddListener(name, listener);
}

void PermanentStorage::RemoveLocalListener(const std::string& name, PermanentValueListener* listener)
{
    Assert(_isLoaded);
    GetActivePlayerVariables().RemoveListener(name, listener);
}

void PermanentStorage::AddGlobalListener(const std::string& name, PermanentValueListener* listener)
{
    Assert(_isLoaded);
    Globals().AddListener(name, listener);
}

void PermanentStorage::RemoveGlobalListener(const std::string& name, PermanentValueListener* listener)
{
    Assert(_isLoaded);
    Globals().RemoveListener(name, listener);
}

// Example: "a#local-int:Coins/10#b" gives kind "local-int", name "Coins" and default "10". A
// missing "Coins" is read as 10, and the text becomes "a10b". Only the first marker is replaced,
// and text without two '#' stays unchanged.
void PermanentStorage::ExpandVariables(std::string& text)
{
    std::string::size_type pos1 = text.find('#');
    if (pos1 == std::string::npos) {
        return;
    }
    std::string::size_type pos2 = text.find('#', pos1 + 1);
    if (pos2 == std::string::npos) {
        return;
    }
    std::string inner = text.substr(pos1 + 1, pos2 - pos1 - 1);
    std::string::size_type pos3 = inner.find(':');
    // Without a kind the marker cannot be read: leave the text as it is.
    if (!Verify(pos3 != std::string::npos)) {
        return;
    }
    // A kind never holds a '/': the default starts at the first one after the colon.
    std::string::size_type slash = inner.find('/', pos3 + 1);
    std::string kind = inner.substr(0, pos3);
    std::string name;
    std::string defaultValue;
    if (slash == std::string::npos) {
        name = inner.substr(pos3 + 1);
    } else {
        name = inner.substr(pos3 + 1, slash - pos3 - 1);
        defaultValue = inner.substr(slash + 1);
    }

    std::string value;
    // An int default is parsed from the text; a kind other than the four below fails the
    // assertion.
    if (kind == "local-string") {
        value = GetLocalStringOrDef(name, defaultValue);
    } else if (kind == "local-int") {
        value = Int::ToString(GetLocalIntOrDef(name, Int::Parse(defaultValue)));
    } else if (kind == "global-string") {
        value = GetGlobalStringOrDef(name, defaultValue);
    } else if (kind == "global-int") {
        value = Int::ToString(GetGlobalIntOrDef(name, Int::Parse(defaultValue)));
    } else {
        Assert(!"неопознанный тип данных");
    }
    // The replaced span includes both '#'.
    text.replace(pos1, pos2 - pos1 + 1, value);
}
