#include "shop/MoneyControl.h"

#include "Utilites/Assert.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlElement.h"

namespace {

const char* const MONEY_PREFIX = "MoneyPrefix";

} // namespace

MoneyControl::MoneyControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
{
    if (!Verify(xe != NULL)) {
        return;
    }
    // Without its options the display shows nothing; its counting settings
    // go with them, without a second report.
    WeakPointer<XmlElement> options = xe->GetRequiredChildElement("options");
    if (options == NULL) {
        xe->VisitAll();
        return;
    }
    const std::string variableName = options->GetAttributeValue("variableName");
    const std::string oldValueName = options->GetAttributeValue("oldValueStoreTo");
    const std::string fontName = options->GetAttributeValue("font");
    if (options->GetStringAttributeOr("prefixResourceName", MONEY_PREFIX) != MONEY_PREFIX) {
        // There is one prefix; it is used whatever the element asks for.
        AssertionFailed("Assertion failed", "optionsXml->GetStringAttribute(\"prefixResourceName\") == \"MoneyPrefix\"",
            __FILE__, __LINE__);
    }
    WeakPointer<XmlElement> countingFlare = xe->GetChildElement("CountingFlare");
    if (!PermanentStorage::IsLocalNameDefined(variableName)) {
        // Reported once by the storage; the display then shows nothing.
        PermanentStorage::GetLocalInt(variableName);
        if (countingFlare != NULL) {
            countingFlare->VisitAll();
        }
        return;
    }
    HardPointer<ReadVariable<int>> money(new PermanentVariable<Local, int>(variableName));
    _money.reset(new CountingMoney(money, oldValueName, fontName, countingFlare));
}

MoneyControl::~MoneyControl() = default;

void MoneyControl::Draw()
{
    if (_money) {
        _money->Draw(GetScreenPos());
    }
}

void MoneyControl::Update(float dt)
{
    if (_money) {
        _money->Update(dt);
    }
}

int MoneyControl::GetShownAmount() { return _money ? _money->GetShownAmount() : 0; }
