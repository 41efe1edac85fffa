/*
 * Builds a control's single child from the root of a separate XML file. A missing element, an
 * empty name or an unreadable file each just leaves the control childless.
 */
#include "controls/XmlFileControl.h"

#include "controls/TemplateLib.h"
#include "controls/XmlFiles.h"
#include "xml/XmlDocumentRead.h"

XmlFileControl::XmlFileControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : SingleChildControl(parent, xe)
{
    if (xe == NULL) {
        return;
    }
    WeakPointer<XmlElement> file = xe->GetRequiredChildElement("file");
    if (file == NULL) {
        return;
    }
    // The locale is substituted before the name is read, so the current locale's file is the one
    // opened.
    TemplateLib::SubstituteLocale(file);
    std::string fileName = file->GetAttributeValue("name");
    if (fileName.empty()) {
        return;
    }
    HardPointer<XmlDocumentRead> document = ReadXmlFile(fileName);
    if (document == NULL) {
        return;
    }
    CreateChild(document->GetRoot());
}
