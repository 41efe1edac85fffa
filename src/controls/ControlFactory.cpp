/*
 * Keeps two name-to-creator tables, one for controls and one for definitions; start-up code fills
 * them through RegisterControl and RegisterDefinition, and the create functions look the element's
 * name up in them. CreateControl uses the element's reference name: a known class gets a reading
 * scope over the element while its creator runs, and an unknown one is wrapped into a
 * DefinitionContainerControl, whose constructor sends each wrapped element back through
 * CreateDefinition. CreateDefinition uses the plain element name and logs and asserts on a class
 * it does not know. Both public create functions keep the application timer paused while they run.
 */
#include "controls/ControlFactory.h"

#include "Utilites/HtmlLog.h"
#include "Utilites/Timer.h"
#include "controls/DefinitionContainerControl.h"
#include "xml/XmlElement.h"
#include "xml/XmlReadingScope.h"

#include <unordered_map>

namespace {

// Keyed by the exact class name, so differently cased names are different classes.
template <class Creator>
using CreatorTable = std::unordered_map<std::string, Creator>;

// A function-local static is built on its first call, so registration made from other start-up
// code never meets an unbuilt table.
CreatorTable<ControlCreator>& ControlCreators()
{
    static CreatorTable<ControlCreator> creators;
    return creators;
}

CreatorTable<DefinitionCreator>& DefinitionCreators()
{
    static CreatorTable<DefinitionCreator> creators;
    return creators;
}

template <class Creator>
void Register(CreatorTable<Creator>& table, const std::string& name, Creator creator)
{
    // A null creator is refused, so a null result from FindCreator always means the name is
    // unknown.
    if (!Verify(creator != nullptr)) {
        return;
    }
    typename CreatorTable<Creator>::iterator i = table.find(name);
    // Registering the same creator again is silent, which makes repeated registration harmless; a
    // different creator is reported, and the assignment below still replaces the old one.
    if (i != table.end() && i->second != creator) {
        ReportError("Class '" + name + "' already registered");
    }
    table[name] = creator;
}

template <class Creator>
Creator FindCreator(const CreatorTable<Creator>& table, const std::string& name)
{
    typename CreatorTable<Creator>::const_iterator i = table.find(name);
    return i == table.end() ? nullptr : i->second;
}

// The element of an unknown class, put into a definition list at (0, 0)
// (a list without "position" stands there).
HardPointer<XmlElement> WrapIntoDefinitionList(const WeakPointer<XmlElement>& xe)
{
    HardPointer<XmlElement> wrapper(new XmlElement("DefinitionContainerControl"));
    HardPointer<XmlElement> children(new XmlElement("children"));
    // The element goes in as a new XmlElement made from xe, under "children", which is where
    // DefinitionContainerControl looks for its definitions.
    children->AppendChild(HardPointer<XmlNode>(new XmlElement(xe)));
    wrapper->AppendChild(children);
    return wrapper;
}

} // namespace

// Unlike CreateControl this marks the element visited even when its name is unknown, returns empty
// instead of wrapping, and neither checks xe nor pauses the timer.
HardPointer<Control> CreateControlByName(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
{
    xe->SetVisited();
    ControlCreator creator = FindCreator(ControlCreators(), xe->RefName());
    if (creator == nullptr) {
        return HardPointer<Control>();
    }
    // The scope object lives until the creator returns, so everything the creator reads from the
    // element is read inside it.
    XmlReadingScope scope(xe.Get());
    return creator(parent, xe);
}

HardPointer<Definition> CreateDefinitionByName(const WeakPointer<XmlElement>& xe, const std::string& name)
{
    DefinitionCreator creator = FindCreator(DefinitionCreators(), name);
    if (creator == nullptr) {
        return HardPointer<Definition>();
    }
    XmlReadingScope scope(xe.Get());
    return creator(xe);
}

HardPointer<Control> ControlFactory::CreateControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
{
    // Held for the whole call, including nested CreateControl calls that creators make for child
    // elements.
    TimePauser pauser;
    if (!Verify(xe != NULL)) {
        return HardPointer<Control>();
    }
    if (ControlCreator creator = FindCreator(ControlCreators(), xe->RefName())) {
        xe->SetVisited();
        XmlReadingScope scope(xe.Get());
        return creator(parent, xe);
    }
    // An unknown name is not marked visited here; the wrapper passes the element on to
    // CreateDefinition, which reports it if definitions do not know the name either.
    HardPointer<XmlElement> wrapper = WrapIntoDefinitionList(xe);
    return HardPointer<Control>(new DefinitionContainerControl(parent, wrapper));
}

HardPointer<Definition> ControlFactory::CreateDefinition(const WeakPointer<XmlElement>& xe)
{
    TimePauser pauser;
    if (!Verify(xe != NULL)) {
        return HardPointer<Definition>();
    }
    // Looked up by GetName, whereas controls are looked up by RefName.
    std::string name = xe->GetName();
    HardPointer<Definition> definition = CreateDefinitionByName(xe, name);
    if (definition == NULL) {
        // The report names the class for whoever edits the file.
        WriteToLog("Unknown control or definition class \"" + name + "\"");
        // The assert comes after the log, so the class name is recorded before the assert fires.
        Assert(false);
    }
    return definition;
}

void ControlFactory::RegisterControl(const std::string& name, ControlCreator creator)
{
    Register(ControlCreators(), name, creator);
}

bool ControlFactory::IsKnownControl(const std::string& name)
{
    return FindCreator(ControlCreators(), name) != nullptr;
}

bool ControlFactory::IsKnownDefinition(const std::string& name)
{
    return FindCreator(DefinitionCreators(), name) != nullptr;
}

void ControlFactory::RegisterDefinition(const std::string& name, DefinitionCreator creator)
{
    Register(DefinitionCreators(), name, creator);
}
