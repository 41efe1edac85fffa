/*
 * Checks the text of a run when it is built, reads the attributes of an opening tag into a
 * name-to-value map, and hit-tests the mouse against a run's box through the rich-text services.
 */
#include "render/StaticTextSpanOrLink.h"

#include "Utilites/Assert.h"
#include "Utilites/Rect.h"
#include "render/RichTextServices.h"
#include "xml/XmlUtil.h"

namespace Render {

StaticTextSpanOrLink::StaticTextSpanOrLink(const std::string& text)
{
    Assert(text != "");
    // Each byte is taken as unsigned, so UTF-8 bytes of 128 and above pass; only the first control
    // byte is reported, and then the scan stops.
    for (char byte : text) {
        unsigned char c = static_cast<unsigned char>(byte);
        if (!Verify(c >= 32)) {
            break;
        }
    }
}

std::map<std::string, std::string> StaticTextSpanOrLink::ParseAttributes(const std::string& attributes)
{
    std::map<std::string, std::string> map;
    std::string::const_iterator i = attributes.begin();
    // Each turn reads one attribute. For example, " a='1' b=\"x\"" gives {a: 1, b: x}, and an
    // empty text gives an empty map.
    while (i != attributes.end()) {
        if (!Verify(*i == ' ')) {
            break;
        }
        ++i;
        if (!Verify(i != attributes.end()) || !Verify(XmlUtil::IsFirstNameLetter(*i))) {
            break;
        }
        std::string::const_iterator nameBegin = i;
        while (i != attributes.end() && XmlUtil::IsSecondNameLetter(*i)) {
            ++i;
        }
        std::string attributeName(nameBegin, i);
        if (!Verify(i != attributes.end()) || !Verify(*i == '=')) {
            break;
        }
        ++i;
        if (!Verify(i != attributes.end()) || !Verify(*i == '\'' || *i == '"')) {
            break;
        }
        const char quote = *i++;
        std::string::const_iterator valueBegin = i;
        while (i != attributes.end() && *i != quote) {
            ++i;
        }
        if (!Verify(i != attributes.end())) {
            break;
        }
        std::string value(valueBegin, i);
        ++i;
        // A repeated name stops the walk, so the value kept is the one read first.
        if (!Verify(map.find(attributeName) == map.end())) {
            break;
        }
        map[attributeName] = value;
    }
    return map;
}

bool StaticTextSpanOrLink::IsMouseIn(const WeakPointer<MouseMoveEvent>& event, const Point& point, int width,
    int height)
{
    const RichTextServices& services = GetRichTextServices();
    // Without a mouse-position service, no run is ever under the mouse.
    if (!services.mousePosition) {
        return false;
    }
    Point mouse = services.mousePosition(event);
    return Rect(point.x, point.y - 1, width, height).Contains(mouse.x, mouse.y);
}

} // namespace Render
