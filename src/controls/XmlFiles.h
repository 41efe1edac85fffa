#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <string>

class XmlDocumentRead;

// The document of one of the game's XML files, read as the reader reads
// (its backup stands in for a broken file) with its root marked read. A file
// that neither reads is reported by the reader and gives an empty pointer;
// a caller that holds an exception guard gets the exception instead.
HardPointer<XmlDocumentRead> ReadXmlFile(const std::string& fileName);
