/*
 * Draws a landing net in two passes around whatever is drawn between them. DrawBack loads the
 * pictures, fixes the draw point and draws the back layers. DrawFront draws the front layers at
 * that same point, but only after a DrawBack.
 */
#include "aquarium/LandingNet.h"

#include "Utilites/Assert.h"
#include "render/ResourceManager.h"

namespace {

// The net hangs this far below the scoop's rim.
const float NET_DROP = -45.0f;

void DrawAt(const UsingPointer<Render::Texture>& texture, const FPoint& at)
{
    if (texture) {
        texture->Draw(at.x, at.y);
    }
}

} // namespace

LandingNet::LandingNet() : _offset(65, 25), _back(false) {}

void LandingNet::LoadPictures()
{
    // Only the scoop is checked, as a sign that all four pictures were loaded.
    if (_scoop) {
        return;
    }
    _scoop = ResourceManager::GetTexture("sa4ok");
    _scoopUp = ResourceManager::GetTexture("sa4ok_up");
    _net = ResourceManager::GetTexture("net");
    _netUp = ResourceManager::GetTexture("net_up");
}

void LandingNet::DrawBack()
{
    Assert(!_back);
    LoadPictures();
    _back = true;
    // A path offset of (100, 100) gives a draw point of (35, 75), with the net drawn at (35, 30).
    _drawPoint = _pathOffset - FPoint(_offset.x, _offset.y);
    DrawAt(_net, _drawPoint + FPoint(0.0f, NET_DROP));
    DrawAt(_scoop, _drawPoint);
}

void LandingNet::DrawFront()
{
    if (!_back) {
        return;
    }
    _back = false;
    DrawAt(_netUp, _drawPoint + FPoint(0.0f, NET_DROP));
    DrawAt(_scoopUp, _drawPoint);
}
