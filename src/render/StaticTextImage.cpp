/*
 * A texture run inside a line. The constructor looks the texture up once and keeps its size;
 * Prepare and Draw advance by its width, MouseMove tests its rectangle while walking right to
 * left, and the mouse buttons do nothing.
 */
#include "render/StaticTextImage.h"

#include "Utilites/Int.h"
#include "render/ResourceManager.h"

#include <map>

namespace Render {

StaticTextImage::StaticTextImage(const std::string& textureId, const std::string& attributes,
    const HardPointer<TextFormat>& format)
    : StaticTextSpanOrLink(textureId), _format(format), _width(0), _height(0)
{
    std::map<std::string, std::string> map = ParseAttributes(attributes);
    auto dy = map.find("dy");
    if (dy != map.end()) {
        // The format is replaced so that the offset reaches Draw, MouseMove and AppendOutline.
        _format = _format->WithDy(Int::Parse(dy->second));
    }
    _texture = ResourceManager::GetTexture(textureId);
    // A missing texture leaves the size 0, so the run takes no space and is never hit.
    if (_texture != NULL) {
        Rect rect = _texture->GetRectangle();
        _width = rect.width;
        _height = rect.height;
    }
}

void StaticTextImage::MouseDown(const WeakPointer<MouseDownEvent>&) {}

void StaticTextImage::MouseUp(const WeakPointer<MouseUpEvent>&) {}

void StaticTextImage::Prepare(int& x) { x += _width; }

void StaticTextImage::Draw(Point& point)
{
    if (_texture != NULL) {
        _texture->Draw(point.x, point.y + _format->GetDy());
    }
    point.x += _width;
}

void StaticTextImage::MouseMove(Point& point, const WeakPointer<MouseMoveEvent>& event, bool& inside)
{
    // The line walks right to left, so the point moves to this run's left edge before the test;
    // the box uses the texture's height, not the line's.
    point.x -= _width;
    inside = IsMouseIn(event, Point(point.x, point.y + _format->GetDy()), _width, _height);
}

void StaticTextImage::AppendOutline(std::vector<FPoint>& points, Point& point)
{
    const float x = static_cast<float>(point.x);
    const float y = static_cast<float>(point.y + _format->GetDy());
    const float right = static_cast<float>(point.x + _width);
    const float top = y + static_cast<float>(_height);
    points.push_back(FPoint(x, y));
    points.push_back(FPoint(right, y));
    points.push_back(FPoint(x, top));
    points.push_back(FPoint(right, top));
    point.x += _width;
}

} // namespace Render
