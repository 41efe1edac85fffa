#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/Point.h"
#include "Utilites/UsingPointer.h"
#include "render/Texture.h"

// The landing net that scoops a sold fish out of the tank: its back (the
// net behind the fish, the scoop's rim) drawn before the fish's body and its
// front after it, so the fish shows inside the net. The pictures "net",
// "sa4ok", "net_up" and "sa4ok_up" are taken at the first drawing.
class LandingNet {
public:
    LandingNet();

    // Where the net's hoop is, relative to the current transform.
    void SetPathOffset(const FPoint& offset) { _pathOffset = offset; }
    const FPoint& GetPathOffset() const { return _pathOffset; }
    // The back of the net; a second back without a front between is
    // reported.
    void DrawBack();
    // The front of the net, only after its back.
    void DrawFront();
    const FPoint& GetDrawPoint() const { return _drawPoint; }
    bool IsBackDrawn() const { return _back; }

private:
    void LoadPictures();

    UsingPointer<Render::Texture> _scoop;
    UsingPointer<Render::Texture> _scoopUp;
    UsingPointer<Render::Texture> _net;
    UsingPointer<Render::Texture> _netUp;
    Point _offset;
    FPoint _pathOffset;
    FPoint _drawPoint;
    bool _back;
};
