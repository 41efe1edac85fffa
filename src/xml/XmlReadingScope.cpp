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

std::set<std::string>& ReportedMissingChildren()
{
    static std::set<std::string> reported;
    return reported;
}

std::string DescribeMissingChild(const XmlElement& parent, const std::string& name)
{
    std::string text;
    if (!parent.GetSourceFile().empty()) {
        text = "'" + parent.GetSourceFile() + "', line " + Int::ToString(parent.GetSourceLine()) + ": ";
    }
    const XmlElement* control = XmlReadingScope::Innermost();
    if (control != nullptr && control != &parent) {
        text += utils::Excerpt(control->RefName()) + ": \"" + utils::Excerpt(parent.RefName()) + "\"";
    } else {
        text += utils::Excerpt(parent.RefName());
    }
    return text + " has no element \"" + utils::Excerpt(name) + "\"";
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
    const std::string text = DescribeMissingChild(parent, name);
    if (ReportedMissingChildren().insert(text).second) {
        ReportError(text);
        return;
    }
    if (AssertThrowDepth() > 0) {
        AssertQuietGuard quiet;
        ReportError(text);
    }
}
