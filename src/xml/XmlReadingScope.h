#pragma once

#include <string>

class XmlElement;

// The element of the control (or other part of the game) that is being
// built from a file while the scope lives: the report of an element missing
// below it names that control with the file. Scopes nest; the innermost
// names. The program reads its files on one thread.
class XmlReadingScope {
public:
    explicit XmlReadingScope(const XmlElement* element);
    ~XmlReadingScope();
    XmlReadingScope(const XmlReadingScope&) = delete;
    XmlReadingScope& operator=(const XmlReadingScope&) = delete;

    // The element of the innermost scope; null outside every scope.
    static const XmlElement* Innermost();

    // The error of a child that the parent lacks and its reader needs
    // ("'<file>', line <n>: <control>: "<parent>" has no element
    // "<name>""): logged the first time in a run of the program; under a
    // guard it throws every time, so that a reader that leaves itself out on
    // a failed check always does.
    static void ReportMissingChild(const XmlElement& parent, const std::string& name);

    // The error of settings that the element's reader cannot use, so that
    // it takes a default or leaves a part out ("'<file>', line <n>:
    // <control>: <problem>", the element named in quotes when it is not the
    // control): logged and thrown as a missing child is.
    static void ReportUnusableSetting(const XmlElement& element, const std::string& problem);
};
