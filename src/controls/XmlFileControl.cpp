#include "controls/XmlFileControl.h"

#include "controls/TemplateLib.h"
#include "xml/XmlDocumentRead.h"

XmlFileControl::XmlFileControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : SingleChildControl(parent, xe)
{
    if (xe == NULL) {
        return;
    }
    WeakPointer<XmlElement> file = xe->GetChildElement("file");
    if (file.Get() == nullptr) {
        return;
    }
    TemplateLib::SubstituteLocale(file);
    std::string fileName = file->GetAttributeValue("name");
    if (fileName.empty()) {
        return;
    }
    HardPointer<XmlDocumentRead> document;
    try {
        document = XmlDocumentRead::Open(fileName);
    } catch (const AssertionFailedException&) {
        // The reader has reported the file; a caller with a guard learns it too.
        if (AssertThrowDepth() > 0) {
            throw;
        }
        return;
    }
    CreateChild(document->GetRoot());
}
