/*
 * Builds a text that fades in from its XML element and draws it under an alpha that rises with
 * time. The constructor resolves a "res:" text and reads the alignment word. GetProgress maps
 * elapsed against startTime and time onto 0..1. Draw pushes that value as the alpha around both
 * the pictures and the text. elapsed starts at 0 and changes only through the owner.
 */
#include "render/DelayText.h"

#include "Utilites/Assert.h"
#include "Utilites/String.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

namespace {

const char* const RESOURCE_PREFIX = "res:";

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "res:" + id + rest: the string resource of the id, then the rest.
std::string ResolveText(std::string text)
{
    if (!String::RemoveHead(text, RESOURCE_PREFIX)) {
        return text;
    }
    // The id is the leading run of ASCII letters: for "res:Score: 10" the id is "Score", and ":
    // 10" follows the resource string.
    std::string::size_type idLength = 0;
    while (idLength < text.length() && IsAsciiLetter(text[idLength])) {
        ++idLength;
    }
    return ResourceManager::GetString(text.substr(0, idLength)) + text.substr(idLength);
}

int ReadAlign(const std::string& word)
{
    if (word == "Left") {
        return Render::TEXT_ALIGN_LEFT;
    }
    if (word == "Right") {
        return Render::TEXT_ALIGN_RIGHT;
    }
    if (word == "Center") {
        return Render::TEXT_ALIGN_CENTER;
    }
    // Any other word is a failed check, and the text falls back to left alignment.
    Assert(false);
    return Render::TEXT_ALIGN_LEFT;
}

} // namespace

DelayText::DelayText(const WeakPointer<XmlElement>& element)
{
    Point point = element->ReadPoint();
    x = point.x;
    y = point.y;
    font = element->GetAttributeValue("font");
    text = ResolveText(element->GetAttributeValue("text"));
    align = ReadAlign(element->GetStringAttributeOr("align", "Left"));
    vertical = element->GetBoolAttributeOr("vertical", true);
    time = element->GetFloatAttribute("time");
    startTime = element->GetFloatAttribute("startTime");
    elapsed = 0.0f;
    visible = true;
}

float DelayText::GetProgress() const
{
    if (elapsed < startTime) {
        return 0.0f;
    }
    // An appearance without duration is done at once.
    if (elapsed <= startTime + time && time > 0.0f) {
        // With startTime 1 and time 2, elapsed 2 gives 0.5, and from elapsed 3 on the answer is 1.
        return (elapsed - startTime) / time;
    }
    return 1.0f;
}

void DelayText::Draw() const
{
    const float progress = GetProgress();
    // A hidden text, or one before its start time, pushes no alpha and draws nothing.
    if (!visible || progress <= 0.0f) {
        return;
    }
    // The pictures and the text share one pushed alpha, so they fade together; the push is
    // balanced by the PopAlpha after the text.
    Render::device.PushAlpha(progress);
    for (const Picture& picture : pictures) {
        if (picture.texture != NULL) {
            picture.texture->Draw(picture.x, picture.y);
        }
    }
    // The device draws in its current font, so this text's font is selected right before
    // DrawTextAt.
    Render::device.SetCurrentFont(font);
    Render::device.DrawTextAt(x, y, text, 1.0f, align, vertical);
    Render::device.PopAlpha();
}
