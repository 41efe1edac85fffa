#include "aquarium/ZOrderControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Progress.h"
#include "controls/ZOrderClientControl.h"
#include "render/RenderDevice.h"
#include "controls/ControlFactory.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <algorithm>

namespace {

const char* const STATE_ROOT = "ZOrderControlState";

// The kind of a client: its template name without the suffix.
std::string KindOf(const std::string& templateName)
{
    std::size_t at = templateName.find(ZOrderClientControl::TEMPLATE_SUFFIX);
    return at == std::string::npos ? templateName : templateName.substr(0, at);
}

HardPointer<XmlElement> CopyOf(const HardPointer<XmlElement>& element)
{
    return HardPointer<XmlElement>(new XmlElement(WeakPointer<XmlElement>(element)));
}

} // namespace

void ZOrderControl::BeforePlayerChange()
{
    if (!_useStorage) {
        return;
    }
    PermanentStorage::SetLocalXml(_stateVariableName, MakeState(false));
}

void ZOrderControl::AfterPlayerChange()
{
    const std::string tankName = PermanentStorage::GetLocalStringOrDef(
        "Current Tank", PermanentStorage::GetGlobalStringOrDef("temp:Current Tank", "1"));
    Reload(tankName, false);
}

// "ZOrderControlState": the clients' own elements (in reverse client order
// for a tank being left, each client told "unMount" first), the elements
// this version could not build, then a copy of the shop's state.
HardPointer<XmlElement> ZOrderControl::MakeState(bool reverse)
{
    HardPointer<XmlElement> root(new XmlElement(STATE_ROOT));
    std::vector<HardPointer<ZOrderClientControl>> clients = _clients;
    if (reverse) {
        std::reverse(clients.begin(), clients.end());
    }
    for (const HardPointer<ZOrderClientControl>& client : clients) {
        if (reverse) {
            SendCommand(client, "unMount");
        }
        HardPointer<XmlElement> state = client->SaveState();
        if (state != NULL) {
            root->AppendChild(state);
        }
    }
    for (const HardPointer<XmlElement>& element : _unbuiltContent) {
        root->AppendChild(CopyOf(element));
    }
    if (_shopState != NULL) {
        root->AppendChild(CopyOf(_shopState));
    }
    return root;
}

void ZOrderControl::Reload(const std::string& tankName, bool dropPlants)
{
    _stateVariableName = tankName + " " + GetReceiverName();
    _tutorialMessagesVariable = HardPointer<PermanentVariableOrDef<Local, int>>(
        new PermanentVariableOrDef<Local, int>("Current tutorial messages", 0));
    _fishWishVisible->Set(false);
    WeakPointer<XmlElement> content;
    if (_useStorage) {
        content = PermanentStorage::GetLocalXmlOrDef(_stateVariableName, HardPointer<XmlElement>(new XmlElement(STATE_ROOT)));
    } else {
        content = _defaultLayout;
    }
    ClearClients();
    _fishCount = 0;
    WeakPointer<XmlElement> shopState;
    if (content != NULL) {
        for (WeakPointer<XmlElement> child = content->GetFirstChildElement(); child != NULL;
             child = child->GetNextElement()) {
            if (child->RefName().find("Control") != std::string::npos) {
                LoadClient(child, dropPlants);
            } else if (child->RefName() == "shopState" && shopState == NULL) {
                shopState = child;
            }
        }
    }
    RebuildPlantPoints();
    _shopState = HardPointer<XmlElement>();
    if (shopState != NULL) {
        _shopState = HardPointer<XmlElement>(new XmlElement(shopState));
        _shopState->VisitAll();
        WeakPointer<XmlElement> ss = shopState;
        Assert(ss->GetNextElement() == NULL);
    }
    LoadBackground(tankName);
    ZOrderComforts::Reload(tankName);
    SetLightOn(IsSunlightBought());
    Render::device.SetFogColor(GetFogColor());
    _lightFadeIn = HardPointer<Progress>();
    if (content != NULL) {
        content->VisitAll();
    }
}

// One client of the content; an element that builds no tank client is
// reported and kept, so that the next save writes it back unchanged.
void ZOrderControl::LoadClient(const WeakPointer<XmlElement>& xe, bool dropPlants)
{
    HardPointer<Control> control = CreateControlByName(WeakPointer<Control>(this), xe);
    if (control == NULL || !control.IsKindOf<ZOrderClientControl>()) {
        ReportError("Tank content: '" + xe->RefName() + "' is no tank client; kept unchanged");
        _unbuiltContent.push_back(HardPointer<XmlElement>(new XmlElement(xe)));
        return;
    }
    HardPointer<ZOrderClientControl> client = control.Cast<ZOrderClientControl>();
    _clients.push_back(client);
    if (!IsWaterPlant(*client)) {
        _fishMap[KindOf(client->GetControlTemplateName())].push_back(client);
        ++_fishCount;
    } else if (dropPlants) {
        SendCommand(client, "drop");
    }
}

void ZOrderControl::ClearClients()
{
    ForgetHeldItem();
    _fishToRemove.clear();
    _clients.clear();
    _fishMap.clear();
    _unbuiltContent.clear();
}

// Without a held item nothing is over the shop or offered for sale: a flag
// left from before would make the tank ignore the mouse and hide the next
// held item. A bought item let go of before it was placed is not paid, so
// its purchase ends too: left open, it would take the next plant of the tank
// dropped on the shop for a give-back, unpaid.
void ZOrderControl::ForgetHeldItem()
{
    if (_activeControl != NULL) {
        _inItemBuy->Set(false);
    }
    _activeControl = WeakPointer<ZOrderClientControl>();
    _isActiveOverShop = false;
    _isActiveHiddenForSale = false;
}
