#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/UsingPointer.h"
#include "render/Animation.h"
#include "render/Animation3D.h"
#include "render/KeyFrameTextureSet.h"
#include "render/LoadedVertexBuffer.h"
#include "render/OldAnimation.h"
#include "render/ResourceRegistry.h"
#include "render/Text.h"
#include "render/Texture.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class XmlElement;

// The one place where the game's named assets live: textures, frame
// animations, old-style rectangle textures with their frame sets and
// animations, strings and text resources, and the elements the template
// library builds from them. Everything else asks it by id (exact,
// case-sensitive). It is filled from "Resources" files, which can also
// expand a template over every file of a folder; the fonts named there go to
// the render device, the sounds and music to the sound system.
//
// Resources files add entries and never replace them: a repeated id is
// reported. Lookups that miss are reported (title "Error") and answer an
// empty result. The tables are made on first use and emptied by ReleaseAll
// at shutdown, before the render device goes. Main thread only.
class ResourceManager {
public:
    // --- Hooks of the modules above ------------------------------------------

    // Reads one section of a resources file whose classes live above the
    // graphics layer ("Sounds", "Music", "Animations"): it gets the section
    // element and loads every entry, giving the load screen a turn
    // (Core::UpdateLoadScreen) after each animation entry. Registered at
    // start-up; until a section has a reader its entries are reported as not
    // supported yet and skipped.
    using SectionReader = std::function<void(WeakPointer<XmlElement> section)>;
    static void SetSectionReader(const std::string& sectionName, SectionReader reader);

    // The template library's text parameters: "[locale]" throughout a
    // resources file, the "[directory]", "[name]" and "[ext]" of a
    // ForEachFile template (each must occur) with the check that nothing is
    // left to fill. Registered at start-up; until then "[locale]" stays as
    // written and ForEachFile sections are reported and skipped.
    struct TemplateServices {
        std::function<void(WeakPointer<XmlElement> where)> substituteLocale;
        std::function<void(WeakPointer<XmlElement> where, const std::string& what, const std::string& value)>
            setTextParameter;
        std::function<void(WeakPointer<XmlElement> element)> checkFullyInstantiated;
    };
    static void SetTemplateServices(TemplateServices services);

    // --- Resources files -----------------------------------------------------

    // Loads one "Resources" element: "[locale]" is put in, then every section
    // in document order ("Fonts", "Textures", "Animations", "Music",
    // "Sounds", "ForEachFile", "Textures2D", "FrameAnimations",
    // "OldAnimations", "Models", "Animations3D"). The load screen gets a turn
    // after every font, texture, animation, model and 3D animation entry. Under an AssertThrowGuard the first
    // failure ends the load; otherwise a broken entry is reported and left
    // out, and the load goes on.
    static void LoadResources(WeakPointer<XmlElement> element);
    // Reads the file (with its backup) and loads its root; a file that cannot
    // be read is reported (and thrown on under a guard).
    static void LoadResourceFile(const std::string& fileName);

    // --- Textures --------------------------------------------------------------

    // The texture in use while the pointer holds it. "animation_frame:" + id
    // + ";" + n gives frame n of that animation (n < 0 counts from the end:
    // -1 is the last frame).
    static UsingPointer<Render::Texture> GetTexture(const std::string& id);
    static WeakPointer<Render::Texture> FindTexture(const std::string& id);
    // GetTexture of the id that the element's attribute names once its
    // variable marker is put in, or, when the element lacks the attribute,
    // of the fallback element's value as written
    // (XmlElement::GetExpandedAttributeOrFallback).
    static UsingPointer<Render::Texture> GetTextureByExpandedAttribute(const WeakPointer<XmlElement>& fallback,
        const std::string& name, const WeakPointer<XmlElement>& element);
    // Drops the id (an alias leaves its target).
    static void RemoveTexture(const std::string& id);

    // --- Frame animations -------------------------------------------------------

    static WeakPointer<Render::Animation> FindAnimation(const std::string& id);
    static bool HasAnimation(const std::string& id);
    // The animation in use (its frames loaded) while the pointer holds it.
    static UsingPointer<Render::Animation> GetAnimation(const std::string& id);
    // Stores an animation of the "Animations" section; a repeated id or an
    // empty animation (one its factory could not make) is reported and not
    // stored.
    static void AddAnimation(const std::string& id, HardPointer<Render::Animation> animation);

    // --- Models --------------------------------------------------------------

    // The model or 3D animation of a "Models" or "Animations3D" entry; a
    // missing id is reported ("Model '" + id + "' not found").
    static WeakPointer<Render::LoadedVertexBuffer> FindModel(const std::string& id);
    static WeakPointer<Render::Animation3D> FindAnimation3D(const std::string& id);

    // --- Old-style textures -----------------------------------------------------

    // The registered "Textures2D" texture, loaded or not.
    static Render::RectangleTexture* FindRectangleTexture(const std::string& id);
    // "#" + id: FindRectangleTexture of the id. Any other name is a picture
    // file: a new texture is read and uploaded at once, and the CALLER OWNS
    // it.
    static Render::RectangleTexture* GetRectangleTexture(const std::string& name);
    // The "OldAnimations" record for its player, or null after the report.
    static const Render::OldAnimation* FindOldAnimation(const std::string& id);
    // The "FrameAnimations" set, its frames loaded on this first request
    // unless its group has loaded them already.
    static Render::KeyFrameTextureSet* GetKeyFrameTextureSet(const std::string& id);

    // --- Strings, texts and elements built from them ---------------------------

    // The localized string; a missing id is reported, or, with an error flag,
    // answered "" with the flag set to -1 without a report.
    static std::string GetString(const std::string& id, int* errorFlag = nullptr);
    static bool HasString(const std::string& id);
    // The text resource, or null.
    static const Render::Text* FindTextResource(const std::string& id);
    // The text resource as the template library uses it (Text::ToDivElement),
    // or null when the id names no text resource.
    static HardPointer<XmlElement> CreateTextDivElement(const std::string& id);
    // Strings and texts share one id space: a repeated id is reported; a
    // repeated string then takes the new text, a repeated text keeps the
    // first.
    static void AddString(const std::string& id, const std::string& text);
    static void AddText(const std::string& id, const Render::Text& text);
    // Loads a text table: an XML Spreadsheet 2003 workbook whose first
    // worksheet's head row names the columns: the id, the layout parameters
    // and one column per language, headed by its locale code. The column of
    // the locale in "temp:locale" is read. A locale without a column is
    // reported ("Unknown language " + locale); where the table has a column
    // for DEFAULT_LOCALE, that column is read instead and "temp:locale"
    // becomes DEFAULT_LOCALE for the rest of the run, else nothing is
    // loaded. A row without id is skipped; a text without parameters and
    // line breaks becomes a string, any other a text of one line per line of
    // the text, every line with the parameters ("Font=Big_20;scale=0.8":
    // name=value pieces cut at blanks, line breaks and ';', each name's
    // first letter lower-cased; see Text::Read). Cell texts are taken as
    // they stand (UTF-8), blanks and line breaks kept.
    static void LoadText(const std::string& fileName);
    // The element cached under the id, or null; a stored element stays until
    // shutdown.
    static WeakPointer<XmlElement> FindElementResource(const std::string& id);
    static void StoreElementResource(const std::string& id, const HardPointer<XmlElement>& element);

    // --- Groups and shutdown ----------------------------------------------------

    // Loads (releases) the old-style textures and frame sets of the group
    // that are not loaded (are loaded), then the group's textures; the
    // application timer stands still meanwhile.
    static void UploadResourceGroup(const std::string& name);
    static void ReleaseResourceGroup(const std::string& name);
    // Releases every loaded group, unloads and drops every resource and the
    // render device's fonts: nothing of the manager holds a device texture
    // afterwards.
    static void ReleaseAll();

private:
    ResourceManager() = default;
    static ResourceManager& Instance();

    // Loading an entry's resource (a texture reads and uploads its picture,
    // a frame set its frames) and giving it back, with the entry's flag.
    static void LoadEntry(Render::ResourceRegistry<Render::RectangleTexture>::Entry& entry);
    static void LoadEntry(Render::ResourceRegistry<Render::KeyFrameTextureSet>::Entry& entry);
    static void UnloadEntry(Render::ResourceRegistry<Render::RectangleTexture>::Entry& entry);
    static void UnloadEntry(Render::ResourceRegistry<Render::KeyFrameTextureSet>::Entry& entry);
    // Loads (or unloads) the entries of the group (of every group for null)
    // that are not loaded (that are).
    template <class T>
    static void SetGroupLoaded(Render::ResourceRegistry<T>& registry, const std::string* group, bool load);

    template <class T>
    static typename Render::ResourceRegistry<T>::Entry* RegisterResource(Render::ResourceRegistry<T>& registry,
        std::pair<std::string, std::unique_ptr<T>> resource, const std::string& path, const std::string& group);

    // One section of a resources file, and one entry of each own kind.
    static void LoadSection(WeakPointer<XmlElement> section);
    static void LoadFonts(WeakPointer<XmlElement> section);
    static void LoadTextures(WeakPointer<XmlElement> section);
    static void LoadTexture(WeakPointer<XmlElement> section, WeakPointer<XmlElement> textureXml);
    static void LoadForEachFile(WeakPointer<XmlElement> section);
    static void LoadTextures2D(WeakPointer<XmlElement> section);
    static void LoadFrameAnimations(WeakPointer<XmlElement> section);
    static void LoadOldAnimations(WeakPointer<XmlElement> section);
    static void LoadOldAnimation(WeakPointer<XmlElement> animationXml);
    static void LoadModels(WeakPointer<XmlElement> section);
    static void LoadAnimations3D(WeakPointer<XmlElement> section);
    // Copies the section's attributes onto the entry, which may not say one
    // of them again (reported with the entry's name in the check).
    static void CopySectionAttributes(WeakPointer<XmlElement> section, WeakPointer<XmlElement> entry,
        const char* entryName);
    static void SkipUnsupportedSection(WeakPointer<XmlElement> section);
    // Reports an id that a string or a text has taken already.
    static bool IsTextIdTaken(const std::string& id);

    Render::ResourceRegistry<Render::RectangleTexture> _textures2D;
    Render::ResourceRegistry<Render::KeyFrameTextureSet> _frameAnimations;
    Render::ResourceRegistry<Render::OldAnimation> _oldAnimations;
    // The sheets old animations read from their own files.
    std::vector<std::unique_ptr<Render::RectangleTexture>> _oldAnimationSheets;
    std::map<std::string, std::string> _strings;
    std::map<std::string, Render::Text> _texts;
    std::map<std::string, HardPointer<Render::Texture>> _textures;
    std::map<std::string, HardPointer<Render::Animation>> _animations;
    std::map<std::string, HardPointer<Render::LoadedVertexBuffer>> _models;
    std::map<std::string, HardPointer<Render::Animation3D>> _animations3D;
    std::map<std::string, HardPointer<XmlElement>> _templateElements;

    std::map<std::string, SectionReader> _sectionReaders;
    TemplateServices _templateServices;
};
