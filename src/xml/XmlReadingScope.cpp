#include "xml/XmlReadingScope.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "Utilites/String.h"
#include "xml/XmlElement.h"

#include <set>
#include <vector>

namespace {

std::vector<const XmlElement*>& Scopes()
{
    static std::vector<const XmlElement*> scopes;
    return scopes;
}

std::set<std::string>& ReportedTexts()
{
    static std::set<std::string> reported;
    return reported;
}

// "'<file>', line <n>: " when the element was read from a file, then the
// control being read and, when the element is another, its name in quotes.
std::string DescribeElement(const XmlElement& element)
{
    std::string text;
    if (!element.GetSourceFile().empty()) {
        text = "'" + element.GetSourceFile() + "', line " + Int::ToString(element.GetSourceLine()) + ": ";
    }
    const XmlElement* control = XmlReadingScope::Innermost();
    if (control != nullptr && control != &element) {
        text += utils::Excerpt(control->RefName()) + ": \"" + utils::Excerpt(element.RefName()) + "\"";
    } else {
        text += utils::Excerpt(element.RefName());
    }
    return text;
}

// Logged the first time in a run; under a guard thrown every time.
void ReportOnce(const std::string& text)
{
    if (ReportedTexts().insert(text).second) {
        ReportError(text);
        return;
    }
    if (AssertThrowDepth() > 0) {
        AssertQuietGuard quiet;
        ReportError(text);
    }
}

} // namespace

XmlReadingScope::XmlReadingScope(const XmlElement* element) { Scopes().push_back(element); }

XmlReadingScope::~XmlReadingScope() { Scopes().pop_back(); }

const XmlElement* XmlReadingScope::Innermost()
{
    const std::vector<const XmlElement*>& scopes = Scopes();
    return scopes.empty() ? nullptr : scopes.back();
}

void XmlReadingScope::ReportMissingChild(const XmlElement& parent, const std::string& name)
{
    ReportOnce(DescribeElement(parent) + " has no element \"" + utils::Excerpt(name) + "\"");
}

void XmlReadingScope::ReportUnusableSetting(const XmlElement& element, const std::string& problem)
{
    ReportOnce(DescribeElement(element) + ": " + problem);
}
