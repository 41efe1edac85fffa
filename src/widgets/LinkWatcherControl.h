#pragma once

#include "controls/Control.h"
#include "controls/MessageReceiver.h"

#include <map>
#include <string>

// Opens web pages named by link: a message equal to a link name opens its
// target in the desktop's browser. The links come from the XML file named
// by the element's "links" attribute: every "link" child of its root
// ("name", "value"; a later name replaces an earlier one). Only http and
// https targets are opened, by the platform's link opener and never through
// a shell; any other target is refused with an error entry naming the link.
class LinkWatcherControl : public MessageReceiver, public MouseTransparentControl {
public:
    LinkWatcherControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override {}
    void Update(float) override {}
    void AcceptMessage(const std::string& message) override;

    static void OpenLink(const std::string& target);

    const std::map<std::string, std::string>& GetLinks() const { return _links; }

private:
    std::map<std::string, std::string> _links;
};
