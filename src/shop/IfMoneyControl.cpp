/*
 * The constructor reads the cost and the two template names, then ties the control to the stored
 * "Money" int. Each update checks the variable's change flag, before the child's own update, and
 * rebuilds the one child from the template the comparison picks.
 */
#include "shop/IfMoneyControl.h"

#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlElement.h"

namespace {

const char* const MONEY = "Money";

// Empty, after a report, when the child is missing.
std::string ReadTemplateName(const XmlElement& xe, const std::string& child)
{
    WeakPointer<XmlElement> element = xe.GetRequiredChildElement(child);
    return element != NULL ? element->GetAttributeValue("templateName") : std::string();
}

} // namespace

IfMoneyControl::IfMoneyControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : SingleChildControl(parent, xe), _cost(0)
{
    if (!Verify(xe != NULL)) {
        return;
    }
    _cost = xe->GetIntAttribute("cost");
    _enoughTemplate = ReadTemplateName(*xe, "enough");
    _notEnoughTemplate = ReadTemplateName(*xe, "notEnough");
    if (!PermanentStorage::IsLocalNameDefined(MONEY)) {
        // Reported once by the storage, not at every frame.
        PermanentStorage::GetLocalInt(MONEY);
        return;
    }
    _money = HardPointer<ReadVariable<int>>(new PermanentVariable<Local, int>(MONEY));
    RebuildWhenMoneyChanged();
}

void IfMoneyControl::RebuildWhenMoneyChanged()
{
    if (_money == NULL || !_money->IsChanged()) {
        return;
    }
    // Only money strictly below the cost picks notEnough: money 100 against a cost of 100 builds
    // from the enough template.
    CreateChildFromTemplate(_money->Get() < _cost ? _notEnoughTemplate : _enoughTemplate);
}

void IfMoneyControl::Update(float dt)
{
    // Rebuilding first lets the new child get its update in the same frame.
    RebuildWhenMoneyChanged();
    SingleChildControl::Update(dt);
}
