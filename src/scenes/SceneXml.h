#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <string>

class XmlDocumentRead;
class XmlElement;

// Reads a scene, list, subtitle or text file. A file that cannot be read
// (nor its backup) is reported by the reader and answers a document without
// a root; under a caller's own guard the report is passed on.
HardPointer<XmlDocumentRead> ReadSceneXml(const std::string& fileName, WeakPointer<XmlElement>& root);
