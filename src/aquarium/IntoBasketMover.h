#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/ParamSpline.h"
#include "Utilites/UsingPointer.h"
#include "render/Texture.h"

#include <string>
#include <vector>

class XmlElement;

// The flight of one picture (the icon of an item being sold) along a
// key-framed path into a basket, scaled on the way; on arrival it sends its
// message. The element gives "wholeTime" (seconds, above 0), "range" (0..1,
// for the basket's own use) and "key" children ("time" rising to exactly 1,
// "x", "y", "size" above 0); the first key of the path becomes the start
// point given to Start.
class IntoBasketMover : public Interface {
public:
    explicit IntoBasketMover(const WeakPointer<XmlElement>& xe);

    // A flight from (x, y). A flight already running is reported and
    // replaced.
    void Start(const UsingPointer<Render::Texture>& texture, float x, float y, const std::string& receiver,
        const std::string& message);
    void Update(float dt);
    void Draw(const FPoint& offset);

    bool IsFlying() const { return static_cast<bool>(_texture); }
    float GetRange() const { return _range; }
    float GetTime() const { return _time; }
    // Where the picture stands at the current time, before the offset.
    FPoint GetPosition() const;
    float GetSize() const;

private:
    struct PathKey {
        float time;
        float x;
        float y;
    };

    UsingPointer<Render::Texture> _texture;
    // The path's keys after the start key, kept to rebuild the path from
    // each start point.
    std::vector<PathKey> _pathKeys;
    ParamSpline _x;
    ParamSpline _y;
    ParamSpline _size;
    float _wholeTime;
    float _range;
    float _time;
    std::string _receiver;
    std::string _message;
};
