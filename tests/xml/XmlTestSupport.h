/*
 * Helpers shared by the reader and writer tests: Parse reads a string as the document text.xml,
 * Element and Text build new nodes held by HardPointer, and WriteToText writes any node or
 * document to a scratch file and returns what it holds.
 */
#pragma once

#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"
#include "xml/XmlOutText.h"
#include "xml/XmlText.h"

#include <string>

namespace xml_test {

using checks::FirstFailure;
using checks::Logged;

// The normal-form text of a node or document written into a scratch file.
template <class Writable>
std::string WriteToText(Writable& writable)
{
    // Every call writes to the same file name, so each call replaces the text of the one before.
    std::string name = testing_support::DataFolder() + "written.xml";
    HardPointer<XmlOutText> out(new XmlOutText(name));
    writable.Write(out);
    out->Close();
    return testing_support::ReadFile(name);
}

inline HardPointer<XmlElement> Element(const std::string& name)
{
    return HardPointer<XmlElement>(new XmlElement(name));
}

inline HardPointer<XmlNode> Text(const std::string& value)
{
    return HardPointer<XmlNode>(new XmlText(value));
}

inline HardPointer<XmlDocumentRead> Parse(const std::string& text)
{
    return XmlDocumentRead::FromText("text.xml", text);
}

} // namespace xml_test
