#include "render/ResourceManager.h"

#include "Utilites/Assert.h"
#include "xml/XmlElement.h"

#include <map>

namespace {

// Made on first use: the manager lives from its first lookup to the end of
// the process and is emptied by ReleaseAll before the object model's leak
// check.
struct ResourceTables {
    std::map<std::string, std::string> strings;
    std::map<std::string, HardPointer<XmlElement>> templateElements;
};

ResourceTables& Tables()
{
    static ResourceTables tables;
    return tables;
}

} // namespace

bool ResourceManager::HasString(const std::string& id)
{
    return Tables().strings.count(id) != 0;
}

std::string ResourceManager::GetString(const std::string& id, int* errorFlag)
{
    const std::map<std::string, std::string>& strings = Tables().strings;
    std::map<std::string, std::string>::const_iterator i = strings.find(id);
    if (i != strings.end()) {
        return i->second;
    }
    if (errorFlag != nullptr) {
        *errorFlag = -1;
    } else {
        ReportError("String resource '" + id + "' not found");
    }
    return std::string();
}

void ResourceManager::AddString(const std::string& id, const std::string& text)
{
    Tables().strings[id] = text;
}

const Text* ResourceManager::FindTextResource(const std::string&)
{
    // No text resources until the text tables are loaded.
    return nullptr;
}

HardPointer<XmlElement> ResourceManager::CreateTextDivElement(const std::string&)
{
    // Nothing to build until the text tables hold text resources.
    return HardPointer<XmlElement>();
}

WeakPointer<XmlElement> ResourceManager::FindElementResource(const std::string& id)
{
    const std::map<std::string, HardPointer<XmlElement>>& elements = Tables().templateElements;
    std::map<std::string, HardPointer<XmlElement>>::const_iterator i = elements.find(id);
    if (i == elements.end()) {
        return WeakPointer<XmlElement>();
    }
    return i->second;
}

void ResourceManager::StoreElementResource(const std::string& id, const HardPointer<XmlElement>& element)
{
    std::map<std::string, HardPointer<XmlElement>>& elements = Tables().templateElements;
    if (!Verify(element != NULL) || !Verify(elements.find(id) == elements.end())) {
        return;
    }
    elements.emplace(id, element);
}

void ResourceManager::ReleaseAll()
{
    ResourceTables& tables = Tables();
    tables.strings.clear();
    tables.templateElements.clear();
}
