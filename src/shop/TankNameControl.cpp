/*
 * Shows the active tank's stored name, squeezed to NAME_WIDTH, and rebinds whenever "Current Tank"
 * changes. The constructor and Update both go through BindName. BindName builds a variable for
 * "Tank <id> name" whose default is the default title for the tank's stored type.
 */
#include "shop/TankNameControl.h"

#include "Utilites/Int.h"
#include "shop/SqueezedLine.h"
#include "shop/TankVariables.h"
#include "xml/XmlElement.h"

TankNameControl::TankNameControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , _currentTank(new PermanentVariableOrDef<Local, std::string>("Current Tank", "1"))
{
    WeakPointer<XmlElement> fontXml = xe != NULL ? xe->GetChildElement("font") : WeakPointer<XmlElement>();
    if (Verify(fontXml != NULL)) {
        _font = fontXml->GetAttributeValue("name");
    }
    // The id must be set before BindName, which builds the variable names from it.
    _tankId = _currentTank->Get();
    BindName();
}

void TankNameControl::BindName()
{
    const std::string type = PermanentStorage::GetLocalString(TankVariables::Name(_tankId, "Tank Type"));
    _name.reset(new PermanentVariableOrDef<Local, std::string>("Tank " + _tankId + " name",
                                                               TankVariables::DefaultTitle(type)));
    // A tank without a name gets its type's now, as the store shows.
    _name->Get();
}

void TankNameControl::Update(float /*dt*/)
{
    const std::string current = _currentTank->Get();
    // Polled on each update: only an id that differs from the bound one replaces the name
    // variable, so an unchanged tank costs a single string compare.
    if (current != _tankId) {
        _tankId = current;
        BindName();
    }
}

void TankNameControl::Draw()
{
    const Point at = GetScreenPos();
    SqueezedLine::Print(_name->Get(), _font, at.x, at.y, NAME_WIDTH);
}
