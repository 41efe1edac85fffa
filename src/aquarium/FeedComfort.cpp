#include "aquarium/FeedComfort.h"

#include "Utilites/Int.h"
#include "xml/XmlElement.h"

std::string FishPointAnswer(const Point& point) { return Int::ToString(point.x) + "," + Int::ToString(point.y); }

FeedComfort::FeedComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId)
    : BaseComfort(xe, tankId), MessageReceiver(xe)
{
    if (XmlElement* fishPos = xe->GetChildElement("fishPos").Get()) {
        _fishPoint = Point(fishPos->GetIntAttribute("x"), fishPos->GetIntAttribute("y"));
    }
}

void FeedComfort::Start() {}

void FeedComfort::Update(float dt) { BaseComfort::Update(dt); }

void FeedComfort::Draw() {}

std::string FeedComfort::QueryMessage(const std::string& message)
{
    if (message == "get fish point") {
        return FishPointAnswer(_fishPoint);
    }
    return MessageReceiver::QueryMessage(message);
}
