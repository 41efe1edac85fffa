// Attributes that an element may leave to a shared defaults element, and the
// expansion of variable markers in attribute values.

#include "xml/XmlElement.h"

#include "Utilites/Assert.h"
#include "Utilites/Float.h"
#include "Utilites/Int.h"
#include "Utilites/String.h"

#include <utility>

namespace {

// One expander is shared by every element and created on first use; SetVariableExpander replaces
// it and GetExpandedAttributeOrFallback reads it.
XmlElement::VariableExpander& Expander()
{
    static XmlElement::VariableExpander expander;
    return expander;
}

// Reports through AssertionFailed with the attribute name and an excerpt of the offending text,
// then returns so that the caller can fall back.
void ReportNotANumber(const std::string& name, const std::string& value)
{
    AssertionFailed("Error", "Attribute '" + name + "' is not a number: '" + utils::Excerpt(value) + "'", __FILE__,
                    __LINE__);
}

// The element itself when it has the attribute; null otherwise. A missing
// element is the pointer's own report.
XmlElement* WithAttribute(const WeakPointer<XmlElement>& element, const std::string& name)
{
    XmlElement* own = element.Get();
    return own != nullptr && own->HasAttribute(name) ? own : nullptr;
}

} // namespace

// Later expansions by any element use the new expander; one equal to null makes them keep values
// as written.
void XmlElement::SetVariableExpander(VariableExpander expander) { Expander() = std::move(expander); }

// The element's own value wins only when it parses. A value such as x="abc" is reported, and the
// fallback element answers instead, so with x="2.5" on the defaults the result comes from the
// defaults. With neither element, the result is 0.0f.
float XmlElement::GetFloatAttributeOrFallback(const WeakPointer<XmlElement>& fallback, const std::string& name,
                                              const WeakPointer<XmlElement>& element)
{
    if (XmlElement* own = WithAttribute(element, name)) {
        const std::string text = own->GetAttributeValue(name);
        float value = 0.0f;
        if (utils::TryStringToFloat(text, value)) {
            return value;
        }
        ReportNotANumber(name, text);
    }
    XmlElement* defaults = fallback.Get();
    return defaults != nullptr ? defaults->GetFloatAttribute(name) : 0.0f;
}

// Follows the same order as the float version, with Int::CanParse as the test; no element and no
// fallback give 0.
int XmlElement::GetIntAttributeOrFallback(const WeakPointer<XmlElement>& fallback, const std::string& name,
                                          const WeakPointer<XmlElement>& element)
{
    if (XmlElement* own = WithAttribute(element, name)) {
        const std::string text = own->GetAttributeValue(name);
        if (Int::CanParse(text)) {
            return Int::Parse(text);
        }
        ReportNotANumber(name, text);
    }
    XmlElement* defaults = fallback.Get();
    return defaults != nullptr ? defaults->GetIntAttribute(name) : 0;
}

// Only the element's own value is expanded. A value taken from the fallback element is returned as
// written, and with neither element the result is empty.
std::string XmlElement::GetExpandedAttributeOrFallback(const WeakPointer<XmlElement>& fallback,
                                                       const std::string& name,
                                                       const WeakPointer<XmlElement>& element)
{
    if (XmlElement* own = WithAttribute(element, name)) {
        std::string value = own->GetAttributeValue(name);
        const VariableExpander& expand = Expander();
        // Without the storage no marker can be read: the value stays as written.
        if (Verify(expand != nullptr)) {
            expand(value);
        }
        return value;
    }
    XmlElement* defaults = fallback.Get();
    return defaults != nullptr ? defaults->GetAttributeValue(name) : std::string();
}
