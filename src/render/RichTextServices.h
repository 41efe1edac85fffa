#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"

#include <functional>
#include <string>

class MouseMoveEvent;
class XmlElement;

namespace Render {

class StaticTextSpanOrLink;
class TextFormat;

// What rich text asks of the control framework, which lies above the
// graphics layer: the mouse position of a move event, the "link" runs (they
// capture the mouse, choose the cursor, play sounds and send messages) and
// the template library that a block's "resourceName" names. The control
// framework registers them at start-up. Until then a run is never under the
// mouse, a link is reported and shown as plain text, and a "resourceName" is
// reported and gives a blank line.
struct RichTextServices {
    std::function<Point(const WeakPointer<MouseMoveEvent>& event)> mousePosition;
    std::function<HardPointer<StaticTextSpanOrLink>(const std::string& text, const std::string& attributes,
        const HardPointer<TextFormat>& format)>
        createLink;
    std::function<WeakPointer<XmlElement>(const std::string& name)> getTemplate;
};

void SetRichTextServices(RichTextServices services);
const RichTextServices& GetRichTextServices();

} // namespace Render
