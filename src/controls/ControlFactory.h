#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <string>

class Control;
class Definition;
class XmlElement;

using ControlCreator = HardPointer<Control> (*)(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
using DefinitionCreator = HardPointer<Definition> (*)(const WeakPointer<XmlElement>& xe);

// Turns the elements of a UI file into controls and definitions. The element
// name is the class name, compared exactly. Each module registers its
// classes once at start-up; a class that is not registered yet is not known.
class ControlFactory {
public:
    // Builds the control of the element's class; the application timer stands
    // still meanwhile, so that building a screen does not show up in the
    // next frame's time step. A name the registry does not know is wrapped
    // into a DefinitionContainerControl at (0, 0) holding a copy of the
    // element, so that plain definitions may stand where a control may.
    // Empty only when the creator of a known class made nothing (an element
    // asking for a kind the class does not have; the creator reports why):
    // the caller then leaves the element out.
    static HardPointer<Control> CreateControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    // Builds the definition of the element's class; a name the definition
    // factory does not know is reported ("false") and gives an empty pointer.
    static HardPointer<Definition> CreateDefinition(const WeakPointer<XmlElement>& xe);

    // Registration of a class name; a name registered again with another
    // creator is reported and the new creator replaces the old one.
    static void RegisterControl(const std::string& name, ControlCreator creator);
    static void RegisterDefinition(const std::string& name, DefinitionCreator creator);
    // Whether a control class of that name is registered.
    static bool IsKnownControl(const std::string& name);
    // Whether a definition class of that name is registered.
    static bool IsKnownDefinition(const std::string& name);

    // Creators for the classes built by their (parent, element) or (element)
    // constructor.
    template <class T>
    static HardPointer<Control> Construct(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    {
        return HardPointer<Control>(new T(parent, xe));
    }
    template <class T>
    static HardPointer<Definition> ConstructDefinition(const WeakPointer<XmlElement>& xe)
    {
        return HardPointer<Definition>(new T(xe));
    }
};

// The control registry: a new control of the class the element names, or an
// empty pointer for a name it does not know.
HardPointer<Control> CreateControlByName(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
// The definition factory: a new definition of the named class, or empty.
HardPointer<Definition> CreateDefinitionByName(const WeakPointer<XmlElement>& xe, const std::string& name);
