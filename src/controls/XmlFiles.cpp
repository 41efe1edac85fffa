/*
 * Opens an XML document; a failed assertion gives an empty pointer, unless AssertThrowDepth is
 * above zero, in which case it is rethrown.
 */
#include "controls/XmlFiles.h"

#include "xml/XmlDocumentRead.h"

HardPointer<XmlDocumentRead> ReadXmlFile(const std::string& fileName)
{
    try {
        return XmlDocumentRead::Open(fileName);
    } catch (const AssertionFailedException&) {
        if (AssertThrowDepth() > 0) {
            throw;
        }
    }
    return HardPointer<XmlDocumentRead>();
}
