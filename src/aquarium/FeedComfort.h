#pragma once

#include "Utilites/Point.h"
#include "aquarium/BaseComfort.h"
#include "controls/MessageReceiver.h"

// The feeder of a tank. Fish that want to eat ask it for their target with
// the query "get fish point" (answered "x,y" from its child "fishPos").
class FeedComfort : public BaseComfort, public MessageReceiver {
public:
    FeedComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId);

    void Start() override;
    void Update(float dt) override;
    void Draw();

    std::string QueryMessage(const std::string& message) override;

private:
    Point _fishPoint;
};

// "x,y" of a point, both decimal, no blanks: the answer to "get fish point".
std::string FishPointAnswer(const Point& point);
