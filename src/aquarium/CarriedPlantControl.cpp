/*
 * A drawing layer for the plant a tank is carrying. On its first Update it finds the tank named by
 * "tank" and registers itself with it. After that, Draw draws whatever plant the tank reports as
 * carried.
 */
#include "aquarium/CarriedPlantControl.h"

#include "Utilites/Assert.h"
#include "aquarium/ZOrderControl.h"
#include "controls/MessageServer.h"
#include "xml/XmlElement.h"

CarriedPlantControl::CarriedPlantControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _tankName(xe->GetAttributeValue("tank")), _isLookedUp(false)
{
}

void CarriedPlantControl::Update(float)
{
    if (_isLookedUp) {
        return;
    }
    // The flag is set before the lookup, so a missing or wrong receiver is tried only once.
    _isLookedUp = true;
    // A missing receiver is reported by the server; one of another kind here.
    WeakPointer<MessageReceiver> receiver = MessageServer::GetReceiver(_tankName);
    if (receiver == NULL || !Verify(receiver.IsKindOf<ZOrderControl>())) {
        return;
    }
    _tank = receiver.DynamicCast<ZOrderControl>();
    _tank->SetCarriedPlantLayer(WeakPointer<Control>(this));
}

void CarriedPlantControl::Draw()
{
    if (!_tank.IsAlive()) {
        return;
    }
    if (WeakPointer<ZOrderClientControl> plant = _tank->GetCarriedPlant()) {
        plant->Draw();
    }
}
