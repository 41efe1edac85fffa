#include "gamefield/FieldEditor.h"

#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

FieldEditor::FieldEditor(const WeakPointer<XmlElement>& xe)
{
    Assert(xe != NULL);
    if (xe == NULL) {
        return;
    }
    _backgroundTexture = ResourceManager::GetTexture(xe->GetAttributeValue("backgroundTextureId"));
    _bornTexture = ResourceManager::GetTexture(xe->GetAttributeValue("bornTextureId"));
    if (WeakPointer<XmlElement> group = xe->GetChildElement("group")) {
        ReadButtons(group);
    }
}

void FieldEditor::ReadButtons(const WeakPointer<XmlElement>& group)
{
    int stepX = group->GetIntAttribute("stepX");
    int stepY = group->GetIntAttribute("stepY");
    Point at;
    if (WeakPointer<XmlElement> position = group->GetChildElement("position")) {
        at = position->ReadPoint();
    }
    for (WeakPointer<XmlElement> buttonXml = group->GetChildElement("button"); buttonXml != NULL;
         buttonXml = buttonXml->GetNextElement()) {
        EditorButton button;
        button.x = at.x;
        button.y = at.y;
        button.texture = ResourceManager::GetTexture(buttonXml->GetAttributeValue("textureId"));
        button.value = buttonXml->GetIntAttribute("value");
        if (button.value == 0) {
            _tool = 0;
            _toolTexture = button.texture;
        }
        _buttons.push_back(button);
        at = Point(at.x + stepX, at.y + stepY);
    }
}
