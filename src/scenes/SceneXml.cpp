/*
 * Opens a scene XML file, returning the document, which keeps the tree alive, and its root through
 * the out parameter, cleared first so any failure leaves it null.
 */
#include "scenes/SceneXml.h"

#include "Utilites/Assert.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

HardPointer<XmlDocumentRead> ReadSceneXml(const std::string& fileName, WeakPointer<XmlElement>& root)
{
    root = WeakPointer<XmlElement>();
    HardPointer<XmlDocumentRead> document;
    try {
        document = XmlDocumentRead::Open(fileName);
    } catch (const AssertionFailedException&) {
        if (AssertThrowDepth() > 0) {
            throw;
        }
        return document;
    }
    if (document != NULL) {
        root = document->GetRoot();
    }
    return document;
}
