// Reading "Resources" files into the resource manager.

#include "render/ResourceManager.h"

#include "Utilites/Assert.h"
#include "Utilites/FileAttributesCondition.h"
#include "Utilites/String.h"
#include "render/BitmapFont.h"
#include "render/LoadScreen.h"
#include "render/OldTexture.h"
#include "render/RenderDevice.h"
#include "render/TextureFactory.h"
#include "xml/XmlAttribute.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

using namespace Render;

namespace {

using SectionLoader = void (*)(WeakPointer<XmlElement>);

// The sections whose classes live above the graphics layer: read by the
// readers their modules register.
bool IsReaderSection(const std::string& name) { return name == "Animations" || name == "Music" || name == "Sounds"; }

// Reads the entries named "model" of a model section into the table, each
// made by create from the entry with the section's attributes added.
template <class T, class Create>
void LoadModelEntries(WeakPointer<XmlElement> section, std::map<std::string, HardPointer<T>>& table, Create create,
    void (*copyAttributes)(WeakPointer<XmlElement>, WeakPointer<XmlElement>, const char*))
{
    // Only children named "model" are visited, in both "Models" and "Animations3D" sections;
    // children of any other name are passed over without a report.
    for (WeakPointer<XmlElement> meshXml = section->FindChildElement("model"); meshXml != NULL;
         meshXml = meshXml->FindNextElement("model")) {
        const std::string id = meshXml->GetAttributeValue("id");
        // The first entry of an id wins: a repeat is reported, and its element gets no section
        // attributes and is not handed to create.
        if (table.find(id) != table.end()) {
            ReportError("Model '" + id + "' already loaded");
        } else {
            // The section's attributes go onto the entry before create reads it, so an attribute
            // written once on the section reaches every model; an entry that repeats one fails the
            // check labelled "meshXml".
            copyAttributes(section, meshXml, "meshXml");
            HardPointer<T> model = create(meshXml);
            // A model that create cannot make is reported and not stored, so its id stays free for
            // a later entry or file.
            if (model == NULL) {
                ReportError("Model '" + id + "' not created");
            } else {
                table[id] = model;
            }
        }
        // The load screen gets its turn after every entry, a repeated or failed one included.
        Core::UpdateLoadScreen();
    }
}

// A "0" / "1" flag of an old animation's playback.
bool ReadFlag(WeakPointer<XmlElement> element, const char* name) { return element->GetIntAttribute(name) != 0; }

} // namespace

void ResourceManager::LoadResourceFile(const std::string& fileName)
{
    HardPointer<XmlDocumentRead> document;
    try {
        // A file that cannot be opened or read arrives here as AssertionFailedException; nothing
        // of it is loaded.
        document = XmlDocumentRead::Open(fileName);
    } catch (const AssertionFailedException&) {
        // Already in the log; only a guard's owner is told.
        if (AssertThrowDepth() > 0) {
            throw;
        }
        return;
    }
    // Outside the try: failures inside the sections are handled by the section loaders and the
    // guard, not by this catch.
    LoadResources(document->GetRoot());
}

void ResourceManager::LoadResources(WeakPointer<XmlElement> root)
{
    // A null root is reported through Verify and loads nothing.
    if (!Verify(root != NULL)) {
        return;
    }
    // "[locale]" is filled in on the whole tree before any section reads it; without the service
    // the text stays as written.
    if (Instance()._templateServices.substituteLocale) {
        Instance()._templateServices.substituteLocale(root);
    }
    root->VisitAll();
    // The root's name is only checked; once the check returns, the children are read as sections
    // whatever the root is called.
    Assert(root->GetName() == "Resources");
    // Sections load in document order, so a texture alias can only name a texture of an earlier
    // entry, section or file.
    for (WeakPointer<XmlElement> section = root->FindFirstChildElement(); section != NULL;
         section = section->FindNextElement()) {
        LoadSection(section);
    }
}

void ResourceManager::LoadSection(WeakPointer<XmlElement> section)
{
    // Built once, on the first call; these sections are read here, and only the three reader
    // sections go to registered readers.
    static const std::map<std::string, SectionLoader> loaders = {
        {"Fonts", &LoadFonts},
        {"Textures", &LoadTextures},
        {"ForEachFile", &LoadForEachFile},
        {"Textures2D", &LoadTextures2D},
        {"FrameAnimations", &LoadFrameAnimations},
        {"OldAnimations", &LoadOldAnimations},
        {"Models", &LoadModels},
        {"Animations3D", &LoadAnimations3D},
    };
    const std::string& name = section->RefName();
    auto loader = loaders.find(name);
    if (loader != loaders.end()) {
        loader->second(section);
        return;
    }
    // A section name that is neither loaded here nor a reader section fails the check and is
    // skipped whole.
    if (!IsReaderSection(name)) {
        Assert(false);
        return;
    }
    auto reader = Instance()._sectionReaders.find(name);
    // A reader section before its module registers (for example "Sounds" read before the sound
    // system starts) has each entry reported, and none loaded.
    if (reader == Instance()._sectionReaders.end() || !reader->second) {
        SkipUnsupportedSection(section);
        return;
    }
    reader->second(section);
}

void ResourceManager::SkipUnsupportedSection(WeakPointer<XmlElement> section)
{
    for (WeakPointer<XmlElement> entry = section->FindFirstChildElement(); entry != NULL;
         entry = entry->FindNextElement()) {
        // An entry without "id" is reported with an empty name.
        ReportError("Resource '" + entry->GetStringAttributeOr("id", "") + "' of section '" + section->RefName() +
                    "' skipped: not supported yet");
    }
}

// ------------------------------------------------------------------ fonts

void ResourceManager::LoadFonts(WeakPointer<XmlElement> section)
{
    // Every child is visited; one not named "font" fails Verify and is skipped before the
    // load-screen turn.
    for (WeakPointer<XmlElement> fontXml = section->FindFirstChildElement(); fontXml != NULL;
         fontXml = fontXml->FindNextElement()) {
        if (!Verify(fontXml->GetName() == "font")) {
            continue;
        }
        const std::string name = fontXml->GetAttributeValue("name");
        if (fontXml->HasAttribute("aliasOf")) {
            // An alias goes straight to the render device; no font is read for it.
            device.AddFontAlias(name, fontXml->GetAttributeValue("aliasOf"));
        } else {
            // "track" is read as an integer; "spaceSize" is -1 when the entry does not give it.
            BitmapFont font(name, fontXml->GetIntAttribute("track"), fontXml->GetIntAttributeOr("spaceSize", -1));
            // A font that did not load is not handed to the device, and nothing is reported here.
            if (font.IsLoaded()) {
                device.LoadFont(font);
            }
        }
        Core::UpdateLoadScreen();
    }
}

// ------------------------------------------------------------------ textures

void ResourceManager::LoadTextures(WeakPointer<XmlElement> section)
{
    // Only "texture" children are loaded; the load screen gets a turn after each, failed ones
    // included.
    for (WeakPointer<XmlElement> textureXml = section->FindChildElement("texture"); textureXml != NULL;
         textureXml = textureXml->FindNextElement("texture")) {
        LoadTexture(section, textureXml);
        Core::UpdateLoadScreen();
    }
}

void ResourceManager::LoadTexture(WeakPointer<XmlElement> section, WeakPointer<XmlElement> textureXml)
{
    std::map<std::string, HardPointer<Texture>>& _textures = Instance()._textures;
    const std::string id = textureXml->GetAttributeValue("id");
    // The first texture of an id stays; the repeat is reported and nothing of it is applied.
    if (_textures.find(id) != _textures.end()) {
        ReportError("Texture '" + id + "' already loaded");
        return;
    }
    if (textureXml->HasAttribute("aliasOf")) {
        const std::string aliasOf = textureXml->GetAttributeValue("aliasOf");
        if (Verify(_textures.find(aliasOf) != _textures.end())) {
            // Alias and target share one HardPointer, so both ids give the same texture; an alias
            // of an unknown id fails Verify and is not stored.
            _textures[id] = _textures[aliasOf];
        }
        // An alias ends here, so section attributes are never copied onto it.
        return;
    }
    CopySectionAttributes(section, textureXml, "textureXml");
    HardPointer<Texture> texture = CreateTextureFromXml(textureXml);
    // A texture the factory could not make is reported and its id stays free.
    if (texture == NULL) {
        ReportError("Texture '" + id + "' not created");
        return;
    }
    _textures[id] = texture;
}

void ResourceManager::CopySectionAttributes(WeakPointer<XmlElement> section, WeakPointer<XmlElement> entry,
    const char* entryName)
{
    for (WeakPointer<XmlAttribute> attribute = section->FindFirstAttribute(); attribute != NULL;
         attribute = attribute->FindNextAttribute()) {
        const std::string& attributeName = attribute->PeekName();
        // When the failure does not throw, the entry keeps its own value and the section's is not
        // written.
        if (entry->HasAttribute(attributeName)) {
            AssertionFailed("Assertion failed", std::string("!") + entryName + "->HasAttribute(attributeName)",
                __FILE__, __LINE__);
        } else {
            // The entry element itself is changed, so later readers of the tree see the copied
            // attribute.
            entry->SetAttribute(attributeName, attribute->GetValue());
        }
    }
}

void ResourceManager::LoadForEachFile(WeakPointer<XmlElement> section)
{
    const std::string directory = section->GetAttributeValue("directory");
    // Only the first child is the template; further children of the section are ignored.
    WeakPointer<XmlElement> resourcesTemplate = section->GetFirstChildElement();
    const TemplateServices& templates = Instance()._templateServices;
    if (!Verify(resourcesTemplate != NULL)) {
        return;
    }
    // Both services are needed: the parameters are set through one and checked through the other,
    // and without either the section is reported and skipped.
    if (!templates.setTextParameter || !templates.checkFullyInstantiated) {
        ReportError("ForEachFile '" + directory + "' skipped: the template library is not ready");
        return;
    }
    const std::vector<std::string> files = DirectoryListing(directory + "\\*",
        FileAttributesCondition(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, 0));
    // A directory that lists no file fails Verify and loads nothing.
    if (!Verify(files.size() != 0)) {
        return;
    }
    for (const std::string& file : files) {
        // The lower-cased name feeds both parameters: "Grass.PNG" gives "[name]" "grass" and
        // "[ext]" "png".
        const std::string name = String::ToLower(file);
        // The last dot splits name from extension: "a.b.png" gives "a.b" and "png"; a file without
        // a dot fails Verify and is skipped.
        const std::size_t extPos = name.rfind('.');
        if (!Verify(extPos != std::string::npos)) {
            continue;
        }
        // Each file gets its own element built from the template, and only that element receives
        // the file's parameters.
        HardPointer<XmlElement> resources(new XmlElement(resourcesTemplate));
        templates.setTextParameter(resources, "[directory]", directory);
        templates.setTextParameter(resources, "[name]", name.substr(0, extPos));
        templates.setTextParameter(resources, "[ext]", name.substr(extPos + 1));
        // Any marker left unfilled fails here, before the element is loaded.
        templates.checkFullyInstantiated(resources);
        // The filled element loads as a whole "Resources" element: its locale is put in and its
        // sections are dispatched again, a nested ForEachFile included.
        LoadResources(resources);
    }
}

// ------------------------------------------------------------------ old-style resources

void ResourceManager::LoadTextures2D(WeakPointer<XmlElement> section)
{
    for (WeakPointer<XmlElement> entry = section->FindChildElement("texture2D"); entry != NULL;
         entry = entry->FindNextElement("texture2D")) {
        const std::string id = entry->GetAttributeValue("id");
        const std::string path = entry->GetAttributeValue("path");
        // Without "needInMemory" the texture is made with true.
        const bool needInMemory = entry->GetBoolAttributeOr("needInMemory", true);
        std::unique_ptr<RectangleTexture> res(new RectangleTexture(needInMemory));
        res->ReadSize(path);
        // "opacityLevel" defaults to 128 and must lie in 0..256, both ends included.
        res->_opacityLevel = entry->GetIntAttributeOr("opacityLevel", 128);
        Assert(0 <= res->_opacityLevel && res->_opacityLevel <= 256);
        const bool upload = entry->GetBoolAttributeOr("upload", true);
        // The group defaults to "Common"; a null answer leaves nothing to load.
        auto registered = RegisterResource(Instance()._textures2D, std::make_pair(id, std::move(res)), path,
            entry->GetStringAttributeOr("group", "Common"));
        // With "upload" set to 0 the texture is registered but stays unloaded until its group is
        // uploaded.
        if (registered != nullptr && upload) {
            LoadEntry(*registered);
        }
    }
}

void ResourceManager::LoadFrameAnimations(WeakPointer<XmlElement> section)
{
    for (WeakPointer<XmlElement> entry = section->FindChildElement("animation"); entry != NULL;
         entry = entry->FindNextElement("animation")) {
        const std::string id = entry->GetAttributeValue("id");
        const std::string path = entry->GetAttributeValue("path");
        // "start", "step" and "keys" are read as integers with no default; "needTexturesInMemory"
        // defaults to false, unlike the textures' "needInMemory".
        std::unique_ptr<KeyFrameTextureSet> frames(new KeyFrameTextureSet(path, entry->GetAttributeValue("prefix"),
            entry->GetAttributeValue("format"), entry->GetIntAttribute("start"), entry->GetIntAttribute("step"),
            entry->GetIntAttribute("keys"), entry->GetBoolAttributeOr("needTexturesInMemory", false)));
        const bool upload = entry->GetBoolAttributeOr("upload", true);
        auto registered = RegisterResource(Instance()._frameAnimations, std::make_pair(id, std::move(frames)), path,
            entry->GetStringAttributeOr("group", "Common"));
        if (registered != nullptr && upload) {
            // Loaded at once unless "upload" is 0, as with the textures above.
            LoadEntry(*registered);
        }
    }
}

void ResourceManager::LoadOldAnimations(WeakPointer<XmlElement> section)
{
    // Only "animation" children are read, and the load screen gets no turn between them.
    for (WeakPointer<XmlElement> entry = section->FindChildElement("animation"); entry != NULL;
         entry = entry->FindNextElement("animation")) {
        LoadOldAnimation(entry);
    }
}

void ResourceManager::LoadOldAnimation(WeakPointer<XmlElement> animationXml)
{
    const std::string id = animationXml->GetAttributeValue("id");
    const std::string sheetName = animationXml->GetAttributeValue("texture");
    WeakPointer<XmlElement> frames = animationXml->GetChildElement("frames");
    WeakPointer<XmlElement> playback = animationXml->GetChildElement("playback");
    // Both "frames" and "playback" must be present; a missing one is reported and nothing is
    // registered for the id.
    if (!Verify(frames != NULL) || !Verify(playback != NULL)) {
        return;
    }
    std::unique_ptr<OldAnimation> animation(new OldAnimation());
    animation->texture = GetRectangleTexture(sheetName);
    // A name without "#" gives a sheet read for this animation alone, kept here so it is owned; a
    // "#" sheet belongs to the texture registry and is not added.
    if (animation->texture != nullptr && sheetName.compare(0, 1, "#") != 0) {
        Instance()._oldAnimationSheets.emplace_back(animation->texture);
    }
    animation->frameWidth = frames->GetIntAttribute("width");
    animation->frameHeight = frames->GetIntAttribute("height");
    animation->_iFramesCount = frames->GetIntAttribute("count");
    animation->SetLastFrame(frames->GetIntAttribute("last"));
    animation->SetFirstFrame(frames->GetIntAttribute("first"));
    // The integer fps becomes seconds per frame: fps 25 gives 0.04.
    animation->secondsPerFrame = 1.0f / static_cast<float>(playback->GetIntAttribute("fps"));
    animation->play = ReadFlag(playback, "play");
    if (ReadFlag(playback, "loop")) {
        animation->flags |= OldAnimation::FLAG_LOOP;
    }
    if (ReadFlag(playback, "pingpong")) {
        animation->flags |= OldAnimation::FLAG_PING_PONG;
    }
    if (ReadFlag(playback, "forward")) {
        // Forward play starts on the first frame and steps +1; otherwise the backward flag is set,
        // play starts on the last frame and steps -1.
        animation->currentFrame = animation->firstFrame;
        animation->step = 1;
    } else {
        animation->flags |= OldAnimation::FLAG_BACKWARD;
        animation->currentFrame = animation->lastFrame;
        animation->step = -1;
    }
    // The frame's size on the sheet first: the current frame's rectangle is
    // measured with it.
    RectangleTexture* sheet = animation->texture;
    // Frame size as a fraction of the sheet: a 64 x 32 frame on a 256 x 128 sheet gives 0.25 x
    // 0.25; a sheet of unknown size leaves both values as they were.
    if (sheet != nullptr && sheet->_textureWidth > 0 && sheet->_textureHeight > 0) {
        animation->frameTextureWidth = static_cast<float>(animation->frameWidth) / sheet->_textureWidth;
        animation->frameTextureHeight = static_cast<float>(animation->frameHeight) / sheet->_textureHeight;
    }
    if (sheet != nullptr) {
        animation->SetCurrentFrame(animation->currentFrame);
    }
    // Registered with path "None" in the "Common" group.
    RegisterResource(Instance()._oldAnimations, std::make_pair(id, std::move(animation)), "None", "Common");
}

// ------------------------------------------------------------------ models

void ResourceManager::LoadModels(WeakPointer<XmlElement> section)
{
    // Models and 3D animations share the entry reader, so a 3D animation's messages also say
    // "Model".
    LoadModelEntries(section, Instance()._models, &LoadedVertexBuffer::CreateFromElement, &CopySectionAttributes);
}

void ResourceManager::LoadAnimations3D(WeakPointer<XmlElement> section)
{
    // Entries here are also named "model", and each is made by Animation3D::CreateFromElement.
    LoadModelEntries(section, Instance()._animations3D, &Animation3D::CreateFromElement, &CopySectionAttributes);
}
