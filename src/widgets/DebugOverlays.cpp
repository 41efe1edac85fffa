/*
 * Implements three developer read-outs and the helpers they share. ReadSwitch and ReadFontName
 * pull the global on/off variable and the font from XML. FadeNearMouse turns the mouse's distance
 * from a text box into an alpha. The mouse and memory read-outs recompute their text and alpha on
 * each move. FpsControl counts updates and publishes the count once a second. The memory read-out
 * asks a replaceable memory source, or the render device when none is set.
 */
#include "widgets/DebugOverlays.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "controls/InputEvents.h"
#include "render/NativeTextureLoader.h"
#include "render/OldTexture.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <cmath>

namespace {

// Bytes in a megabyte, 1024 times 1024.
constexpr std::uint64_t MEGABYTE = 1048576;

// The distance of a coordinate from the range [low, low + size): 0 inside.
int DistanceFromRange(int value, int low, int size)
{
    if (low <= value && value < low + size) {
        return 0;
    }
    // Distance to the nearer end: low 10, size 5 gives 5 for value 20 and 2 for value 8.
    return std::min(Math::abs(value - (low + size)), Math::abs(value - low));
}

OverlaySwitch ReadSwitch(const WeakPointer<XmlElement>& xe)
{
    if (WeakPointer<XmlElement> variable = xe->GetRequiredChildElement("variable")) {
        return OverlaySwitch(new PermanentVariableOrDef<Global, bool>(variable->GetAttributeValue("name"),
                                                                      variable->GetBoolAttribute("defaultValue")));
    }
    // No "variable" gives a null switch, and IsSwitchedOn is then false for good.
    return OverlaySwitch();
}

bool IsSwitchedOn(const OverlaySwitch& overlaySwitch) { return overlaySwitch != NULL && overlaySwitch->Get(); }

std::string ReadFontName(const WeakPointer<XmlElement>& xe)
{
    WeakPointer<XmlElement> font = xe->GetRequiredChildElement("font");
    // Without "font" the name is empty.
    return font != NULL ? font->GetAttributeValue("name") : std::string();
}

VideoMemoryControl::MemorySource& AvailableMemorySource()
{
    // One source shared by every VideoMemoryControl; empty until SetAvailableMemorySource fills
    // it.
    static VideoMemoryControl::MemorySource source;
    return source;
}

} // namespace

float FadeNearMouse(const Rect& box, const Point& mouse)
{
    const int distance = DistanceFromRange(mouse.x, box.x, box.width) + DistanceFromRange(mouse.y, box.y, box.height);
    // A distance of 12 gives alpha 0.4; 30 or more gives full opacity.
    return distance < FADE_DISTANCE ? static_cast<float>(distance) / FADE_DISTANCE : 1.0f;
}

// ------------------------------------------------------------------ mouse position

MousePosControl::MousePosControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe), _alpha(1.0f), _text("Please move mouse :)")
{
    if (xe != NULL) {
        _fontName = ReadFontName(xe);
    }
}

void MousePosControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    RememberMousePos(event);
    const Point mouse = event->GetMousePos();
    _text = Int::ToString(mouse.x) + ", " + Int::ToString(mouse.y);
    // The box is measured on the new text, so its width follows the digits.
    const Rect box(GetScreenPos(), Render::device.GetStringWidth(_text, _fontName),
                   Render::device.GetFontHeight(_fontName));
    _alpha = FadeNearMouse(box, mouse);
}

void MousePosControl::Draw()
{
    Render::device.PushAlpha(_alpha);
    Render::device.SetCurrentFont(_fontName);
    Render::device.PrintString(GetScreenPos(), _text, 1.0f, Render::TEXT_ALIGN_LEFT, false);
    Render::device.PopAlpha();
}

// ------------------------------------------------------------------ frames per second

FpsControl::FpsControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _frameCount(0), _thisSecondTime(0.0f)
{
    if (xe == NULL) {
        return;
    }
    _switch = ReadSwitch(xe);
    _fontName = ReadFontName(xe);
}

FpsControl::~FpsControl() = default;

void FpsControl::Update(float dt)
{
    Assert(0.0f <= _thisSecondTime && _thisSecondTime < 1.0f);
    // A non-positive step is reported and the frame is not counted.
    if (!Verify(dt > 0.0f)) {
        return;
    }
    _thisSecondTime += dt;
    if (_thisSecondTime >= 1.0f) {
        // The text shows the frames counted before this one.
        _text = Int::ToString(_frameCount);
        _frameCount = 0;
        // A remainder, not a loop: one long frame wraps at once.
        _thisSecondTime = std::fmod(_thisSecondTime, 1.0f);
        Assert(0.0f <= _thisSecondTime && _thisSecondTime < 1.0f);
    }
    // Counted after the check, so the frame that crosses a second opens the next count at 1.
    ++_frameCount;
}

void FpsControl::Draw()
{
    // Only drawing stops when switched off; Update keeps counting.
    if (!IsSwitchedOn(_switch)) {
        return;
    }
    Render::device.SetCurrentFont(_fontName);
    Render::device.PrintString(GetScreenPos(), _text, 1.0f, Render::TEXT_ALIGN_RIGHT, false);
}

// ------------------------------------------------------------------ video memory

void VideoMemoryControl::SetAvailableMemorySource(MemorySource source) { AvailableMemorySource() = std::move(source); }

VideoMemoryControl::VideoMemoryControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe), _align(Render::TEXT_ALIGN_LEFT), _alpha(0.0f)
{
    if (xe == NULL) {
        return;
    }
    _switch = ReadSwitch(xe);
    if (WeakPointer<XmlElement> font = xe->GetRequiredChildElement("font")) {
        _fontName = font->GetAttributeValue("name");
        // The alignment is read only with a font, otherwise it stays left.
        _align = Render::TextAlignByName(font->GetAttributeValue("align"));
    }
}

VideoMemoryControl::~VideoMemoryControl() = default;

std::string VideoMemoryControl::GetMemoryText()
{
    // Used memory sums the native loader's count and the bytes of old-style textures.
    const std::uint64_t used = static_cast<std::uint64_t>(Render::NativeTextureLoader::GetCurrentLoaded()) +
                               static_cast<std::uint64_t>(Render::OldTexture::GetUploadedBytes());
    const MemorySource& source = AvailableMemorySource();
    const std::uint64_t available = source ? source() : Render::device.GetAvailableTextureMemory();
    // Integer division truncates: 1.9 MB shows as 1.
    return "Video: " + std::to_string(used / MEGABYTE) + "MB, " + std::to_string(available / MEGABYTE) + " Rest";
}

void VideoMemoryControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    const Point mouse = event->GetMousePos();
    // The box uses the current memory text, which may differ in width from the last drawn one.
    const Rect box(GetScreenPos(), Render::device.GetStringWidth(GetMemoryText(), _fontName),
                   Render::device.GetFontHeight(_fontName));
    _alpha = FadeNearMouse(box, mouse);
    // The mouse text is rebuilt only when the position changed.
    if (mouse != _lastMousePos) {
        _mouseText = "Mouse: " + Int::ToString(mouse.x) + ", " + Int::ToString(mouse.y);
        _lastMousePos = mouse;
    }
}

void VideoMemoryControl::Draw()
{
    if (!IsSwitchedOn(_switch)) {
        return;
    }
    const Point at = GetScreenPos();
    Render::device.PushAlpha(_alpha);
    Render::device.SetCurrentFont(_fontName);
    Render::device.PrintString(at, GetMemoryText(), 1.0f, _align, false);
    // The mouse line sits one font height below the memory line.
    Render::device.PrintString(Point(at.x, at.y + Render::device.GetFontHeight(_fontName)), _mouseText, 1.0f, _align,
                               false);
    Render::device.PopAlpha();
}
