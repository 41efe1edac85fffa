#include "render/Texture.h"

#include "Utilites/Assert.h"

#include <vector>

namespace Render {

std::map<std::string, std::set<WeakPointer<Texture>>> Texture::_groupMembers;
std::set<std::string> Texture::_loadedGroups;

Rect Texture::GetInnerRect() const
{
    Assert(false);
    return Rect(0, 0, 0, 0);
}

bool Texture::HasFailedToLoad() const { return false; }

// ------------------------------------------------------------------ groups

void Texture::AddToGroup(const std::string& groupName)
{
    std::set<WeakPointer<Texture>>& memberSet = _groupMembers[groupName];
    if (Verify(memberSet.find(this) == memberSet.end())) {
        memberSet.insert(this);
    }
}

void Texture::RemoveFromGroup(const std::string& groupName)
{
    auto group = _groupMembers.find(groupName);
    if (group == _groupMembers.end() || group->second.find(this) == group->second.end()) {
        AssertionFailed("Assertion failed", "memberSet.find(this) != memberSet.end()", __FILE__, __LINE__);
        return;
    }
    group->second.erase(this);
    if (group->second.empty()) {
        _groupMembers.erase(group);
    }
}

// A group loaded twice would hold two references on each member that no
// single release gives back; releasing a group that is not loaded would take
// references that others hold. Both are refused after the report.
void Texture::LoadGroup(const std::string& groupName)
{
    if (!Verify(_loadedGroups.find(groupName) == _loadedGroups.end()) ||
        !Verify(_groupMembers.find(groupName) != _groupMembers.end())) {
        return;
    }
    // A copy keeps the walk safe whatever a member's load does.
    const std::set<WeakPointer<Texture>>& memberSet = _groupMembers[groupName];
    std::vector<WeakPointer<Texture>> members(memberSet.begin(), memberSet.end());
    for (const WeakPointer<Texture>& member : members) {
        member->AddReference();
    }
    _loadedGroups.insert(groupName);
}

void Texture::UnloadGroup(const std::string& groupName)
{
    if (!Verify(_loadedGroups.find(groupName) != _loadedGroups.end())) {
        return;
    }
    _loadedGroups.erase(groupName);
    if (!Verify(_groupMembers.find(groupName) != _groupMembers.end())) {
        return;
    }
    const std::set<WeakPointer<Texture>>& memberSet = _groupMembers[groupName];
    std::vector<WeakPointer<Texture>> members(memberSet.begin(), memberSet.end());
    for (const WeakPointer<Texture>& member : members) {
        member->RemoveReference();
    }
}

bool Texture::IsGroupLoaded(const std::string& groupName)
{
    return _loadedGroups.find(groupName) != _loadedGroups.end();
}

std::set<std::string> Texture::GetLoadedGroups() { return _loadedGroups; }

} // namespace Render
