#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <string>

class XmlElement;

// Something that takes text messages under a name: commands through
// AcceptMessage, questions answered with text through QueryMessage. It is
// registered with the message server for its lifetime, unless its name is
// "null". Most control classes that take commands have it as a second base.
class MessageReceiver : public virtual Interface {
public:
    // The name is the "name" of the required child element "messageReceiver".
    explicit MessageReceiver(const WeakPointer<XmlElement>& xe);
    explicit MessageReceiver(const std::string& receiverName);
    ~MessageReceiver() override;

    // Derived classes handle the texts they know and pass any other text on
    // to these, which report it as not handled; a question then answers "".
    virtual void AcceptMessage(const std::string& message);
    virtual std::string QueryMessage(const std::string& message);

    const std::string& GetReceiverName() const { return _receiverName; }

protected:
    std::string _receiverName;

private:
    void Register();
    void ReportNotHandled(const std::string& message) const;
};
