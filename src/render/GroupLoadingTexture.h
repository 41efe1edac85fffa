#pragma once

#include "Utilites/Assert.h"
#include "render/ReferenceCountingTexture.h"
#include "xml/XmlElement.h"

#include <string>
#include <vector>

namespace Render {

// The group names of a "groups" value: names separated by ';'. "a;b" names a
// and b, "a;" names a, "" names none; an empty name (";a", "a;;b") is
// reported and left out.
std::vector<std::string> SplitTextureGroups(const std::string& groups);

// A reference-counting native texture (T: AsIsNativeTexture or
// Pow2NativeTexture) that is also a member of the groups its element names in
// "groups" (required): it is in video memory while one of them is loaded or
// while it has other users. Nothing is loaded at construction. Every loaded
// group must have been unloaded before the texture goes.
template <class T>
class GroupLoadingTexture : public ReferenceCountingTexture<T> {
public:
    explicit GroupLoadingTexture(WeakPointer<XmlElement> element) : ReferenceCountingTexture<T>(element)
    {
        _groups = element != NULL ? element->GetAttributeValue("groups") : std::string();
        for (const std::string& group : SplitTextureGroups(_groups)) {
            this->AddToGroup(group);
        }
    }

    ~GroupLoadingTexture() override
    {
        // A failed check is already in the log; a destructor must not pass
        // it on.
        try {
            for (const std::string& group : SplitTextureGroups(_groups)) {
                this->RemoveFromGroup(group);
            }
        } catch (const AssertionFailedException&) {
        }
    }

    const std::string& GetGroups() const { return _groups; }

private:
    std::string _groups;
};

} // namespace Render
