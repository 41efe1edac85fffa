#pragma once

#include "TestEnvironment.h"

#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlOutText.h"

#include <string>

namespace xml_test {

// The first failed check of f as "title: expression", run under a guard;
// empty when every check passed.
template <class F>
std::string FirstFailure(F&& f)
{
    try {
        AssertThrowGuard guard;
        f();
    } catch (const AssertionFailedException& e) {
        const std::string& message = e.GetMessage();
        return message.substr(0, message.find("\n\n"));
    }
    return std::string();
}

inline bool Logged(const std::string& text)
{
    return testing_support::ReadLog().find(HtmlLog::Escape(text)) != std::string::npos;
}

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
