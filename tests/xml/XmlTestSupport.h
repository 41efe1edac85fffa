#pragma once

#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include "xml/XmlDocumentRead.h"
#include "xml/XmlOutText.h"

#include <string>

namespace xml_test {

using checks::FirstFailure;
using checks::Logged;

// The normal-form text of a node or document written into a scratch file.
template <class Writable>
std::string WriteToText(Writable& writable)
{
    std::string name = testing_support::DataFolder() + "written.xml";
    HardPointer<XmlOutText> out(new XmlOutText(name));
    writable.Write(out);
    out->Close();
    return testing_support::ReadFile(name);
}

inline HardPointer<XmlDocumentRead> Parse(const std::string& text)
{
    return XmlDocumentRead::FromText("text.xml", text);
}

} // namespace xml_test
