#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <string>

class XmlElement;

// The one library of named templates: element trees reused by UI files and
// scripts, with placeholders filled each time a piece is used.
//
// A text parameter is "[" name "]" inside an attribute value or a text; it is
// filled by plain text replacement. An element parameter is an element whose
// name begins and ends with a single '_' (such as _content_); it is replaced
// by a copy of another element, or removed. "[frameId]" is the one text
// parameter that may remain in an attribute of an instance, for code that
// fills it later.
//
// An instance is made in this order: copied (CopyTemplate) or shared
// (GetTemplate), filled (ApplyChanges or the single operations), checked
// (CheckFullyInstantiated), then built into controls. A registered body is
// never changed; a shared body is only checked and read.
//
// Names that are not registered templates fall back to the text and string
// resources of the resource manager, as a "div" element of "line" children.
class TemplateLib {
public:
    // The registered body itself; otherwise the element built once from a
    // text or string resource and kept by the resource manager. A name that
    // is none of these is reported as a missing string resource and gives an
    // empty pointer.
    static WeakPointer<XmlElement> GetTemplate(const std::string& name);
    // A new copy of the registered body, or a new element built from a text
    // or string resource. Otherwise empty when the template need not exist;
    // when it must, "Template " + name + " not found" is reported and the
    // result is a "div" holding one empty "line".
    static HardPointer<XmlElement> CopyTemplate(const std::string& name, bool mustExist);

    // Checks the body and stores it; a name is registered once. Gives the
    // load screen a turn. Answers whether the body was stored.
    static bool RegisterTemplate(const std::string& name, const HardPointer<XmlElement>& body);
    static void UnregisterTemplate(const std::string& name);
    static bool HasTemplate(const std::string& name);
    // Empties the library at shutdown.
    static void UnregisterAll();

    // Every template of a file whose root lists "Template" elements, each
    // with "templateName" and the body as its first child element.
    static void LoadTemplate(const std::string& fileName);
    // The same for names that are registered already: each is replaced.
    static void ReloadTemplate(const std::string& fileName);

    // Reports syntax errors of a body: unpaired or empty brackets, element
    // parameters with attributes or content, nodes a template may not hold.
    static void CheckTemplate(const WeakPointer<XmlElement>& xe);

    // Replaces every occurrence of the text parameter below where (never in
    // the "template" attribute of a "defineText"). At least one must occur.
    static void SetTextParameter(const WeakPointer<XmlElement>& where, const std::string& what,
                                 const std::string& value);
    // Fills one text parameter from a message argument of the form
    // "[parameter] value", as scripts send it; a malformed argument is
    // reported and changes nothing.
    static void DefineTextFromMessage(const WeakPointer<XmlElement>& where, const std::string& argument);
    // Replaces every element named what below where by a copy of the
    // element, or removes every one; at least one must occur.
    static void SetElementParameter(const WeakPointer<XmlElement>& where, const std::string& what,
                                    const WeakPointer<XmlElement>& element);
    static void RemoveElementParameter(const WeakPointer<XmlElement>& where, const std::string& what);
    // Fills the instance from a "changes" element: its attributes name text
    // parameters, then its "defineText", "defineElement" and nested
    // "changes" children apply in document order. Null changes do nothing.
    static void ApplyChanges(const WeakPointer<XmlElement>& instance, const WeakPointer<XmlElement>& changes);

    // Whether nothing is left to fill. When something is, the element is
    // saved as "not-fully-instantiated.xml" (in the current folder, or in
    // the data folder when that is not writable) and the error is reported;
    // the caller goes on with the element as it is.
    static bool CheckFullyInstantiated(const WeakPointer<XmlElement>& xe);

    // Replaces "[locale]" below the element by the current locale; nothing
    // happens when it does not occur.
    static void SubstituteLocale(const WeakPointer<XmlElement>& where);

    static bool IsTextParameter(const std::string& name);
    static bool IsElementParameter(const std::string& name);
};
