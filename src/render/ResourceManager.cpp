#include "render/ResourceManager.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "Utilites/String.h"
#include "Utilites/Timer.h"
#include "render/OldTexture.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

using namespace Render;

namespace {

const std::string ANIMATION_FRAME_PREFIX = "animation_frame:";

} // namespace

ResourceManager& ResourceManager::Instance()
{
    // Made on first use and never destroyed: ReleaseAll empties it at
    // shutdown, while the device still exists.
    static ResourceManager* instance = new ResourceManager();
    return *instance;
}

// Replaces any reader already set for that section name.
void ResourceManager::SetSectionReader(const std::string& sectionName, SectionReader reader)
{
    Instance()._sectionReaders[sectionName] = std::move(reader);
}

void ResourceManager::SetTemplateServices(TemplateServices services)
{
    Instance()._templateServices = std::move(services);
}

// Moves the resource into a new entry keyed by its name and returns that entry; a name already
// registered fails the verification and returns null, and the resource is destroyed with the pair
// when the call ends.
template <class T>
typename ResourceRegistry<T>::Entry* ResourceManager::RegisterResource(ResourceRegistry<T>& registry,
    std::pair<std::string, std::unique_ptr<T>> resource, const std::string& path, const std::string& group)
{
    auto& _resource = registry._resource;
    if (!Verify(_resource.find(resource.first) == _resource.end())) {
        return nullptr;
    }
    typename ResourceRegistry<T>::Entry& entry = _resource[resource.first];
    entry.resource = std::move(resource.second);
    entry.path = path;
    entry.group = group;
    return &entry;
}

// Explicit instantiations for the three registry types, so the template body can stay in this
// file.
template ResourceRegistry<RectangleTexture>::Entry* ResourceManager::RegisterResource(
    ResourceRegistry<RectangleTexture>&, std::pair<std::string, std::unique_ptr<RectangleTexture>>,
    const std::string&, const std::string&);
template ResourceRegistry<KeyFrameTextureSet>::Entry* ResourceManager::RegisterResource(
    ResourceRegistry<KeyFrameTextureSet>&, std::pair<std::string, std::unique_ptr<KeyFrameTextureSet>>,
    const std::string&, const std::string&);
template ResourceRegistry<OldAnimation>::Entry* ResourceManager::RegisterResource(ResourceRegistry<OldAnimation>&,
    std::pair<std::string, std::unique_ptr<OldAnimation>>, const std::string&, const std::string&);

// ------------------------------------------------------------------ textures

UsingPointer<Texture> ResourceManager::GetTexture(const std::string& id)
{
    // Ids beginning "animation_frame:" name a frame as "animation_frame:<animation>;<index>",
    // split at the first ';', with a negative index counting from the end: with 10 frames ";-1"
    // gives frame 9 and ";2" gives frame 2.
    if (!utils::StartsWith(id, ANIMATION_FRAME_PREFIX)) {
        return UsingPointer<Texture>(FindTexture(id));
    }
    const std::string frame = id.substr(ANIMATION_FRAME_PREFIX.length());
    const std::size_t semicolonPos = frame.find(';');
    if (!Verify(semicolonPos != std::string::npos)) {
        return UsingPointer<Texture>();
    }
    UsingPointer<Animation> animation = GetAnimation(frame.substr(0, semicolonPos));
    if (!animation) {
        return UsingPointer<Texture>();
    }
    const int n = Int::Parse(frame.substr(semicolonPos + 1));
    return animation->GetFrame(n >= 0 ? n : animation->GetFrameCount() + n);
}

// Takes the id from the attribute through XmlElement's expansion and fallback rule, then resolves
// it as GetTexture does, frame ids included.
UsingPointer<Texture> ResourceManager::GetTextureByExpandedAttribute(const WeakPointer<XmlElement>& fallback,
    const std::string& name, const WeakPointer<XmlElement>& element)
{
    return GetTexture(XmlElement::GetExpandedAttributeOrFallback(fallback, name, element));
}

WeakPointer<Texture> ResourceManager::FindTexture(const std::string& id)
{
    ResourceManager& m = Instance();
    auto texture = m._textures.find(id);
    if (texture == m._textures.end()) {
        ReportError("Texture '" + id + "' not found");
        return WeakPointer<Texture>();
    }
    return texture->second;
}

void ResourceManager::RemoveTexture(const std::string& id)
{
    TimePauser pauser;
    ResourceManager& m = Instance();
    auto texture = m._textures.find(id);
    // An unknown id is only reported; the table is left unchanged.
    if (texture == m._textures.end()) {
        ReportError("Texture '" + id + "' not found");
        return;
    }
    m._textures.erase(texture);
}

// ------------------------------------------------------------------ animations

WeakPointer<Animation> ResourceManager::FindAnimation(const std::string& id)
{
    ResourceManager& m = Instance();
    auto animation = m._animations.find(id);
    if (animation == m._animations.end()) {
        ReportError("Animation '" + id + "' not found");
        return WeakPointer<Animation>();
    }
    return animation->second;
}

bool ResourceManager::HasAnimation(const std::string& id)
{
    ResourceManager& m = Instance();
    return m._animations.find(id) != m._animations.end();
}

UsingPointer<Animation> ResourceManager::GetAnimation(const std::string& id)
{
    return UsingPointer<Animation>(FindAnimation(id));
}

// The first animation under an id stays: a duplicate id or a null animation is reported and not
// stored.
void ResourceManager::AddAnimation(const std::string& id, HardPointer<Animation> animation)
{
    ResourceManager& m = Instance();
    if (m._animations.find(id) != m._animations.end()) {
        ReportError("Animation '" + id + "' already loaded");
        return;
    }
    if (animation == NULL) {
        ReportError("Animation '" + id + "' not created");
        return;
    }
    m._animations[id] = animation;
}

// ------------------------------------------------------------------ models

namespace {

// Shared by both model tables, so a missing 3D animation is also reported as a missing "Model".
template <class T>
WeakPointer<T> FindModelIn(const std::map<std::string, HardPointer<T>>& table, const std::string& id)
{
    auto model = table.find(id);
    if (model == table.end()) {
        ReportError("Model '" + id + "' not found");
        return WeakPointer<T>();
    }
    return model->second;
}

} // namespace

WeakPointer<LoadedVertexBuffer> ResourceManager::FindModel(const std::string& id)
{
    return FindModelIn(Instance()._models, id);
}

WeakPointer<Animation3D> ResourceManager::FindAnimation3D(const std::string& id)
{
    return FindModelIn(Instance()._animations3D, id);
}

// ------------------------------------------------------------------ old-style textures

RectangleTexture* ResourceManager::FindRectangleTexture(const std::string& id)
{
    auto entry = Instance()._textures2D.Find(id);
    return entry != nullptr ? entry->resource.get() : nullptr;
}

// A name starting with '#' names a registered texture (the rest of the name) still owned by the
// registry; any other name builds and uploads a new texture whose ownership passes to the caller.
RectangleTexture* ResourceManager::GetRectangleTexture(const std::string& name)
{
    if (!name.empty() && name[0] == '#') {
        return FindRectangleTexture(name.substr(1));
    }
    std::unique_ptr<RectangleTexture> texture(new RectangleTexture(name));
    texture->Upload();
    return texture.release();
}

const OldAnimation* ResourceManager::FindOldAnimation(const std::string& id)
{
    auto entry = Instance()._oldAnimations.Find(id);
    return entry != nullptr ? entry->resource.get() : nullptr;
}

// A set not yet loaded through its group is loaded on first request, with the clock paused while
// the frames load; unknown ids give null without a report.
KeyFrameTextureSet* ResourceManager::GetKeyFrameTextureSet(const std::string& id)
{
    auto entry = Instance()._frameAnimations.Find(id);
    if (entry == nullptr) {
        return nullptr;
    }
    if (!entry->loaded) {
        TimePauser pauser;
        LoadEntry(*entry);
    }
    return entry->resource.get();
}

// ------------------------------------------------------------------ strings and texts

std::string ResourceManager::GetString(const std::string& id, int* errorFlag)
{
    ResourceManager& m = Instance();
    auto text = m._strings.find(id);
    if (text != m._strings.end()) {
        return text->second;
    }
    // A caller passing errorFlag gets -1 there on a miss instead of a report; on success the flag
    // is left untouched, so it must be set beforehand.
    if (errorFlag != nullptr) {
        *errorFlag = -1;
    } else {
        ReportError("String resource '" + id + "' not found");
    }
    return std::string();
}

bool ResourceManager::HasString(const std::string& id)
{
    ResourceManager& m = Instance();
    return m._strings.find(id) != m._strings.end();
}

const Text* ResourceManager::FindTextResource(const std::string& id)
{
    ResourceManager& m = Instance();
    auto text = m._texts.find(id);
    return text != m._texts.end() ? &text->second : nullptr;
}

HardPointer<XmlElement> ResourceManager::CreateTextDivElement(const std::string& id)
{
    const Text* text = FindTextResource(id);
    return text != nullptr ? Text::ToDivElement(*text) : HardPointer<XmlElement>();
}

bool ResourceManager::IsTextIdTaken(const std::string& id)
{
    // Strings and texts share one id space, so a text id clashes with a string id too.
    if (HasString(id) || FindTextResource(id) != nullptr) {
        ReportError("String or Text resource '" + id + "' already loaded");
        return true;
    }
    return false;
}

void ResourceManager::AddString(const std::string& id, const std::string& text)
{
    // The clash is only reported: the string is still stored, replacing an earlier string of that
    // id.
    IsTextIdTaken(id);
    Instance()._strings[id] = text;
}

void ResourceManager::AddText(const std::string& id, const Text& text)
{
    IsTextIdTaken(id);
    // emplace keeps any existing text of that id, unlike the assignment in AddString.
    Instance()._texts.emplace(id, text);
}

WeakPointer<XmlElement> ResourceManager::FindElementResource(const std::string& id)
{
    ResourceManager& m = Instance();
    auto element = m._templateElements.find(id);
    // A miss gives an empty pointer without a report.
    return element != m._templateElements.end() ? WeakPointer<XmlElement>(element->second) : WeakPointer<XmlElement>();
}

void ResourceManager::StoreElementResource(const std::string& id, const HardPointer<XmlElement>& element)
{
    ResourceManager& m = Instance();
    // A second element for the same id fails the verification and the first one stays.
    if (Verify(m._templateElements.find(id) == m._templateElements.end())) {
        m._templateElements[id] = element;
    }
}

// ------------------------------------------------------------------ groups and shutdown

void ResourceManager::LoadEntry(ResourceRegistry<RectangleTexture>::Entry& entry)
{
    // Loads from the path given at registration, uploads, and only then marks the entry loaded.
    entry.resource->Load(entry.path);
    entry.resource->Upload();
    entry.loaded = true;
}

void ResourceManager::LoadEntry(ResourceRegistry<KeyFrameTextureSet>::Entry& entry)
{
    entry.resource->LoadFrames();
    entry.loaded = true;
}

void ResourceManager::UnloadEntry(ResourceRegistry<RectangleTexture>::Entry& entry)
{
    // The flag is cleared before the resource is unloaded.
    entry.loaded = false;
    entry.resource->Unload();
}

void ResourceManager::UnloadEntry(ResourceRegistry<KeyFrameTextureSet>::Entry& entry)
{
    entry.loaded = false;
    entry.resource->UnloadFrames();
}

// Visits every entry of the registry, and a null group means every group; only entries whose
// loaded flag differs from load are touched, so loading a group twice or releasing an unloaded one
// does nothing.
template <class T>
void ResourceManager::SetGroupLoaded(ResourceRegistry<T>& registry, const std::string* group, bool load)
{
    for (auto& [id, entry] : registry._resource) {
        if ((group == nullptr || entry.group == *group) && entry.loaded != load) {
            if (load) {
                LoadEntry(entry);
            } else {
                UnloadEntry(entry);
            }
        }
    }
}

// The two registries are loaded first, then Texture's own group of the same name.
void ResourceManager::UploadResourceGroup(const std::string& name)
{
    TimePauser pauser;
    SetGroupLoaded(Instance()._textures2D, &name, true);
    SetGroupLoaded(Instance()._frameAnimations, &name, true);
    Texture::LoadGroup(name);
}

void ResourceManager::ReleaseResourceGroup(const std::string& name)
{
    TimePauser pauser;
    SetGroupLoaded(Instance()._textures2D, &name, false);
    SetGroupLoaded(Instance()._frameAnimations, &name, false);
    Texture::UnloadGroup(name);
}

void ResourceManager::ReleaseAll()
{
    ResourceManager& m = Instance();
    // A group still loaded holds references that no one else would give
    // back before its textures go.
    for (const std::string& group : Texture::GetLoadedGroups()) {
        Texture::UnloadGroup(group);
    }
    // Unloads every entry of both registries, whatever their group, before their tables are
    // cleared below.
    SetGroupLoaded(m._textures2D, nullptr, false);
    SetGroupLoaded(m._frameAnimations, nullptr, false);
    // Animations before textures: their frames may show textures of the
    // table.
    m._animations.clear();
    m._animations3D.clear();
    m._models.clear();
    m._oldAnimations._resource.clear();
    m._oldAnimationSheets.clear();
    m._frameAnimations._resource.clear();
    m._textures2D._resource.clear();
    m._textures.clear();
    m._strings.clear();
    m._texts.clear();
    m._templateElements.clear();
    device.ReleaseFonts();
}
