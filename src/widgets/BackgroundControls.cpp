/*
 * BackgroundSelectorControl picks one "background" element when it is built, either by id or by
 * rotating through the player's holiday backgrounds with a turn counter kept in player-local
 * storage. It builds controls from the chosen element's children and draws and updates them
 * itself. StretchBackgroundControl draws one texture scaled to an 800 x 600 rectangle at the
 * origin. Both classes derive from MouseTransparentControl.
 */
#include "widgets/BackgroundControls.h"

#include "Utilites/Assert.h"
#include "controls/CheckTexts.h"
#include "controls/ControlFactory.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

namespace {

const char* const HOLIDAY_VARIABLE = "currentgamebackground";

std::string TurnVariable(const std::string& holiday)
{
    // For example, the holiday "winter" gives "Last winter background".
    return holiday.empty() ? "Last background" : "Last " + holiday + " background";
}

} // namespace

BackgroundSelectorControl::BackgroundSelectorControl(const WeakPointer<Control>& parent,
                                                     const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
{
    if (xe == NULL) {
        return;
    }
    // The backgrounds not chosen are read as well.
    xe->VisitAll();
    const std::string selectedId = xe->GetAttributeValue("selectedId");
    // An empty "selectedId" switches to the rotation in turn.
    WeakPointer<XmlElement> chosen = selectedId.empty() ? ChooseInTurn(xe) : ChooseSelected(xe, selectedId);
    if (chosen == NULL) {
        return;
    }
    for (WeakPointer<XmlElement> element = chosen->GetFirstChildElement(); element != NULL;
         element = element->GetNextElement()) {
        // Each child control is given this control as its parent. An element that builds no
        // control is skipped.
        HardPointer<Control> control = ControlFactory::CreateControl(WeakPointer<Control>(this), element);
        if (control != NULL) {
            _children.push_back(control);
        }
    }
}

// The body runs before the base destructors, so the children are released while this object is
// still whole.
BackgroundSelectorControl::~BackgroundSelectorControl() { _children.clear(); }

WeakPointer<XmlElement> BackgroundSelectorControl::ChooseSelected(const WeakPointer<XmlElement>& xe,
                                                                  const std::string& selectedId) const
{
    WeakPointer<XmlElement> childrenXml;
    for (WeakPointer<XmlElement> background = xe->FindChildElement("background"); background != NULL;
         background = background->FindNextElement("background")) {
        // The loop does not stop at a match, so when ids repeat, the last matching background
        // wins.
        if (background->GetAttributeValue("backgroundId") == selectedId) {
            childrenXml = background;
        }
    }
    // When no id matches, the empty pointer is reported and returned, and the constructor builds
    // nothing.
    VerifyAs(childrenXml != NULL, "childrenXml != NULL");
    return childrenXml;
}

WeakPointer<XmlElement> BackgroundSelectorControl::ChooseInTurn(const WeakPointer<XmlElement>& xe) const
{
    const std::string holiday = PermanentStorage::GetLocalString(HOLIDAY_VARIABLE);
    const std::string turnVariable = TurnVariable(holiday);
    // A player without a stored turn starts at the first candidate.
    const int turn = PermanentStorage::GetLocalIntOrDef(turnVariable, 0);
    std::vector<WeakPointer<XmlElement>> candidates;
    for (WeakPointer<XmlElement> backgroundXml = xe->FindFirstChildElement(); backgroundXml != NULL;
         backgroundXml = backgroundXml->FindNextElement()) {
        // Every child is expected to be a "background"; any other element is reported and left
        // out.
        if (!VerifyAs(backgroundXml->GetName() == "background", "backgroundXml->GetName() == \"background\"")) {
            continue;
        }
        // The holiday is compared as text, so a player with an empty holiday matches backgrounds
        // whose "holiday" value is empty.
        if (backgroundXml->GetAttributeValue("holiday") == holiday) {
            candidates.push_back(backgroundXml);
        }
    }
    if (candidates.empty()) {
        ReportError("No background for the holiday '" + holiday + "'");
        return WeakPointer<XmlElement>();
    }
    const int count = static_cast<int>(candidates.size());
    // A turn stored out of range (edited by hand) still picks a background.
    const int index = (turn % count + count) % count;
    // The next index is stored so that the next build shows the next background. A turn of 5 with
    // 3 candidates gives index 2 and stores 0; a turn of -1 also gives index 2, because adding
    // count makes the remainder non-negative.
    PermanentStorage::SetLocalInt(turnVariable, (index + 1) % count);
    return candidates[index];
}

void BackgroundSelectorControl::Draw()
{
    for (auto child = _children.rbegin(); child != _children.rend(); ++child) {
        (*child)->Draw();
    }
}

void BackgroundSelectorControl::Update(float dt)
{
    // Every child is updated in list order.
    for (HardPointer<Control>& child : _children) {
        child->Update(dt);
    }
}

StretchBackgroundControl::StretchBackgroundControl(const WeakPointer<Control>& parent,
                                                   const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), MessageReceiver(xe)
{
    // Without XML there is no texture, and Draw draws nothing.
    WeakPointer<XmlElement> texture = xe == NULL ? WeakPointer<XmlElement>() : xe->GetRequiredChildElement("texture");
    if (texture != NULL) {
        _texture = ResourceManager::GetTexture(texture->GetAttributeValue("id"));
    }
}

void StretchBackgroundControl::Draw()
{
    if (_texture) {
        // Texture coordinates 0 to 1 in both directions scale the whole picture into the
        // rectangle.
        _texture->DrawRect(Rect(0, 0, 800, 600), 0.0f, 1.0f, 0.0f, 1.0f);
    }
}

// There is nothing to animate.
void StretchBackgroundControl::Update(float) {}
