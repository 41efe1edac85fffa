/*
 * Maps message names to web links read from an XML file at construction, and opens the matching
 * link when such a message arrives. The constructor fills the map once. AcceptMessage looks a
 * message up and passes it either to OpenLink or to the base receiver, and OpenLink checks the
 * target before asking the platform to open it.
 */
#include "widgets/LinkWatcherControl.h"

#include "Utilites/HtmlLog.h"
#include "controls/XmlFiles.h"
#include "platform/Process.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

LinkWatcherControl::LinkWatcherControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MessageReceiver(xe), MouseTransparentControl(parent, xe)
{
    if (xe == NULL) {
        return;
    }
    const std::string fileName = xe->GetAttributeValue("links");
    if (fileName.empty()) {
        return;
    }
    // A file that cannot be read is reported by the reader.
    HardPointer<XmlDocumentRead> document = ReadXmlFile(fileName);
    if (document == NULL) {
        return;
    }
    for (WeakPointer<XmlElement> link = document->GetRoot()->GetChildElement("link"); link != NULL;
         link = link->GetNextElement("link")) {
        _links[link->GetAttributeValue("name")] = link->GetAttributeValue("value");
    }
}

void LinkWatcherControl::AcceptMessage(const std::string& message)
{
    auto link = _links.find(message);
    // Messages that name no link keep their usual handling by the base receiver.
    if (link == _links.end()) {
        MessageReceiver::AcceptMessage(message);
        return;
    }
    OpenLink(link->second);
}

void LinkWatcherControl::OpenLink(const std::string& target)
{
    // A links file is outside input: what it names must not decide what runs.
    if (!platform::IsWebLink(target)) {
        HtmlLog::Instance().WriteError("Link '" + target + "' not opened: only http and https links are");
        return;
    }
    std::string error;
    if (!platform::OpenLink(target, &error)) {
        // A failed open writes two entries: a fixed line, then the platform's own error text.
        HtmlLog::Instance().WriteError("ShellExecuteEx failed!");
        WriteToLog(error);
    }
}
