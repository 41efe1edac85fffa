// The player operations of the storage: switching, creating, renaming,
// backing up and deleting profiles, and telling the player-change listeners.

#include "storage/PermanentStorage.h"

#include "Utilites/FileAttributesCondition.h"
#include "Utilites/FileUtils.h"
#include "Utilites/Int.h"
#include "Utilites/HostServices.h"
#include "Utilites/String.h"
#include "Utilites/Utf8.h"
#include "storage/PlayerChangeListener.h"
#include "xml/XmlElement.h"

#include <thread>

namespace {

PermanentStorage::ScriptCall& CurrentScriptCall()
{
    static PermanentStorage::ScriptCall call;
    return call;
}

PermanentStorage::PendingWritesWait& CurrentPendingWritesWait()
{
    static PermanentStorage::PendingWritesWait wait;
    return wait;
}

} // namespace

void PermanentStorage::SetScriptCall(ScriptCall call) { CurrentScriptCall() = std::move(call); }

void PermanentStorage::SetPendingWritesWait(PendingWritesWait wait) { CurrentPendingWritesWait() = std::move(wait); }

std::string PermanentStorage::GetActivePlayerName() { return ActivePlayerName(); }

bool PermanentStorage::DoesPlayerExist(const std::string& playerName)
{
    return Players().find(playerName) != Players().end();
}

std::vector<std::string> PermanentStorage::GetAllPlayerNames()
{
    std::vector<std::string> names;
    for (const auto& player : Players()) {
        names.push_back(player.first);
    }
    return names;
}

void PermanentStorage::NotifyBeforePlayerChange() { PlayerChangeServer::NotifyBefore(); }

void PermanentStorage::NotifyAfterPlayerChange() { PlayerChangeServer::NotifyAfter(); }

// Every persistent variable bound to the active player loses its cache.
void PermanentStorage::ClearActiveListeners() { GetActivePlayerVariables().ClearListeners(); }

void PermanentStorage::SetActivePlayer(const std::string& playerName)
{
    Assert(_isLoaded);
    NotifyBeforePlayerChange();
    ClearActiveListeners();
    Assert(DoesPlayerExist(playerName));
    ActivePlayerName() = playerName;
    NotifyAfterPlayerChange();
}

void PermanentStorage::CreatePlayer(const std::string& playerName)
{
    Assert(_isLoaded);
    NotifyBeforePlayerChange();
    ClearActiveListeners();
    // Creating over an existing profile would wipe it: stay with the active one.
    if (!Verify(!DoesPlayerExist(playerName))) {
        NotifyAfterPlayerChange();
        return;
    }
    ActivePlayerName() = playerName;
    Players().emplace(playerName, PermanentVariableSet(OwnerName(playerName)));
    Assert(GetActivePlayerName() == playerName);
    if (CurrentScriptCall()) {
        CurrentScriptCall()("CreateNewPlayer");
    }
    NotifyAfterPlayerChange();
    SetLocalInt("_Id", _nextId);
    ++_nextId;
    SetGlobalInt("_nextId", _nextId);
}

void PermanentStorage::RenamePlayer(const std::string& oldName, const std::string& newName)
{
    Assert(_isLoaded);
    // Renaming a missing player, or onto an existing one, would lose a profile.
    if (!Verify(DoesPlayerExist(oldName)) || !Verify(!DoesPlayerExist(newName))) {
        return;
    }
    bool isActive = oldName == GetActivePlayerName();
    if (isActive) {
        NotifyBeforePlayerChange();
        ClearActiveListeners();
    }
    auto old = Players().find(oldName);
    PermanentVariableSet& renamed = Players().emplace(newName, old->second).first->second;
    renamed.SetOwner(OwnerName(newName));
    old->second.MarkXmlValuesVisited();
    Players().erase(old);
    if (isActive) {
        ActivePlayerName() = newName;
        Assert(GetActivePlayerName() == newName);
        NotifyAfterPlayerChange();
    }
}

void PermanentStorage::BackupActivePlayer(const std::string& suffix)
{
    Assert(_isLoaded);
    std::string activeName = GetActivePlayerName();
    std::string newName = activeName + suffix;
    // A backup over an existing profile would replace it.
    if (!Verify(!DoesPlayerExist(newName))) {
        return;
    }
    NotifyBeforePlayerChange();
    HardPointer<XmlElement> playerXml(new XmlElement("Player"));
    GetActivePlayerVariables().Write(*playerXml);
    ActivePlayerName() = newName;
    PermanentVariableSet& copy = GetActivePlayerVariables();
    Assert(GetActivePlayerName() == newName);
    copy.Read(*playerXml);
    ActivePlayerName() = activeName;
    NotifyAfterPlayerChange();
}

void PermanentStorage::DeletePlayerFiles(const std::string& folder, const std::string& mask)
{
    // A file still being written would come back after its deletion.
    if (CurrentPendingWritesWait()) {
        CurrentPendingWritesWait()();
    }
    utils::CreateDirectories(folder);
    for (const std::string& name : DirectoryListing(folder + mask, FileAttributesCondition(0, 0))) {
        DeleteFile(folder + name);
        std::this_thread::yield();
    }
}

std::string PermanentStorage::OtherPlayerWithId(int id, const std::string& playerName)
{
    for (const auto& other : Players()) {
        const PermanentValue* otherId = other.second.FindValue("_Id");
        if (other.first != playerName && otherId != nullptr && otherId->GetType() == PermanentValue::INT_TYPE &&
            !otherId->IsUnreadable() && otherId->GetInt() == id) {
            return other.first;
        }
    }
    return std::string();
}

void PermanentStorage::DeletePlayer(const std::string& playerName)
{
    Assert(_isLoaded);
    // The active profile is in use, and a missing one has nothing to delete.
    if (!Verify(DoesPlayerExist(playerName)) || !Verify(playerName != GetActivePlayerName())) {
        return;
    }
    PermanentVariableSet& player = Players()[playerName];
    // The files carry the player's id. Without a valid one (none, another
    // type, or a number damaged in the file, which reads as 0) they cannot be
    // told from another player's, so none are touched.
    const std::string variable = "Int variable _Id of player " + utils::Excerpt(playerName);
    const PermanentValue::Type idType = player.GetType("_Id");
    if (idType == PermanentValue::INVALID_TYPE) {
        player.GetInt("_Id"); // reports the id missing, or of a type the game does not read
    } else if (idType != PermanentValue::INT_TYPE) {
        ReportError(variable + " is not an int: no file of the player is deleted");
    } else if (player.IsUnreadable("_Id")) {
        ReportError(variable + " cannot be read: no file of the player is deleted");
    } else if (const std::string other = OtherPlayerWithId(player.GetInt("_Id"), playerName); !other.empty()) {
        // A copy of a profile (a backup, or one of two stored under one
        // name) has its id: the files are the other player's as well.
        ReportError(variable + " is " + Int::ToString(player.GetInt("_Id")) + ", as of player " +
                    utils::Excerpt(other) + ": no file of the player is deleted");
    } else {
        const std::string id = Int::ToString(player.GetInt("_Id"));
        DeletePlayerFiles(Core::GetDataFolder() + "screenshots/", id + "_*.jpg");
        DeletePlayerFiles(Core::GetDataFolder() + "textures/choose_tank/tanks/", id + "_tank_*.jpg");
    }
    player.MarkXmlValuesVisited();
    Players().erase(playerName);
}

void PermanentStorage::DeleteInactivePlayers()
{
    Assert(_isLoaded);
    std::vector<std::string> allPlayerNames = GetAllPlayerNames();
    Assert(allPlayerNames.size() > 0);
    for (const std::string& name : allPlayerNames) {
        if (name != GetActivePlayerName()) {
            DeletePlayer(name);
        }
    }
}

std::string PermanentStorage::ToFileNamePart(const std::string& playerName)
{
    std::string part;
    for (char c : playerName) {
        unsigned char byte = static_cast<unsigned char>(c);
        bool isForbidden = byte < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
                           c == '<' || c == '>' || c == '|';
        part += isForbidden ? '_' : c;
    }
    for (std::string::size_type dots = part.find(".."); dots != std::string::npos; dots = part.find("..")) {
        part.replace(dots, 2, "__");
    }
    utils::Utf8_CutToBytes(part, MAX_FILE_NAME_PART);
    // "." alone names the folder itself; ".." is gone already.
    return part.empty() || part == "." ? "_" : part;
}
