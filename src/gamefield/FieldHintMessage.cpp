/*
 * Shows one hint balloon on the game field screen. ShowHint copies the hint template and cuts the
 * hint's string into lines that fill the copy's div. It registers the copy under a temporary name
 * and drives the screen through text messages: it selects that template, defines size, place, text
 * offset and arrow parameters, and creates the instance. It then shows the balloon, plays a sound
 * and records in storage that the hint was shown. GetArrowWord turns the arrow's angle into a
 * direction word, and GetBalloonWidth reads the width of the template's resizeable background.
 */
#include "gamefield/FieldHintMessage.h"

#include "Utilites/Float.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/TextCuter.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"
#include "xml/XmlText.h"

#include <vector>

namespace {

const char* const SCREEN = "GameFieldScreen";
const char* const BALLOON = "GameFieldHint";
const char* const TEMPLATE = "GameFieldHintTemplate";
const char* const COPY = "tav-template";
const int FRAME_HEIGHT = 129;
const int TEXT_TOP = 100;
const int TEXT_X = 155;

void Send(const std::string& message) { MessageServer::SendMessage(SCREEN, message); }

void Define(const std::string& parameter, const std::string& value)
{
    Send("defineText [" + parameter + "] " + value);
}

} // namespace

const char* FieldHintMessage::GetArrowWord(float angle)
{
    // Each range is open below and closed above: 45 is right, 135 is up and 225 is left; any angle
    // outside (-45, 225], such as -90 or 270, is down.
    if (-45.0f < angle && angle <= 45.0f) {
        return "right";
    }
    if (45.0f < angle && angle <= 135.0f) {
        return "up";
    }
    if (135.0f < angle && angle <= 225.0f) {
        return "left";
    }
    return "down";
}

int FieldHintMessage::GetBalloonWidth()
{
    HardPointer<XmlElement> balloon = TemplateLib::CopyTemplate(TEMPLATE, false);
    WeakPointer<XmlElement> back = balloon ? balloon->GetChildElement("resizeable") : nullptr;
    // Returns 0 when the template, its resizeable child, its textureId or the texture is missing.
    if (!back || !back->HasAttribute("textureId")) {
        return 0;
    }
    UsingPointer<Render::Texture> texture = ResourceManager::GetTexture(back->GetAttributeValue("textureId"));
    return texture ? texture->GetRectangle().width : 0;
}

bool FieldHintMessage::ShowHint(int x, int y, const std::string& id, int arrowX, int arrowY, float angle)
{
    // Refuses while a hint is showing, or when hints are turned off in storage (they are on by
    // default).
    if (_isShowing || !PermanentStorage::GetLocalBoolOrDef("Show game field hints", true)) {
        return false;
    }
    _hintId = id;
    _arrowX = arrowX;
    _arrowY = arrowY;
    _arrowAngle = angle;
    Send("clear children list");
    HardPointer<XmlElement> copy = TemplateLib::CopyTemplate(TEMPLATE, true);
    WeakPointer<XmlElement> div;
    if (copy) {
        WeakPointer<XmlElement> children = copy->GetChildElement("children");
        WeakPointer<XmlElement> text = children ? children->GetChildElement("StaticTextControl") : nullptr;
        div = text ? text->GetChildElement("div") : nullptr;
    }
    std::vector<std::string> lines;
    int textHeight = 0;
    if (div) {
        std::string fontName = div->GetAttributeValue("fontName");
        // Three lines in a 20-pixel font give 2 gaps and a textHeight of 40, so the height is 169
        // and textY is 140.
        TextCuter::CutText(TEXT_WIDTH, fontName, ResourceManager::GetString(id), lines);
        // A text that cuts into no line is as high as one line.
        int gaps = Math::max(static_cast<int>(lines.size()) - 1, 0);
        textHeight = Math::round(static_cast<float>(Render::device.GetFontHeight(fontName)) * gaps);
        for (const std::string& line : lines) {
            HardPointer<XmlElement> element(new XmlElement("line"));
            element->AppendChild(HardPointer<XmlNode>(new XmlText(line)));
            div->AppendChild(element);
        }
    } else {
        ReportError("The template 'GameFieldHintTemplate' has no element children/StaticTextControl/div");
    }
    // Without a template, the messages and definitions below are still sent; only the registration
    // is skipped.
    if (copy) {
        TemplateLib::RegisterTemplate(COPY, copy);
    }
    Send(std::string("template ") + COPY);
    Define("height", Int::ToString(textHeight + FRAME_HEIGHT));
    Define("x", Int::ToString(x));
    Define("y", Int::ToString(y));
    Define("textX", Int::ToString(TEXT_X));
    Define("textY", Int::ToString(textHeight + TEXT_TOP));
    Define("arrowX", Int::ToString(arrowX));
    Define("arrowY", Int::ToString(arrowY));
    Define("angle", Float::ToImage(angle));
    Define("arrow", GetArrowWord(angle));
    Send("create top instance");
    MessageServer::SendMessage(BALLOON, "show");
    Sound::GetSoundSystem().PlaySample("hint_show", Sound::SoundSystemImpl::DEFAULT_PAN, false);
    PermanentStorage::SetLocalInt(id + "_hint", 1);
    // The temporary template is dropped only after "create top instance" has built from it.
    TemplateLib::UnregisterTemplate(COPY);
    PermanentStorage::SetLocalBool(id + "_hint", true);
    return true;
}
