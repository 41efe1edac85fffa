/*
 * Keeps the process-wide map from template name to body and implements the template operations on
 * it: lookup with fallback to text and string resources, registration and loading from files,
 * syntax checks, parameter filling and the completeness check. Lookups either copy a stored body
 * (CopyTemplate) or hand out the stored tree (GetTemplate). Filling walks an instance tree with
 * the node and attribute visitors below, replacing nodes in place. Problems are reported through
 * Assert and Verify, and most of them do not stop the operation.
 */
#include "controls/TemplateLib.h"

#include "Utilites/Assert.h"
#include "Utilites/HostServices.h"
#include "Utilites/String.h"
#include "controls/CheckTexts.h"
#include "controls/XmlFiles.h"
#include "render/LoadScreen.h"
#include "render/ResourceManager.h"
#include "storage/TextSettings.h"
#include "xml/XmlComment.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlText.h"

#include <map>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

const char* const NOT_FULLY_INSTANTIATED_FILE = "not-fully-instantiated.xml";
// The one parameter that SubstituteLocale fills; it has the bracketed form of a text parameter.
const char* const LOCALE_PARAMETER = "[locale]";

std::map<std::string, HardPointer<XmlElement>>& AllTemplates()
{
    // A function-local static, so the map exists on first use whatever order other static objects
    // are built in.
    static std::map<std::string, HardPointer<XmlElement>> templates;
    return templates;
}

// Visits the child nodes of the element in order: elements and texts go to
// their visitors, comments are skipped, and any other kind of node is
// reported. The next node is taken before a visitor runs, so a visitor may
// replace the node it is given.
template <class OnElement, class OnText>
void ForEachChildNode(XmlElement& element, OnElement onElement, OnText onText)
{
    XmlNode* next = nullptr;
    for (XmlNode* node = element.PeekFirstChild(); node != nullptr; node = next) {
        next = node->PeekNextNode();
        if (XmlElement* child = node->ToElement()) {
            onElement(*child);
        } else if (XmlText* text = node->ToText()) {
            onText(*text);
        } else if (dynamic_cast<XmlComment*>(node) == nullptr) {
            // Under the guard of CheckFullyInstantiated this throws and ends the walk.
            Assert(false);
        }
    }
}

// The same for the attributes; a visitor may replace the one it is given.
template <class Visit>
void ForEachAttribute(XmlElement& element, Visit visit)
{
    XmlAttribute* next = nullptr;
    for (XmlAttribute* attribute = element.PeekFirstAttribute(); attribute != nullptr; attribute = next) {
        next = attribute->PeekNextAttribute();
        visit(*attribute);
    }
}

// "div" holding one "line" with the text: a string resource as a template.
HardPointer<XmlElement> CreateStringDiv(const std::string& text)
{
    // The text goes in as a single text node, unparsed, so brackets or markup in the string stay
    // literal text. CopyTemplate also uses this with an empty string as the placeholder for a
    // missing template.
    HardPointer<XmlElement> div(new XmlElement("div"));
    HardPointer<XmlElement> line(new XmlElement("line"));
    line->AppendChild(HardPointer<XmlNode>(new XmlText(text)));
    div->AppendChild(line);
    return div;
}

// A text resource, else a string resource, as a new "div"; empty when the
// name is neither.
HardPointer<XmlElement> CreateResourceDiv(const std::string& name)
{
    // A text resource wins over a string resource of the same name.
    HardPointer<XmlElement> div = ResourceManager::CreateTextDivElement(name);
    if (div == NULL && ResourceManager::HasString(name)) {
        div = CreateStringDiv(ResourceManager::GetString(name));
    }
    return div;
}

// Text parameters.

// (parameter, value) pairs, replaced in this order.
using TextParameters = std::vector<std::pair<std::string, std::string>>;

// The value with the parameters replaced, when any of them occurs; marks
// the parameters that were.
bool Replace(const std::string& value, const TextParameters& parameters, std::vector<bool>& isChanged,
             std::string& result)
{
    // current starts at the caller's value and switches to result on the first hit, so the input
    // is copied at most once. When nothing matches, the answer is false and result keeps whatever
    // it held before. Example: for "[a] [b]" with [a]→x and [b]→y, the value is copied once, then
    // becomes "x [b]" and then "x y".
    const std::string* current = &value;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (current->find(parameters[i].first) == std::string::npos) {
            continue;
        }
        if (current == &value) {
            result = value;
            current = &result;
        }
        bool isReplaced = false;
        // Later parameters see earlier replacements: replacing [a] by "[b]" and then [b] by "z"
        // turns "[a]" into "z".
        String::ReplaceAll(result, parameters[i].first, parameters[i].second, isReplaced);
        // Flags accumulate over every value visited, so a parameter counts as used if it occurred
        // anywhere in the tree.
        isChanged[i] = isChanged[i] || isReplaced;
    }
    return current != &value;
}

// Replaces the parameters below the element in one walk; the same as one
// walk per parameter, since each value takes them in order.
void ReplaceText(XmlElement& element, const TextParameters& parameters, std::vector<bool>& isChanged)
{
    // This keeps the bracketed name that a defineText declares, which CheckInstantiatedTree later
    // requires through CheckParameterDeclaration.
    bool isDefineText = element.RefName() == "defineText";
    std::string replaced;
    ForEachAttribute(element, [&](XmlAttribute& attribute) {
        if (isDefineText && attribute.PeekName() == "template") {
            return;
        }
        if (Replace(attribute.PeekValue(), parameters, isChanged, replaced)) {
            // Attributes and texts are swapped for new nodes rather than edited; the visitor's
            // node is unlinked by the swap, which the visitors allow for.
            attribute.ReplaceWith(HardPointer<XmlAttribute>(new XmlAttribute(attribute.PeekName(), replaced)));
        }
    });
    ForEachChildNode(
        element, [&](XmlElement& child) { ReplaceText(child, parameters, isChanged); },
        [&](XmlText& text) {
            if (Replace(text.PeekText(), parameters, isChanged, replaced)) {
                text.ReplaceWith(HardPointer<XmlNode>(new XmlText(replaced)));
            }
        });
}

// Every parameter must occur.
void SetTextParameters(const WeakPointer<XmlElement>& where, const TextParameters& parameters)
{
    // A null target is reported once, and the per-parameter checks below are skipped.
    if (!Verify(where != NULL)) {
        return;
    }
    std::vector<bool> isChangedFlags(parameters.size(), false);
    ReplaceText(*where, parameters, isChangedFlags);
    // Each unused parameter fails its own assertion. For example, changes with two attributes
    // where only [title] occurs in the instance give one failure.
    for (bool isChanged : isChangedFlags) {
        Assert(isChanged);
    }
}

bool ContainsText(XmlElement& element, const std::string& what)
{
    bool isFound = false;
    ForEachAttribute(element, [&](XmlAttribute& attribute) {
        // After the first hit, || short-circuits, so the remaining attributes and subtrees are
        // still iterated but no longer searched or recursed into.
        isFound = isFound || attribute.PeekValue().find(what) != std::string::npos;
    });
    ForEachChildNode(
        element, [&](XmlElement& child) { isFound = isFound || ContainsText(child, what); },
        [&](XmlText& text) { isFound = isFound || text.PeekText().find(what) != std::string::npos; });
    return isFound;
}

// Element parameters: every element named what below the element is passed
// to the action (its own children are not searched); answers whether any was.
template <class Action>
bool ForEachElementParameter(XmlElement& element, const std::string& what, Action action)
{
    bool isChanged = false;
    WeakPointer<XmlElement> next;
    for (WeakPointer<XmlElement> child = element.FindFirstChildElement(); child != NULL; child = next) {
        // next is taken before the action, which may replace or unlink the child. The replacement
        // is therefore not visited, so a parameter inside a replacement copy is not replaced again
        // in the same call.
        next = child->FindNextElement();
        if (child->RefName() == what) {
            action(child);
            isChanged = true;
        } else {
            // The recursive call comes first in the ||, so searching continues even after
            // isChanged is already true.
            isChanged = ForEachElementParameter(*child, what, action) || isChanged;
        }
    }
    return isChanged;
}

// Template syntax.

void CheckBrackets(const std::string& value)
{
    std::string::size_type position = 0;
    for (;;) {
        // Each round takes the next '[' and the next ']' from position; both must exist with '['
        // first, and the bracketed part must be at least 3 characters, so "[]" fails. Example:
        // "a[x]b[y]" passes in two rounds, while "a]b[" fails the order check, and the first
        // failed Verify ends the check.
        std::string::size_type openPos = value.find('[', position);
        std::string::size_type closePos = value.find(']', position);
        if (openPos == std::string::npos && closePos == std::string::npos) {
            return;
        }
        if (!Verify(openPos != std::string::npos) || !Verify(closePos != std::string::npos) ||
            !Verify(openPos < closePos)) {
            return;
        }
        std::string param = value.substr(openPos, closePos - openPos + 1);
        Assert(param.length() >= 3);
        position = closePos + 1;
    }
}

void CheckTemplateTree(XmlElement& element)
{
    WeakPointer<XmlElement> xe(&element);
    if (TemplateLib::IsElementParameter(element.RefName())) {
        // Element parameters must be empty leaves; their subtree is not checked further.
        Assert(xe->GetFirstAttribute() == NULL);
        VerifyAs(xe->GetFirstChild() == NULL, "xe->GetFirstChildNode() == NULL");
        return;
    }
    ForEachAttribute(element, [](XmlAttribute& attribute) { CheckBrackets(attribute.PeekValue()); });
    ForEachChildNode(
        element, [](XmlElement& child) { CheckTemplateTree(child); },
        [](XmlText& text) { CheckBrackets(text.PeekText()); });
}

// Instances. Each check throws under the guard of CheckFullyInstantiated,
// so the first violation ends the walk.

void CheckParameterDeclaration(const std::string& attrValue)
{
    // The value must be one bracketed name: the first ']' is the last character and the last '['
    // is the first character. "[title]" passes, while "x[title]" and "[a][b]" fail.
    Assert(attrValue.find(']') == attrValue.length() - 1);
    Assert(attrValue.rfind('[') == 0);
}

void CheckAttributeInstantiated(const std::string& attrValue)
{
    // Uses the last '[' and the first ']', so at most one bracketed part fits, and it must be
    // "[frameId]". "id_[frameId]" passes; "[a][frameId]" fails because the last '[' comes after
    // the first ']'.
    std::string::size_type startPos = attrValue.rfind('[');
    std::string::size_type endPos = attrValue.find(']');
    if (startPos == std::string::npos && endPos == std::string::npos) {
        return;
    }
    Assert(startPos != std::string::npos && endPos != std::string::npos);
    Assert(startPos < endPos);
    std::string substr = attrValue.substr(startPos, endPos - startPos + 1);
    Assert(substr == "[frameId]");
}

void CheckTextInstantiated(const std::string& textValue)
{
    // Text nodes may hold no bracket at all, not even "[frameId]".
    Assert(textValue.find('[') == std::string::npos);
    Assert(textValue.find(']') == std::string::npos);
}

void CheckInstantiatedTree(XmlElement& element)
{
    const std::string& elementName = element.RefName();
    // IsElementParameter also asserts on malformed names that start or end with '_', so those
    // names end the walk here as well.
    VerifyAs(!TemplateLib::IsElementParameter(elementName), "!IsElementParameter(elementName)");
    bool isDefineText = elementName == "defineText";
    // Only the "template" attribute of a defineText may keep its brackets; every other attribute
    // goes through the "[frameId]" rule.
    ForEachAttribute(element, [isDefineText](XmlAttribute& attribute) {
        if (isDefineText && attribute.PeekName() == "template") {
            CheckParameterDeclaration(attribute.PeekValue());
        } else {
            CheckAttributeInstantiated(attribute.PeekValue());
        }
    });
    ForEachChildNode(
        element, [](XmlElement& child) { CheckInstantiatedTree(child); },
        [](XmlText& text) { CheckTextInstantiated(text.PeekText()); });
}

bool IsCurrentFolderWritable() { return ::access(".", W_OK) == 0; }

// A copy of the element in a file of its own, for whoever looks for the
// placeholder left in it. A failed save is reported by the save alone.
void SaveNotFullyInstantiated(const WeakPointer<XmlElement>& xe)
{
    HardPointer<XmlElement> copy(new XmlElement(xe));
    HardPointer<XmlDocument> document(new XmlDocument(copy));
    // The empty prefix makes the file name relative to the current folder.
    std::string folder = IsCurrentFolderWritable() ? std::string() : Core::GetDataFolder();
    document->Save(folder + NOT_FULLY_INSTANTIATED_FILE);
}

// The "Template" children of a template file's root: (name, body) in order.
template <class Action>
void ForEachTemplateInFile(const std::string& fileName, Action action)
{
    HardPointer<XmlDocumentRead> document = ReadXmlFile(fileName);
    if (document == NULL) {
        return;
    }
    WeakPointer<XmlElement> root = document->GetRoot();
    if (!Verify(root != NULL)) {
        return;
    }
    for (WeakPointer<XmlElement> child = root->GetFirstChildElement(); child != NULL;
         child = child->GetNextElement()) {
        // Root children other than "Template" are reported and skipped. A Template with no child
        // element passes a null body, which RegisterTemplate refuses.
        if (!Verify(child->GetName() == "Template")) {
            continue;
        }
        std::string name = child->GetAttributeValue("templateName");
        WeakPointer<XmlElement> source = child->GetFirstChildElement();
        HardPointer<XmlElement> body;
        if (source != NULL) {
            body = HardPointer<XmlElement>(new XmlElement(source));
        }
        action(name, body);
    }
}

} // namespace

// Lookup.

WeakPointer<XmlElement> TemplateLib::GetTemplate(const std::string& name)
{
    // Lookup order: registered templates first, then an element already built from a resource,
    // then a new build. The new build is stored, so later calls for the same name return the same
    // tree. A later RegisterTemplate of that name still wins, because the map is searched first.
    const std::map<std::string, HardPointer<XmlElement>>& templates = AllTemplates();
    std::map<std::string, HardPointer<XmlElement>>::const_iterator i = templates.find(name);
    if (i != templates.end()) {
        Assert(i->second != NULL);
        return i->second;
    }
    WeakPointer<XmlElement> cached = ResourceManager::FindElementResource(name);
    if (cached != NULL) {
        return cached;
    }
    HardPointer<XmlElement> built = CreateResourceDiv(name);
    if (built == NULL) {
        // Reports "String resource '" + name + "' not found".
        ResourceManager::GetString(name);
        return WeakPointer<XmlElement>();
    }
    built->VisitAll();
    ResourceManager::StoreElementResource(name, built);
    return built;
}

HardPointer<XmlElement> TemplateLib::CopyTemplate(const std::string& name, bool mustExist)
{
    // Unlike GetTemplate, this does not cache resource-built elements; each call builds a new one.
    const std::map<std::string, HardPointer<XmlElement>>& templates = AllTemplates();
    std::map<std::string, HardPointer<XmlElement>>::const_iterator i = templates.find(name);
    if (i != templates.end()) {
        return HardPointer<XmlElement>(new XmlElement(i->second));
    }
    HardPointer<XmlElement> built = CreateResourceDiv(name);
    // mustExist matters only when neither a template nor a resource exists; with it set, callers
    // always receive a non-null tree.
    if (built != NULL || !mustExist) {
        return built;
    }
    ReportError("Template " + name + " not found");
    return CreateStringDiv(std::string());
}

// Registration.

bool TemplateLib::RegisterTemplate(const std::string& templateName, const HardPointer<XmlElement>& body)
{
    std::map<std::string, HardPointer<XmlElement>>& templates = AllTemplates();
    // A duplicate returns false before the body is examined, leaving the existing entry in place.
    if (!VerifyAs(templates.count(templateName) == 0, "_allTemplates.find(templateName) == _allTemplates.end()")) {
        return false;
    }
    // Brackets in the name are reported but do not stop registration.
    Assert(templateName.find('[') == std::string::npos);
    Assert(templateName.find(']') == std::string::npos);
    // CheckTemplate reports a null body itself. Of the problems found here, only a null body stops
    // the store; syntax errors are reported and the body is stored anyway.
    CheckTemplate(body);
    if (body == NULL) {
        return false;
    }
    templates.emplace(templateName, body);
    Core::UpdateLoadScreen();
    return true;
}

void TemplateLib::UnregisterTemplate(const std::string& name)
{
    std::map<std::string, HardPointer<XmlElement>>& templates = AllTemplates();
    std::map<std::string, HardPointer<XmlElement>>::iterator i = templates.find(name);
    // An unknown name is reported and otherwise ignored.
    if (!VerifyAs(i != templates.end(), "i != _allTemplates.end()")) {
        return;
    }
    templates.erase(i);
}

bool TemplateLib::HasTemplate(const std::string& name) { return AllTemplates().count(name) != 0; }

void TemplateLib::UnregisterAll() { AllTemplates().clear(); }

void TemplateLib::LoadTemplate(const std::string& fileName)
{
    ForEachTemplateInFile(fileName,
                          [](const std::string& name, const HardPointer<XmlElement>& body) { RegisterTemplate(name, body); });
}

void TemplateLib::ReloadTemplate(const std::string& fileName)
{
    ForEachTemplateInFile(fileName, [](const std::string& name, const HardPointer<XmlElement>& body) {
        // A name not registered yet is reported by UnregisterTemplate, and its new body is then
        // stored as usual.
        UnregisterTemplate(name);
        RegisterTemplate(name, body);
    });
}

// Syntax and filling.

void TemplateLib::CheckTemplate(const WeakPointer<XmlElement>& xe)
{
    if (!Verify(xe != NULL)) {
        return;
    }
    CheckTemplateTree(*xe);
}

void TemplateLib::SetTextParameter(const WeakPointer<XmlElement>& where, const std::string& what,
                                   const std::string& value)
{
    // what must be a bracketed name or, per IsTextParameter, a bracket-free name containing a dot.
    if (!Verify(where != NULL) || !Verify(IsTextParameter(what))) {
        return;
    }
    SetTextParameters(where, TextParameters{{what, value}});
}

void TemplateLib::SetElementParameter(const WeakPointer<XmlElement>& where, const std::string& what,
                                      const WeakPointer<XmlElement>& element)
{
    if (!Verify(where != NULL) || !Verify(IsElementParameter(what))) {
        return;
    }
    // The replacement is syntax-checked as a template; a null replacement is reported and nothing
    // is replaced.
    CheckTemplate(element);
    if (element == NULL) {
        return;
    }
    bool isChanged = ForEachElementParameter(*where, what, [&element](const WeakPointer<XmlElement>& parameter) {
        // Each placeholder receives its own new element made from element, so the given element
        // stays where it is.
        parameter->ReplaceWith(HardPointer<XmlNode>(new XmlElement(element)));
    });
    Assert(isChanged);
}

void TemplateLib::RemoveElementParameter(const WeakPointer<XmlElement>& where, const std::string& what)
{
    if (!Verify(where != NULL) || !Verify(IsElementParameter(what))) {
        return;
    }
    bool isChanged =
        ForEachElementParameter(*where, what, [](const WeakPointer<XmlElement>& parameter) { parameter->Unlink(); });
    Assert(isChanged);
}

namespace {

void ApplyDefineText(const WeakPointer<XmlElement>& instance, XmlElement& define)
{
    std::string parameter = define.GetAttributeValue("template");
    std::string value;
    // "instance" wins over "instanceResourceName". With neither, the assertion fails and, if it
    // returns, the parameter is replaced by an empty string.
    if (define.HasAttribute("instance")) {
        value = define.GetAttributeValue("instance");
    } else if (define.HasAttribute("instanceResourceName")) {
        value = ResourceManager::GetString(define.GetAttributeValue("instanceResourceName"));
    } else {
        Assert(false);
    }
    TemplateLib::SetTextParameter(instance, parameter, value);
}

void ApplyDefineElement(const WeakPointer<XmlElement>& instance, XmlElement& define)
{
    std::string parameter = define.GetAttributeValue("template");
    // remove="true" ignores any replacement that is also given.
    if (define.GetBoolAttributeOr("remove", false)) {
        TemplateLib::RemoveElementParameter(instance, parameter);
        return;
    }
    // instanceTemplateName hands over the shared body from GetTemplate, not a copy;
    // SetElementParameter then inserts new elements made from it. A name that resolves to nothing
    // gives null, which SetElementParameter reports.
    WeakPointer<XmlElement> replacement = define.HasAttribute("instanceTemplateName")
                                              ? TemplateLib::GetTemplate(define.GetAttributeValue("instanceTemplateName"))
                                              : define.GetFirstChildElement();
    TemplateLib::SetElementParameter(instance, parameter, replacement);
}

} // namespace

void TemplateLib::ApplyChanges(const WeakPointer<XmlElement>& instance, const WeakPointer<XmlElement>& changes)
{
    if (changes == NULL) {
        return;
    }
    TextParameters parameters;
    for (WeakPointer<XmlAttribute> a = changes->GetFirstAttribute(); a != NULL; a = a->GetNextAttribute()) {
        // An attribute title="Hello" becomes the pair ("[title]", "Hello"). All attributes are
        // applied in one walk before any child runs, so a parameter already filled here leaves
        // nothing for a later defineText of the same name, whose at-least-once assertion then
        // fails.
        parameters.emplace_back("[" + a->PeekName() + "]", a->PeekValue());
    }
    if (!parameters.empty()) {
        SetTextParameters(instance, parameters);
    }
    for (WeakPointer<XmlElement> child = changes->GetFirstChildElement(); child != NULL;
         child = child->GetNextElement()) {
        const std::string& name = child->RefName();
        if (name == "defineText") {
            ApplyDefineText(instance, *child);
        } else if (name == "defineElement") {
            ApplyDefineElement(instance, *child);
        } else if (name == "changes") {
            // Nested changes apply to the same instance, at their place in document order.
            ApplyChanges(instance, child);
        } else {
            Assert(false);
        }
    }
}

bool TemplateLib::CheckFullyInstantiated(const WeakPointer<XmlElement>& xe)
{
    if (!Verify(xe != NULL)) {
        return false;
    }
    bool isComplete = true;
    try {
        // Only the tree walk runs under the guard; the save and the report below happen after it
        // is gone.
        AssertThrowGuard guard;
        CheckInstantiatedTree(*xe);
    } catch (const AssertionFailedException&) {
        isComplete = false;
    }
    if (isComplete) {
        return true;
    }
    // The element is saved before the error is reported, so the file exists by the time the
    // message naming it appears.
    SaveNotFullyInstantiated(xe);
    ReportError(std::string("шаблон не полностью инстанциирован - см. [ и ] в ") + NOT_FULLY_INSTANTIATED_FILE);
    return false;
}

void TemplateLib::SubstituteLocale(const WeakPointer<XmlElement>& where)
{
    if (!VerifyAs(where != NULL, "where.CanDereference()")) {
        return;
    }
    // The locale is a stored setting: it is read only when a file asks for it.
    if (!ContainsText(*where, LOCALE_PARAMETER)) {
        return;
    }
    // The flag is never checked, because ContainsText has already shown that the parameter occurs.
    std::vector<bool> isChanged(1, false);
    ReplaceText(*where, TextParameters{{LOCALE_PARAMETER, GetCurrentLocale()}}, isChanged);
}

void TemplateLib::DefineTextFromMessage(const WeakPointer<XmlElement>& where, const std::string& argument)
{
    std::string::size_type openPos = argument.find('[');
    std::string::size_type closePos = argument.find(']');
    // Example: "[title] Hello world" gives the parameter "[title]" and the value "Hello world",
    // which runs to the end of the argument. "[title]Hello" fails because no space directly
    // follows ']', and "[] x" fails the openPos + 1 < closePos check.
    bool isWellFormed = Verify(openPos == 0) && Verify(closePos != std::string::npos) && Verify(openPos + 1 < closePos);
    if (!isWellFormed) {
        return;
    }
    std::string::size_type spacePos = argument.find(' ', closePos);
    if (!Verify(spacePos == closePos + 1)) {
        return;
    }
    SetTextParameter(where, argument.substr(0, closePos + 1), argument.substr(spacePos + 1));
}

// Parameter names.

bool TemplateLib::IsTextParameter(const std::string& name)
{
    std::string::size_type openPos = name.rfind('[');
    std::string::size_type closePos = name.find(']');
    // Without brackets, a name counts only if it contains a dot. Otherwise the brackets must frame
    // the whole name: "[a]" is true, "x[a]" fails opensFirst, and "[a" fails both the length and
    // the closesLast checks. All three Verify calls run, so each failure is reported.
    if (openPos == std::string::npos && closePos == std::string::npos) {
        return name.find('.') != std::string::npos;
    }
    bool isLongEnough = Verify(name.length() >= 3);
    bool opensFirst = Verify(openPos == 0);
    bool closesLast = Verify(closePos == name.length() - 1);
    return isLongEnough && opensFirst && closesLast;
}

bool TemplateLib::IsElementParameter(const std::string& name)
{
    if (!Verify(name.length() > 0)) {
        return false;
    }
    // Names without '_' at either end are plain elements and return false silently. Any name with
    // '_' at one end must have a single '_' at both ends: "_content_" is true, "content_" and
    // "__x_" are reported, and "_a" fails the length check. All four Verify calls run before the
    // && with isValid.
    if (name[0] != '_' && name[name.length() - 1] != '_') {
        return false;
    }
    if (!Verify(name.length() >= 3)) {
        return false;
    }
    bool isValid = Verify(name[0] == '_');
    isValid = Verify(name[1] != '_') && isValid;
    isValid = Verify(name[name.length() - 2] != '_') && isValid;
    isValid = Verify(name[name.length() - 1] == '_') && isValid;
    return isValid;
}
